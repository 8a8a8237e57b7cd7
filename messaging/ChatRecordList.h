// CChatRecordList: the owner-drawn list of the stored messages exchanged with one peer, newest
// first; each row is a red header (date-time and writer) over the text in blue.
#pragma once
#include <vector>

#include "framework.h"

class CMsgStore;

// One stored message as a row holds it; texts longer than their field are cut to fit.
struct ChatRecord {
    __int64 lsh;                 // the store's serial
    unsigned __int64 fromId;     // the writer
    char fromName[40];
    char dateTime[48];           // as the store gives it
    char content[240];           // wrapped
    char spare[8];
};
static_assert(sizeof(ChatRecord) == 352, "ChatRecord is a fixed record of 352 bytes");

// Copies text into field, cut to size - 1 bytes without splitting a two-byte character.
void CopyRecordText(char* field, size_t size, const char* text);

class CChatRecordList : public CListBox {
    DECLARE_MESSAGE_MAP()
public:
    enum { WRAP_BYTES = 42 };
    static constexpr COLORREF ROW_COLOR = 0xFFFFFF;
    static constexpr COLORREF SELECTED_COLOR = 0xFFBDB2;
    static constexpr COLORREF HEADER_COLOR = 0x0000FF;
    static constexpr COLORREF CONTENT_COLOR = 0xFF0000;

    // Where LoadRecords reads: the store, and the user who writes the sent messages.
    void SetSource(CMsgStore* store, unsigned __int64 ownUid, const char* ownNickname);
    // Replaces the rows with the stored messages exchanged with the peer.
    void LoadRecords(unsigned __int64 uid);
    // Adds the record as the new top row.
    void AddRecord(const ChatRecord& record);
    const std::vector<ChatRecord>& GetRecords() const { return m_records; }

    // Breaks the text into lines of at most 42 bytes, never inside a two-byte character.
    static CString WrapText(const CString& text);

protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
    void MeasureItem(LPMEASUREITEMSTRUCT measureItem) override;
    // A right click neither selects nor reaches the list box.
    void OnRButtonDown(UINT flags, CPoint point);

private:
    int LineHeight();
    void DrawContent(CDC& dc, const ChatRecord& record, const RECT& item);
    void WidenExtent(CDC& dc, const ChatRecord& record);

    std::vector<ChatRecord> m_records;
    int m_widestText = 0;
    CMsgStore* m_store = nullptr;
    unsigned __int64 m_ownUid = 0;
    CString m_ownNickname;
};
