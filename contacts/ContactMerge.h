// CContactMerge: one master contact and up to ten duplicates of it merged into the master
// record. It gathers fourteen fields from every record, decides which differing values are
// one value written two ways (NameRules.h), fills the master's empty fields from the
// duplicates and keeps the real conflicts as candidates to choose from. No window: the merge
// window (CDlgUniteContact) shows the candidates; a merge without conflicts commits at once.
#pragma once
#include <vector>

#include "CString.h"
#include "framework.h"

class CContactDb;
class CDbRecordset;

enum {
    MERGE_FIELD_COUNT = 14,
    MERGE_MAX_DUPLICATES = 10,
    MERGE_MAX_CANDIDATES = 20,
    MERGE_TEXT_LIMIT = 511,   // bytes of a value, origin or display text
    MERGE_UID_LIMIT = 63,
};

// Merge modes.
enum { MERGE_MODE_NONE = 0, MERGE_MODE_DIRECT = 1, MERGE_MODE_CHOOSE = 2 };

constexpr COLORREF MERGE_MASTER_COLOR = 0;            // a value of the master
constexpr COLORREF MERGE_DUPLICATE_COLOR = 0xFF0000;  // a value taken from a duplicate
constexpr COLORREF MERGE_CONFLICT_COLOR = 0x0000FF;   // the label of a field with candidates

// One value of a field.
struct MergeValue {
    COLORREF color = MERGE_MASTER_COLOR;
    CString value;
    int originColumn = 0;  // 0 for none
    CString origin;        // the origin column's value
    CString display;
};

// What is fixed of each field: its columns and its controls in the merge window.
struct MergeFieldInfo {
    int column;
    int originColumn;  // 0 for none
    int editId;        // 0: always a combo
    int comboId;
    int labelId;       // 0 for none
    const char* label;
};
extern const MergeFieldInfo g_mergeFields[MERGE_FIELD_COUNT];

// The values of one field.
struct MergeField {
    COLORREF labelColor = 0;
    int valueId = 0;       // the edit at start, the combo once the field has candidates
    bool hasMaster = false;
    MergeValue master;
    std::vector<MergeValue> candidates;
};

class CContactMerge {
public:
    explicit CContactMerge(CContactDb& book);
    virtual ~CContactMerge() = default;

    // Keeps the master and loads its values; false for an empty id or a refused record (one
    // missing, or of another user of the service than a record already taken).
    bool SetMaster(const char* id);
    bool SetMasterId(int id);
    // Adds a duplicate and loads its values as candidates; false for an empty id, when ten
    // are held, or for a refused record, which takes no part in the merge.
    bool AddDuplicate(const char* id);
    bool AddDuplicateId(int id);

    // Decides the candidates, fills the master and sets the mode; always true.
    bool BuildMergeLists();
    int GetMergeMode() const { return m_mode; }

    // Mode 1: deletes the duplicates and writes the master's values with their origins, in
    // one batch of the store; false (and nothing changed) when the master's update fails.
    bool CommitMerge();
    // Mode 2: the same with the chosen value of each field (origins are not written).
    bool CommitValues(const std::vector<CString>& values);

    const CString& GetMasterIdText() const { return m_masterId; }
    int GetDuplicateCount() const { return static_cast<int>(m_duplicates.size()); }
    const CString& GetKeptUid() const { return m_keptUid; }
    const MergeField& GetField(int index) const { return m_fields[index]; }

    // The text shown for a stored value of column: SEX and BIRTHDAY in words.
    static CString DisplayText(int column, const CString& value);

protected:
    MergeField m_fields[MERGE_FIELD_COUNT];

private:
    bool LoadRecord(const CString& id, bool master);
    bool TakeUid(const CDbRecordset& row);
    void TakeValues(const CDbRecordset& row, bool master);
    void BuildField(int index, bool pair);
    bool IsNewValue(int index, const MergeValue& value, const std::vector<MergeValue>& list, bool pair) const;
    // Deletes the duplicates and updates the master with the update fields filled by fill,
    // between BeginTransaction and EndTransaction.
    template <class Fill>
    bool Commit(int mode, Fill fill);

    CContactDb& m_book;
    CString m_masterId;
    std::vector<CString> m_duplicates;
    CString m_keptUid;
    int m_mode = MERGE_MODE_NONE;
};

// True when a and b of field index are the same value: names and fixed phones by their
// rules, every other field only when identical.
bool SameMergeValue(int index, const char* a, const char* b);
