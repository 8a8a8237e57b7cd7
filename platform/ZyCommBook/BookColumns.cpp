// The column schema and the contact record reader.
#include "BookColumns.h"
#include "DbRecordset.h"

#include <string.h>

// Describes the contact table's columns and copies one selected row into a plain record. The rows
// stand in the order of BookColumnId, because an enumerator serves as index both into this table
// and into the fields of a recordset. A column added to one must be added at the same place in the
// other. FillContactRecord therefore needs a select that returns the columns in this order.
const BookColumn g_bookColumns[BOOK_COLUMN_COUNT] = {
    {"IDKEY", 'n', 0, 0, 0, 1, ""},
    {"GROUPNO", 'n', 0, 1, 1, 1, "0"},
    {"GROUPNAME", 's', 128, 1, 1, 0, ""},
    {"SORTID", 'n', 0, 0, 1, 1, "0"},
    {"NIKENAME", 's', 80, 0, 0, 1, ""},
    {"PYBM", 's', 120, 0, 0, 1, ""},
    {"SEX", 'n', 0, 1, 0, 1, ""},
    {"BIRTHDAY", 'n', 0, 1, 0, 1, ""},
    {"AREA", 's', 16, 1, 0, 1, ""},
    {"COMPANY", 's', 128, 1, 0, 1, ""},
    {"PICTURE", 's', 320, 1, 0, 1, ""},
    {"ZYUID", 's', 48, 1, 0, 1, ""},
    {"ZYSTATUS", 'n', 0, 1, 1, 0, "0"},
    {"HOMEPHONE1", 's', 32, 1, 0, 1, ""},
    {"HOMEPHONE2", 's', 32, 1, 0, 1, ""},
    {"OFFICEPHONE1", 's', 32, 1, 0, 1, ""},
    {"OFFICEPHONE2", 's', 32, 1, 0, 1, ""},
    {"MOBILE1", 's', 32, 1, 0, 1, ""},
    {"MOBILE2", 's', 32, 1, 0, 1, ""},
    {"QQ1", 's', 32, 1, 0, 1, ""},
    {"QQ2", 's', 32, 1, 0, 1, ""},
    {"QQ1STATUS", 'n', 0, 1, 1, 0, "0"},
    {"QQ2STATUS", 'n', 0, 1, 1, 0, "0"},
    {"FROMQQ1", 's', 24, 1, 0, 1, ""},
    {"FROMQQ2", 's', 24, 1, 0, 1, ""},
    {"MSN1", 's', 128, 1, 0, 1, ""},
    {"MSN2", 's', 128, 1, 0, 1, ""},
    {"MSN1STATUS", 'n', 0, 1, 1, 0, "0"},
    {"MSN2STATUS", 'n', 0, 1, 1, 0, "0"},
    {"FROMMSN1", 's', 128, 1, 0, 1, ""},
    {"FROMMSN2", 's', 128, 1, 0, 1, ""},
    {"EMAIL1", 's', 128, 1, 0, 1, ""},
    {"EMAIL2", 's', 128, 1, 0, 1, ""},
    {"SMOBILE1", 's', 32, 1, 0, 0, ""},
    {"SMOBILE2", 's', 32, 1, 0, 0, ""},
    {"SPHONE1", 's', 32, 1, 0, 0, ""},
    {"SPHONE2", 's', 32, 1, 0, 0, ""},
    {"SEMAIL1", 's', 128, 1, 0, 0, ""},
    {"SEMAIL2", 's', 128, 1, 0, 0, ""},
    {"NATIP", 's', 20, 1, 0, 0, ""},
    {"NETIP", 's', 20, 1, 0, 0, ""},
    {"NATPORT", 'n', 0, 1, 0, 0, ""},
    {"NETPORT", 'n', 0, 1, 0, 0, ""},
    {"NATTYPE", 'n', 0, 1, 0, 0, ""},
    {"RESERV1", 's', 128, 1, 0, 1, ""},
    {"RESERV2", 's', 128, 1, 0, 1, ""},
    {"RESERV3", 's', 128, 1, 0, 1, ""},
    {"RESERV4", 's', 128, 1, 0, 1, ""},
    {"RESERV5", 's', 128, 1, 0, 1, ""},
    {"FROMSRC", 'n', 0, 1, 0, 1, ""},
    {"UUID", 's', 50, 0, 1, 1, "UUID"},
};

namespace {

// The record keeps the first bytes of each text, as many as its field holds.
template <size_t N> void CopyBytes(char (&out)[N], const CString& text)
{
    // One byte stays free for the terminator: a 17-byte field such as mobile1 takes at most 16
    // bytes of text. The limit counts bytes, not characters.
    size_t n = static_cast<size_t>(text.GetLength());
    if (n > N - 1)
        n = N - 1;
    memcpy(out, text.GetString(), n);
    out[n] = '\0';
}

} // namespace

void FillContactRecord(const CDbRecordset& rs, ContactRecord* record)
{
    // Cleared first, so that a recordset at its end yields a record with id 0 and empty texts.
    memset(record, 0, sizeof(*record));
    if (rs.IsEOF())
        return;
    record->id = rs.GetFieldInt(IDKEY, 0);
    record->zyuid = rs.GetFieldUint64(ZYUID, 0);
    // The name is limited to 8 bytes here, although the record's field has room for 32; of a
    // 12-byte name the first 8 remain.
    char name[9];
    CopyBytes(name, rs.GetField(NIKENAME));
    memcpy(record->nikename, name, sizeof(name));
    CopyBytes(record->company, rs.GetField(COMPANY));
    record->fromsrc = rs.GetFieldInt(FROMSRC, 0);
    // Read as 64 bits and then narrowed, so a number above INT_MAX keeps its low 32 bits:
    // 3000000000 is held as -1294967296 and reads correctly again as unsigned.
    record->qq1 = static_cast<int>(rs.GetFieldInt64(QQ1, 0));
    record->qq2 = static_cast<int>(rs.GetFieldInt64(QQ2, 0));
    CopyBytes(record->msn1, rs.GetField(MSN1));
    CopyBytes(record->msn2, rs.GetField(MSN2));
    CopyBytes(record->mobile1, rs.GetField(MOBILE1));
    CopyBytes(record->mobile2, rs.GetField(MOBILE2));
    CopyBytes(record->email1, rs.GetField(EMAIL1));
    CopyBytes(record->email2, rs.GetField(EMAIL2));
    CopyBytes(record->phone1, rs.GetField(HOMEPHONE1));
    CopyBytes(record->phone2, rs.GetField(HOMEPHONE2));
}
