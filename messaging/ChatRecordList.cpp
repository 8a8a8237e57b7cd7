// The chat-record list of the leave-message windows' history panel.
#include "ChatRecordList.h"

#include <cstring>

#include "MsgStore.h"

namespace {

// Keeps a vector of fixed-size records and the list box in step, so that a row's index also finds
// its record. SetSource has to come before LoadRecords, which without a store only empties the
// list. Each loaded message passes through AddRecord, which wraps the text and inserts it at index
// 0 on both sides. MeasureItem works from the row's string, while DrawItem paints from the record.
// Cutting and wrapping share FitChars, so neither splits a two-byte character.
const char MEASURE_TEXT[] = "Hello";

// Bytes from 130 on start a two-byte character; a lead byte at the very end counts alone.
size_t CharLength(const char* text, size_t at, size_t length)
{
    // The cast matters where char is signed: bytes above 127 would be negative and never reach
    // 130.
    const bool lead = static_cast<unsigned char>(text[at]) >= 130;
    return lead && at + 1 < length ? 2 : 1;
}

// The bytes of whole characters from at that fit in limit bytes.
size_t FitChars(const char* text, size_t at, size_t length, size_t limit)
{
    size_t end = at;
    while (end < length) {
        const size_t next = end + CharLength(text, end, length);
        // The test comes before the step, so a two-byte character that would straddle the limit
        // stays out. With a limit of 42 and 41 single bytes already taken, the result is 41.
        if (next - at > limit)
            break;
        end = next;
    }
    return end - at;
}

CString TrimmedRight(const char* text)
{
    CString trimmed(text);
    trimmed.TrimRight(" ");
    return trimmed;
}

// Row i's list string has one line more than the "\r\n" found after its first character.
int CountLines(const CString& text)
{
    int lines = 1;
    for (int at = text.Find("\r\n", 1); at >= 0; at = text.Find("\r\n", at + 2))
        ++lines;
    return lines;
}

} // namespace

// The size must be at least 1, because size - 1 is unsigned and would wrap at 0.
void CopyRecordText(char* field, size_t size, const char* text)
{
    const size_t length = std::strlen(text);
    const size_t kept = FitChars(text, 0, length, size - 1);
    std::memcpy(field, text, kept);
    field[kept] = '\0';
}

BEGIN_MESSAGE_MAP(CChatRecordList, CListBox)
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CString CChatRecordList::WrapText(const CString& text)
{
    const char* bytes = text.GetString();
    const size_t length = static_cast<size_t>(text.GetLength());
    CString wrapped;
    size_t at = 0;
    while (at < length) {
        // WRAP_BYTES is larger than any character, so each pass moves forward and the loop ends.
        // Line breaks already in the text count as ordinary bytes.
        const size_t line = FitChars(bytes, at, length, WRAP_BYTES);
        wrapped += CString(bytes + at, static_cast<int>(line));
        wrapped += "\r\n";
        at += line;
        // A rest of up to 41 bytes ends the text without a break. 100 single-byte characters give
        // 42, 42 and 16 with two breaks, but a 10-byte text is used up by the first pass and keeps
        // its trailing break.
        if (at < length && length - at <= WRAP_BYTES - 1) {
            wrapped += CString(bytes + at, static_cast<int>(length - at));
            break;
        }
    }
    return wrapped;
}

void CChatRecordList::SetSource(CMsgStore* store, unsigned __int64 ownUid, const char* ownNickname)
{
    m_store = store;
    m_ownUid = ownUid;
    m_ownNickname = ownNickname;
}

void CChatRecordList::LoadRecords(unsigned __int64 uid)
{
    m_records.clear();
    ResetContent();
    if (!m_store)
        return;
    CDbRecordset rs;
    CString peer;
    peer.Format("%I64u", uid);
    if (!m_store->SelectMessages(rs, 0, peer, -1, 1, 0, 0))
        return;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        ChatRecord record = {};
        // Flag "1" marks a message whose writer is stored with it; for the others the writer is
        // the user given to SetSource.
        if (rs.GetFieldByName("flag") == "1") {
            unsigned __int64 fromId = 0;
            ParseUnsignedDecimal(rs.GetFieldByName("fromid"), &fromId);
            record.fromId = fromId;
            CopyRecordText(record.fromName, sizeof(record.fromName), rs.GetFieldByName("fromname"));
        } else {
            record.fromId = m_ownUid;
            CopyRecordText(record.fromName, sizeof(record.fromName), m_ownNickname);
        }
        CopyRecordText(record.dateTime, sizeof(record.dateTime), rs.GetFieldByName("dt"));
        CopyRecordText(record.content, sizeof(record.content), rs.GetFieldByName("content"));
        __int64 lsh = 0;
        ParseDecimal(rs.GetFieldByName("lsh"), &lsh);
        record.lsh = static_cast<int>(lsh);
        AddRecord(record);
    }
}

