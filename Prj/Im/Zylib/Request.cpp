// Building requests: the setter rules by field type.
#include "Request.h"

#include <cstdlib>

#include "CommandTable.h"
#include "FieldCodec.h"
#include "ZyErrors.h"

// Collects the named values of one command, each converted to the type the command table gives its
// field. SetCommand must come first, since Store looks fields up under m_nCommand. Each setter
// wraps its argument in a FieldValue and leaves checking, conversion and error reporting to Store.
// CPacketWriter::EncodeBody later fetches the results through FindValue.
CRequest::CRequest() : m_nCommand(0) {}

CRequest::~CRequest() = default;

CRequest::CRequest(const CRequest& other) = default;

CRequest& CRequest::operator=(const CRequest& other) = default;

bool CRequest::SetCommand(unsigned short code)
{
    // Cleared before the check, as values belong to the former command's fields. A refused code
    // therefore loses the values but leaves m_nCommand as it was.
    ClearValues();
    if (!CCommandTable::Instance()->HasCommand(code)) {
        SetError(ERR_COMMAND_UNDEFINED, "[0x%04x]请求命令字未定义", code);
        return false;
    }
    m_nCommand = code;
    return true;
}

unsigned short CRequest::GetCommand() const { return m_nCommand; }

void CRequest::ClearValues() { m_values.clear(); }

const FieldValue* CRequest::FindValue(const char* name) const
{
    auto it = m_values.find(CString(name));
    // Null means not set, which makes EncodeBody fall back on the field's default. The pointer
    // leads into m_values and ends with ClearValues or SetCommand.
    return it == m_values.end() ? nullptr : &it->second;
}

// Checks the field against the setter, converts the value to the field's type and inserts it.
// value carries the setter's argument in the member of the setter's type.
bool CRequest::Store(const char* name, int setterType, const FieldValue& value, const char* checkText,
                     const char* storeText)
{
    // The error texts print the name with %s, so a null one is shown as empty.
    const char* shown = name ? name : "";
    const CCommandTable* table = CCommandTable::Instance();
    if (!name || !table->CheckFieldType(m_nCommand, name, setterType)) {
        SetError(ERR_FIELD_SET, checkText, m_nCommand, shown);
        return false;
    }
    // Widened to 64 bits so that one conversion to text serves the four number setters.
    unsigned __int64 number = 0;
    switch (setterType) {
    case FIELDP_UINT8: number = value.u8; break;
    case FIELDP_UINT16: number = value.u16; break;
    case FIELDP_UINT32: number = value.u32; break;
    case FIELDP_UINT64: number = value.u64; break;
    default: break;
    }
    const int fieldType = table->GetFieldType(m_nCommand, name);
    FieldValue cell;
    if (setterType == FIELDP_BINARY) {
        // A null record is not refused here; EncodeBody reports it.
        cell.record = value.record;
    } else if (setterType == FIELDP_STRING) {
        if (fieldType == FIELDP_STRING) {
            cell.text = value.text;
        } else {
            // Read as atoi for the narrow types and _atoi64 for uint64, cut to the width.
            unsigned __int64 n = static_cast<unsigned __int64>(_atoi64(value.text));
            // All widths are filled, so EncodeBody can take the member that fits the field: "300"
            // gives 44 in u8 (300 - 256) and 300 in the others. Text without a leading number
            // gives 0.
            cell.u8 = static_cast<unsigned char>(n);
            cell.u16 = static_cast<unsigned short>(n);
            cell.u32 = static_cast<unsigned int>(n);
            cell.u64 = n;
        }
    } else if (fieldType == FIELDP_STRING) {
        cell.text = Decimal(number);
    } else if (fieldType == setterType) {
        // Numbers are not widened or narrowed between types; a setter of another width ends in the
        // error below.
        cell = value;
    } else {
        SetError(ERR_FIELD_SET, storeText, m_nCommand, shown);
        return false;
    }
    // emplace does not overwrite, so a name set twice keeps its first value until the values are
    // cleared.
    m_values.emplace(CString(name), cell);
    return true;
}

bool CRequest::SetUint8(const char* name, unsigned char value)
{
    FieldValue v;
    v.u8 = value;
    return Store(name, FIELDP_UINT8, v, "[0x%04x]请求命令字[%s]参数设置FIELDP_UINT8错",
                 "[0x%04x]请求命令字[%s]参数设置FIELDP_UINT8错");
}

bool CRequest::SetUint16(const char* name, unsigned short value)
{
    FieldValue v;
    v.u16 = value;
    // The first text reports a field the table check refuses, the second, with its final 1, a
    // field of another width.
    return Store(name, FIELDP_UINT16, v, "[0x%04x]请求命令字[%s]参数设置FIELDP_UINT16错",
                 "[0x%04x]请求命令字[%s]参数设置FIELDP_UINT16错1");
}

bool CRequest::SetUint32(const char* name, unsigned int value)
{
    FieldValue v;
    v.u32 = value;
    return Store(name, FIELDP_UINT32, v, "[0x%04x]请求命令字[%s]参数设置FIELDP_UINT32错",
                 "[0x%04x]请求命令字[%s]参数设置FIELDP_UINT32错1");
}

bool CRequest::SetUint64(const char* name, unsigned __int64 value)
{
    FieldValue v;
    v.u64 = value;
    return Store(name, FIELDP_UINT64, v, "[0x%04x]请求命令字[%s]参数设置FIELDP_UINT64错",
                 "[0x%04x]请求命令字[%s]参数设置FIELDP_UINT64错1");
}

bool CRequest::SetString(const char* name, CString value)
{
    FieldValue v;
    v.text = value;
    // Store does not reach its second text for strings or binaries, as their branches come before
    // the width check.
    return Store(name, FIELDP_STRING, v, "[0x%04x]请求命令字[%s]参数设置FIELDP_STRING错",
                 "[0x%04x]请求命令字[%s]参数设置FIELDP_STRING错");
}

bool CRequest::SetBinary(const char* name, const CKeyValueRecord* record)
{
    FieldValue v;
    v.record = record;
    return Store(name, FIELDP_BINARY, v, "[0x%04x]请求命令字[%s]参数设置FIELDP_BINARY错",
                 "[0x%04x]请求命令字[%s]参数设置FIELDP_BINARY错");
}
