// The merge of duplicate contacts: loading the records, deciding the candidates, committing.
#include "ContactMerge.h"

#include <climits>

#include "ContactsResource.h"
#include "NameRules.h"
#include "ZyCommBook.h"

// Merges duplicate contacts into one master record of the store. SetMaster and AddDuplicate read
// their records through LoadRecord, which collects the values in m_fields; BuildMergeLists then
// drops repeated values, fills the master's gaps and sets the mode. That mode decides which commit
// is accepted: CommitMerge for a merge without conflicts, CommitValues for one with choices. Both
// go through Commit, which deletes the duplicates and updates the master in one transaction. Load
// all records before BuildMergeLists, since it does its work only once.
#define MERGE_FIELD(index, column, origin, edit, label) \
    {column, origin, (edit) ? IDC_UNITE_EDIT_FIRST + (index) : 0, IDC_UNITE_COMBO_FIRST + (index), \
     (label) ? IDC_UNITE_LABEL_FIRST + (index) : 0, label}

// Each index must equal the row's position, because control ids are counted from it: row 5 (QQ2)
// gets IDC_UNITE_EDIT_FIRST + 5, and label id 0 because its label is null. The field constants
// below and the pairing in BuildMergeLists depend on the same order.
const MergeFieldInfo g_mergeFields[MERGE_FIELD_COUNT] = {
    MERGE_FIELD(0, NIKENAME, 0, true, "姓    名"),
    MERGE_FIELD(1, SEX, 0, false, "性  别"),
    MERGE_FIELD(2, BIRTHDAY, 0, false, "生    日"),
    MERGE_FIELD(3, COMPANY, 0, false, "公    司"),
    MERGE_FIELD(4, QQ1, FROMQQ1, true, "Q Q 号码"),
    MERGE_FIELD(5, QQ2, FROMQQ2, true, nullptr),
    MERGE_FIELD(6, MSN1, FROMMSN1, true, "MSN 帐号"),
    MERGE_FIELD(7, MSN2, FROMMSN2, true, nullptr),
    MERGE_FIELD(8, MOBILE1, 0, true, "移动电话"),
    MERGE_FIELD(9, MOBILE2, 0, true, nullptr),
    MERGE_FIELD(10, HOMEPHONE1, 0, true, "固定电话"),
    MERGE_FIELD(11, HOMEPHONE2, 0, true, nullptr),
    MERGE_FIELD(12, EMAIL1, 0, true, "电子邮件"),
    MERGE_FIELD(13, EMAIL2, 0, true, nullptr),
};

namespace {

const int NAME_FIELD = 0;
const int FIRST_PAIR_FIELD = 4;  // fields 4/5, 6/7, ... 12/13 are first and second accounts
const int PHONE_FIELD = 10;
const int PHONE_FIELD_2 = 11;
const int BIRTHDAY_LENGTH = 8;

// The id as the store's key text ("%d"); empty for a text that is no contact id.
CString KeyText(const char* id)
{
    // Parsed in 64 bits so that the range check comes before the narrowing: 2147483648 gives an
    // empty text, not a negative id. Texts that parse to the same number give the same key, which
    // LoadRecord needs to recognize a repeated record by comparing strings.
    __int64 value;
    if (!id || !ParseDecimal(id, &value) || value <= 0 || value > INT_MAX)
        return CString();
    CString text;
    text.Format("%d", static_cast<int>(value));
    return text;
}

CString IdText(int id)
{
    CString text;
    text.Format("%d", id);
    return text;
}

} // namespace

bool SameMergeValue(int index, const char* a, const char* b)
{
    if (index == NAME_FIELD)
        return SameName(a, b);
    if (index == PHONE_FIELD || index == PHONE_FIELD_2)
        return SamePhone(a, b);
    // Null and empty text count as the same value here.
    return CString(a ? a : "") == (b ? b : "");
}

CContactMerge::CContactMerge(CContactDb& book) : m_book(book)
{
    for (int i = 0; i < MERGE_FIELD_COUNT; ++i) {
        const MergeFieldInfo& info = g_mergeFields[i];
        // SEX, BIRTHDAY and COMPANY have no edit and start on their combo; the other fields move
        // to theirs in BuildField when candidates remain.
        m_fields[i].valueId = info.editId ? info.editId : info.comboId;
    }
}