void CChatRecordList::AddRecord(const ChatRecord& source)
{
    ChatRecord record = source;
    const CString name = TrimmedRight(record.fromName);
    const CString dateTime = TrimmedRight(record.dateTime);
    // The breaks lengthen the text, so it is cut again: 239 single-byte characters wrap to 5 * 44
    // + 29 = 249 bytes, of which 239 are kept.
    CopyRecordText(record.content, sizeof(record.content), WrapText(record.content));
    // The record goes in before the row, so that a draw caused by the insertion finds it at index
    // 0.
    m_records.insert(m_records.begin(), record);
    CString row;
    row.Format("(%s) %s\r\n %s", dateTime.GetString(), name.GetString(), record.content);
    const int index = InsertString(0, row);
    // Going through unsigned keeps a negative serial from being sign-extended in a 64-bit
    // DWORD_PTR.
    if (index >= 0)
        SetItemData(index, static_cast<DWORD_PTR>(static_cast<unsigned>(record.lsh)));
}

BOOL CChatRecordList::PreCreateWindow(CREATESTRUCTA& cs)
{
    // Rows must keep the order AddRecord gives them, so sorting is turned off. The styles have to
    // be changed before the base class sees them.
    cs.style &= ~(LBS_OWNERDRAWVARIABLE | LBS_SORT);
    cs.style |= LBS_OWNERDRAWFIXED;
    return CListBox::PreCreateWindow(cs);
}

int CChatRecordList::LineHeight()
{
    CClientDC dc(this);
    return dc.GetTextExtent(MEASURE_TEXT).cy;
}

void CChatRecordList::MeasureItem(LPMEASUREITEMSTRUCT measureItem)
{
    CString text;
    GetText(static_cast<int>(measureItem->itemID), text);
    // A 10-byte message has one break after the header and one at its end, which makes three
    // lines.
    measureItem->itemHeight = static_cast<UINT>(LineHeight() * CountLines(text));
}

void CChatRecordList::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    const RECT& item = drawItem->rcItem;
    const int row = static_cast<int>(drawItem->itemID);
    const bool focusChange = (drawItem->itemAction & ODA_FOCUS) != 0;
    // An empty list asks for item -1, which has no record behind it and can only show the focus.
    if (row < 0 || row >= static_cast<int>(m_records.size())) {
        if (focusChange)
            dc->DrawFocusRect(&item);
        return;
    }
    const bool full = (drawItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0;
    if (full) {
        dc->FillSolidRect(&item, (drawItem->itemState & ODS_SELECTED) ? SELECTED_COLOR : ROW_COLOR);
        DrawContent(*dc, m_records[row], item);
        WidenExtent(*dc, m_records[row]);
    }
    // DrawFocusRect inverts pixels, so a second call at the same place removes the rectangle. A
    // focus change therefore just toggles it, while a full repaint has painted over it and must
    // draw it again.
    if (focusChange || ((drawItem->itemAction & ODA_DRAWENTIRE) && (drawItem->itemState & ODS_FOCUS)))
        dc->DrawFocusRect(&item);
}

void CChatRecordList::DrawContent(CDC& dc, const ChatRecord& record, const RECT& item)
{
    dc.SetBkMode(TRANSPARENT);
    CString header;
    header.Format("(%s)   %s", record.dateTime, record.fromName);
    dc.SetTextColor(HEADER_COLOR);
    dc.TextOut(item.left, item.top, header);
    RECT content = item;
    // The text starts one line below the header and 5 units to its right.
    OffsetRect(&content, 5, dc.GetTextExtent(MEASURE_TEXT).cy);
    dc.SetTextColor(CONTENT_COLOR);
    dc.DrawText(record.content, &content, DT_LEFT | DT_TOP);
}

void CChatRecordList::WidenExtent(CDC& dc, const ChatRecord& record)
{
    CString line;
    line.Format("%s (%I64u) %s\r\n%s", record.fromName, record.fromId, record.dateTime, record.content);
    const int width = dc.GetTextExtent(line).cx + GetSystemMetrics(SM_CXVSCROLL);
    if (width <= m_widestText)
        return;
    m_widestText = width;
    // The extent only grows, with a margin of one thirty-second: a width of 640 sets 660.
    SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(m_widestText + m_widestText / 32));
}

void CChatRecordList::OnRButtonDown(UINT, CPoint) {}