CString CContactMerge::DisplayText(int column, const CString& value)
{
    if (column == SEX) {
        const int sex = atoi(value);
        // A number other than 0 and 1 shows the third text, so "2" gives 女; an empty value reads
        // as 0 and gives 保密.
        return sex == 0 ? "保密" : sex == 1 ? "男" : "女";
    }
    if (column == BIRTHDAY) {
        // Only the length is checked. "19800215" becomes 1980年02月15日, while a value such as
        // "1980215" shows nothing.
        if (value.GetLength() != BIRTHDAY_LENGTH)
            return CString();
        CString text;
        text.Format("%s年%s月%s日", value.Left(4).GetString(), value.Mid(4, 2).GetString(), value.Right(2).GetString());
        return text;
    }
    return CutGbk(value, MERGE_TEXT_LIMIT);
}

bool CContactMerge::SetMaster(const char* id)
{
    const CString key = KeyText(id);
    // The master can be set only once. m_masterId is assigned after the load because LoadRecord
    // refuses an id equal to it.
    if (key.IsEmpty() || !m_masterId.IsEmpty() || !LoadRecord(key, true))
        return false;
    m_masterId = key;
    return true;
}

bool CContactMerge::SetMasterId(int id) { return SetMaster(IdText(id)); }

bool CContactMerge::AddDuplicate(const char* id)
{
    const CString key = KeyText(id);
    if (key.IsEmpty() || GetDuplicateCount() >= MERGE_MAX_DUPLICATES)
        return false;
    if (!LoadRecord(key, false))
        return false;
    // Stored only after a successful load, so a refused record is neither counted towards the
    // limit nor deleted by the commit.
    m_duplicates.push_back(key);
    return true;
}

bool CContactMerge::AddDuplicateId(int id) { return AddDuplicate(IdText(id)); }

bool CContactMerge::LoadRecord(const CString& id, bool master)
{
    // A record already taken (as master or duplicate) would be deleted by its own merge.
    if (id == m_masterId)
        return false;
    for (const CString& held : m_duplicates)
        if (held == id)
            return false;
    CDbRecordset row;
    // TakeUid comes last in the test, so only a record that exists can set the kept uid, and a
    // refused one adds no values.
    if (!m_book.SelectContactByKey(row, id) || row.IsEOF() || !TakeUid(row))
        return false;
    TakeValues(row, master);
    return true;
}

// Two users of the service are never merged; records of one user are.
bool CContactMerge::TakeUid(const CDbRecordset& row)
{
    const CString uid = CutGbk(row.GetField(ZYUID), MERGE_UID_LIMIT);
    // A record without a uid fits any merge. With "100" kept, a record with "200" is refused; with
    // nothing kept yet, the first uid found is taken, even from a duplicate.
    if (uid.IsEmpty())
        return true;
    if (!m_keptUid.IsEmpty() && m_keptUid != uid)
        return false;
    m_keptUid = uid;
    return true;
}

void CContactMerge::TakeValues(const CDbRecordset& row, bool master)
{
    for (int i = 0; i < MERGE_FIELD_COUNT; ++i) {
        const MergeFieldInfo& info = g_mergeFields[i];
        MergeValue entry;
        entry.value = CutGbk(row.GetField(info.column), MERGE_TEXT_LIMIT);
        // Empty values are left out, so hasMaster stays false for an empty master field and
        // BuildField may fill it.
        if (entry.value.IsEmpty())
            continue;
        entry.color = master ? MERGE_MASTER_COLOR : MERGE_DUPLICATE_COLOR;
        entry.originColumn = info.originColumn;
        if (info.originColumn)
            entry.origin = CutGbk(row.GetField(info.originColumn), MERGE_TEXT_LIMIT);
        entry.display = DisplayText(info.column, entry.value);
        MergeField& field = m_fields[i];
        if (master) {
            field.master = entry;
            field.hasMaster = true;
        } else if (static_cast<int>(field.candidates.size()) < MERGE_MAX_CANDIDATES) {
            field.candidates.push_back(entry);
        }
    }
}

// Tells whether value differs from those already listed and from the master's own. For a pair both
// master accounts are checked: a duplicate's QQ1 that the master holds as QQ2 is not new.
bool CContactMerge::IsNewValue(int index, const MergeValue& value, const std::vector<MergeValue>& list, bool pair) const
{
    for (const MergeValue& kept : list)
        if (SameMergeValue(index, value.value, kept.value))
            return false;
    const int last = pair ? index + 1 : index;
    for (int i = index; i <= last; ++i)
        if (m_fields[i].hasMaster && SameMergeValue(index, value.value, m_fields[i].master.value))
            return false;
    return true;
}

// Reduces the candidates to real differences, gives them to empty master fields and keeps the rest
// as conflicts. For a pair, both accounts share one list. Example: the master has MOBILE1 but no
// MOBILE2 and the duplicates bring B and C; MOBILE2 takes C, and B stays as a candidate of
// MOBILE1.
void CContactMerge::BuildField(int index, bool pair)
{
    MergeField& field = m_fields[index];
    std::vector<MergeValue> list;
    for (const MergeValue& value : field.candidates)
        if (IsNewValue(index, value, list, pair) && static_cast<int>(list.size()) < MERGE_MAX_CANDIDATES)
            list.push_back(value);
    MergeField* second = pair ? &m_fields[index + 1] : nullptr;
    if (second) {
        for (const MergeValue& value : second->candidates)
            if (IsNewValue(index, value, list, true) && static_cast<int>(list.size()) < MERGE_MAX_CANDIDATES)
                list.push_back(value);
        // The second account's values now belong to the shared list, so its choices appear under
        // the first field only.
        second->candidates.clear();
    }
    for (MergeField* target : {&field, second}) {
        if (!target || target->hasMaster || list.empty())
            continue;
        // Values are taken from the end of the list, so the one loaded last fills the first gap.
        target->master = list.back();
        target->hasMaster = true;
        target->labelColor = MERGE_DUPLICATE_COLOR;
        list.pop_back();
    }
    field.candidates = list;
    if (!list.empty()) {
        // One field with values left over puts the whole merge into choose mode; later fields do
        // not set it back.
        m_mode = MERGE_MODE_CHOOSE;
        field.labelColor = MERGE_CONFLICT_COLOR;
        field.valueId = g_mergeFields[index].comboId;
    }
}

bool CContactMerge::BuildMergeLists()
{
    // The lists were already rewritten by the first run, so a second call leaves them and the mode
    // as they are.
    if (m_mode != MERGE_MODE_NONE)
        return true;
    for (int i = 0; i < FIRST_PAIR_FIELD; ++i)
        BuildField(i, false);
    for (int i = FIRST_PAIR_FIELD; i < MERGE_FIELD_COUNT; i += 2)
        BuildField(i, true);
    if (m_mode == MERGE_MODE_NONE)
        m_mode = MERGE_MODE_DIRECT;
    return true;
}

template <class Fill>
bool CContactMerge::Commit(int mode, Fill fill)
{
    // The mode check also refuses a commit before BuildMergeLists, when the mode is still
    // MERGE_MODE_NONE.
    if (m_mode != mode || m_duplicates.empty() || m_masterId.IsEmpty())
        return false;
    if (!m_book.BeginTransaction())
        return false;
    for (const CString& id : m_duplicates)
        m_book.DeleteContact(id, 1, 1);
    // Update fields are gathered in the store object, so the set is cleared before fill adds the
    // fields of this merge.
    m_book.ClearUpdate();
    fill();
    // The uid may come from a duplicate that has just been deleted; writing it here carries it
    // over to the master.
    if (!m_keptUid.IsEmpty())
        m_book.SetUpdateField(ZYUID, m_keptUid);
    const bool updated = m_book.UpdateByKey(m_masterId, 1);
    // A master that is gone takes the deletes back with it: nothing has changed.
    return m_book.EndTransaction(updated ? 1 : 0) && updated;
}

bool CContactMerge::CommitMerge()
{
    return Commit(MERGE_MODE_DIRECT, [this] {
        for (int i = 0; i < MERGE_FIELD_COUNT; ++i) {
            const MergeFieldInfo& info = g_mergeFields[i];
            // A field that no record had a value for is written as empty text.
            m_book.SetUpdateField(info.column, m_fields[i].master.value);
            if (info.originColumn)
                m_book.SetUpdateField(info.originColumn, m_fields[i].master.origin);
        }
    });
}

bool CContactMerge::CommitValues(const std::vector<CString>& values)
{
    // One value is needed for each row of g_mergeFields, in the same order and including the
    // second accounts, because the position alone selects the column.
    if (values.size() != MERGE_FIELD_COUNT)
        return false;
    return Commit(MERGE_MODE_CHOOSE, [this, &values] {
        for (int i = 0; i < MERGE_FIELD_COUNT; ++i)
            m_book.SetUpdateField(g_mergeFields[i].column, values[i]);
    });
}
