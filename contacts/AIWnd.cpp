// The assistant's window: its timers, the tip queue and the answers.
#include "AIWnd.h"

#include <algorithm>

#include "AssistantHost.h"
#include "ContactDb.h"
#include "DlgAITip.h"
#include "DlgUniteContact.h"
#include "ImportOpeners.h"
#include "SqlDb.h"

// Runs the assistant's suggestions from timer and address-book messages to the user's answer.
// Timers and book events lead to AddTip, which drops types refused for good, carries out an import
// at once and puts other tips in m_tips. The front of that queue is the one tip announced to the
// host; OnTipAnswer removes it, records the answer, acts on it and then announces the next. Merge
// checks pass through PrepareMerge twice, first to decide whether to ask and again when the user
// has agreed. The book is fetched from the host for each operation, because it may be null.
const char CAIWnd::WINDOW_TITLE[] = "ZY AI Plugin Wnd";
const char AI_IMPORT_TEXT[] = "您是否需要导入QQ/MSN/Outlook/Foxmail的通信录？";
const char AI_RENAME_TEXT[] = "        您可以完全自主的编辑您的通信录，ZY建议您把通讯录里的姓名修改成真实的姓名";
const char AI_GROUP_TEXT[] = "ZY建议您对通信录进行分组整理，以便于您的通讯录管理";
const char AI_MERGE_FORMAT[] = "用户[%s]和[%s]是否可以合并?";

namespace {
// Names longer than this many bytes count as nicknames rather than real names.
const int LONG_NAME_BYTES = 6;
// Both percentages are exceeded, not reached, and the division before the comparison drops
// fractions: 10 long names among 33 contacts give 1000 / 33 = 30, which is not enough, while 4 of
// 10 give 40 and bring the tip.
const int LONG_NAMES_PERCENT = 30;
const int UNGROUPED_PERCENT = 50;
const int NAME_IN_TIP_BYTES = 256;
} // namespace

BEGIN_MESSAGE_MAP(CAIWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_MESSAGE(WM_BOOK_CHANGED, OnBookEvent)
    ON_MESSAGE(WM_AI_EVENT, OnTipAnswer)
END_MESSAGE_MAP()

CAIWnd::CAIWnd(IAssistantHost& host, const AssistantTiming& timing, HANDLE stopEvent)
    : m_host(host), m_timing(timing), m_stopEvent(stopEvent)
{
}

CAIWnd::~CAIWnd()
{
    // The window has to go while this is still a CAIWnd: in the base destructor the message map
    // would no longer lead to OnDestroy, and the book would keep the handle.
    if (m_hWnd)
        DestroyWindow();
}

bool CAIWnd::CreateHidden()
{
    return CreateEx(0, AfxRegisterWndClass(0), WINDOW_TITLE, 0, 0, 0, 0, 0, nullptr, nullptr) != FALSE;
}

CContactDb* CAIWnd::Book() { return m_host.GetContactBook(); }

int CAIWnd::OnCreate(LPCREATESTRUCT)
{
    // A timer that could not be set leaves its flag false, so a message with its id is ignored.
    m_importDue = SetTimer(IDT_AI_IMPORT_TIP, m_timing.importTipMs) != 0;
    m_tidyDue = SetTimer(IDT_AI_TIDY_TIP, m_timing.tidyTipMs) != 0;
    if (CContactDb* book = Book())
        book->RegisterNotifyWindow(BOOK_ALL_CODES, m_hWnd);
    m_pTipPanel.reset(new CDlgAITip);
    if (!m_pTipPanel->CreateHidden())
        m_pTipPanel.reset();
    return 0;
}

// The store must post nothing to a handle that a later window may get.
void CAIWnd::OnDestroy()
{
    if (CContactDb* book = Book())
        book->UnregisterNotifyWindow(m_hWnd);
    if (m_pTipPanel && m_pTipPanel->m_hWnd)
        m_pTipPanel->DestroyWindow();
    m_pTipPanel.reset();
    CWnd::OnDestroy();
}

// Each timer counts once, whether it fired or a test sent its message.
void CAIWnd::OnTimer(UINT_PTR id)
{
    if (id == IDT_AI_IMPORT_TIP && m_importDue)
        SuggestImport();
    else if (id == IDT_AI_TIDY_TIP && m_tidyDue)
        SuggestTidy();
}

void CAIWnd::SuggestImport()
{
    // KillTimer does not take back a WM_TIMER already in the queue; the cleared flag is what makes
    // OnTimer ignore it.
    KillTimer(IDT_AI_IMPORT_TIP);
    m_importDue = false;
    CContactDb* book = Book();
    CDbRecordset all;
    // A false result from SelectContacts is taken as an empty book; without a book nothing is
    // suggested.
    if (book && !book->SelectContacts(all))
        AddTip(AI_TIP_IMPORT, AI_IMPORT_TEXT);
}

void CAIWnd::SuggestTidy()
{
    KillTimer(IDT_AI_TIDY_TIP);
    m_tidyDue = false;
    CContactDb* book = Book();
    CDbRecordset rs;
    if (!book || !book->SelectContacts(rs))
        return;
    // The total is read first because the queries below refill the same recordset. It cannot be
    // left for later, as it is the divisor of both shares.
    const int total = rs.GetRecordCount();
    if (book->SelectContactsNameLongerThan(rs, LONG_NAME_BYTES) && rs.GetRecordCount() * 100 / total > LONG_NAMES_PERCENT) {
        // At most one tidy tip comes from a run, and long names go before missing groups.
        AddTip(AI_TIP_TIDY, AI_RENAME_TEXT);
        return;
    }
    if (book->SelectContactsInGroup(rs, 0) && rs.GetRecordCount() * 100 / total > UNGROUPED_PERCENT)
        AddTip(AI_TIP_TIDY, AI_GROUP_TEXT);
}

// False without a book or a stored row, so a type is suggested until the user forbids it. The
// column name is spelled the same way in UpdateTipStats, and the two must stay alike.
bool CAIWnd::NeverAgain(int type)
{
    CContactDb* book = Book();
    CDbRecordset row;
    return book && book->Tips().SelectType(row, static_cast<unsigned>(type)) &&
           row.GetFieldIntByName("allwaysrefuesd", 0) == 1;
}

// An import is answered at once, as itself: it never waits in the queue, so that it cannot
// take the answer of a merge tip announced before it.
void CAIWnd::AddTip(int type, const char* text, int found, int checked)
{
    if (NeverAgain(type))
        return;
    AssistantTip tip;
    tip.type = type;
    tip.text = text;
    tip.found = found;
    tip.checked = checked;
    if (type == AI_TIP_IMPORT) {
        AnswerTip(tip, AI_ANSWER_AGREED);
        return;
    }
    // The same pair, in either order, is asked about once.
    const bool queued = type == AI_TIP_MERGE && std::any_of(m_tips.begin(), m_tips.end(), [&](const AssistantTip& t) {
        // With the pair 5 and 9 waiting, 9 and 5 is dropped too. Only waiting tips are compared,
        // so a pair already answered can be asked about again.
        return t.type == AI_TIP_MERGE && ((t.found == found && t.checked == checked) || (t.found == checked && t.checked == found));
    });
    if (queued)
        return;
    m_tips.push_back(tip);
    // If other tips are waiting, this one is announced later, when OnTipAnswer has brought it to
    // the front.
    if (m_tips.size() == 1)
        AnnounceFront();
}

void CAIWnd::AnnounceFront()
{
    if (m_tips.empty() || m_tips.front().announced)
        return;
    // Marked before the host is called, so that a nested call does not announce the tip twice.
    m_tips.front().announced = true;
    m_host.AddAssistantNotice(m_tips.front().text);
}

// The tip leaves the queue before it is carried out: a tip that comes while the merge window
// is open is announced and answered as itself.
LRESULT CAIWnd::OnTipAnswer(WPARAM code, LPARAM)
{
    if (m_tips.empty())
        return 0;
    // A copy, since pop_front destroys the element and AnswerTip still needs its type and ids.
    const AssistantTip tip = m_tips.front();
    m_tips.pop_front();
    AnswerTip(tip, static_cast<int>(code));
    AnnounceFront();
    return 0;
}

void CAIWnd::AnswerTip(const AssistantTip& tip, int code)
{
    // Recorded before the tip is carried out, which may open a modal window and take long.
    UpdateTipStats(tip.type, code);
    if (code == AI_ANSWER_NEVER)
        m_tips.remove_if([&](const AssistantTip& t) { return t.type == tip.type; });
    else if (code == AI_ANSWER_AGREED)
        CarryOut(tip);
}

void CAIWnd::CarryOut(const AssistantTip& tip)
{
    switch (tip.type) {
    case AI_TIP_IMPORT:
        ShowImportWizard();
        break;
    case AI_TIP_TIDY:
        m_host.OpenBookManager();
        break;
    case AI_TIP_MERGE:
        // The tip kept just the two ids, so the pair is loaded and judged anew; its mode may
        // differ from the one found when the question was queued.
        if (CContactDb* book = Book()) {
            CDlgUniteContact merge(*book);
            const int mode = PrepareMerge(merge, tip.found, tip.checked);
            if (mode == MERGE_MODE_CHOOSE)
                merge.DoModal();
            else if (mode == MERGE_MODE_DIRECT)
                merge.CommitMerge();
        }
        break;
    }
}

void CAIWnd::UpdateTipStats(int type, int code)
{
    CContactDb* book = Book();
    if (!book)
        return;
    CTipStore& tips = book->Tips();
    const unsigned key = static_cast<unsigned>(type);
    CDbRecordset row;
    __int64 used = 0, refused = 0;
    if (tips.SelectType(row, key)) {
        used = row.GetFieldIntByName("used", 0);
        refused = row.GetFieldIntByName("refused", 0);
    } else {
        CString typeText;
        typeText.Format("%u", key);
        // The row is added before the values are set, and its counters start from 0: a first
        // agreed answer stores used = 1.
        tips.AddType(typeText);
    }
    ZyTimeStamp now;
    GetNow(&now);
    tips.SetValue(key, "lasttip", now);
    if (code == AI_ANSWER_NEVER)
        tips.SetValue(key, "allwaysrefuesd", 1);
    else if (code == AI_ANSWER_AGREED)
        tips.SetValue(key, "used", used + 1);
    else if (code == AI_ANSWER_REFUSED)
        tips.SetValue(key, "refused", refused + 1);
    else if (code == AI_ANSWER_TIMED_OUT)
        tips.SetValue(key, "timeoutused", 1);
}

// A zero timeout makes this a poll; without an event no stop is ever reported.
bool CAIWnd::StopRequested() const { return m_stopEvent && WaitForSingleObject(m_stopEvent, 0) == WAIT_OBJECT_0; }

// Real time, not the clock seam's: the pause only yields the processor.
bool CAIWnd::PauseUnlessStopped() const
{
    if (!m_stopEvent) {
        Sleep(m_timing.recordPauseMs);
        return false;
    }
    // Waiting on the event instead of sleeping lets a stop cut the pause short.
    return WaitForSingleObject(m_stopEvent, m_timing.recordPauseMs) == WAIT_OBJECT_0;
}

LRESULT CAIWnd::OnBookEvent(WPARAM code, LPARAM value)
{
    const int id = static_cast<int>(value);
    // For a single contact the value is its id; for a batch it is the id handed to
    // SelectContactsFrom.
    if (id <= 0)
        return 0;
    if (code == BOOK_CONTACT_ADDED || code == BOOK_CONTACT_CHANGED) {
        CheckMerge(id);
    } else if (code == BOOK_BATCH_ADDED) {
        CContactDb* book = Book();
        CDbRecordset added;
        if (!book || !book->SelectContactsFrom(added, id))
            return 0;
        // A stop between records ends the walk; the pause leaves the processor to others.
        for (added.MoveFirst(); !added.IsEOF() && !StopRequested(); added.MoveNext()) {
            CheckMerge(added.GetFieldInt(IDKEY, 0));
            if (PauseUnlessStopped())
                break;
        }
    }
    return 0;
}

int CAIWnd::PrepareMerge(CDlgUniteContact& merge, int found, int checked)
{
    // The checked record becomes the master and the found one its duplicate. If either is
    // rejected, the lists are not built and the mode is none.
    if (!merge.AddDuplicateId(found) || !merge.SetMasterId(checked))
        return MERGE_MODE_NONE;
    merge.BuildMergeLists();
    return merge.GetMergeMode();
}

void CAIWnd::CheckMerge(int id)
{
    CContactDb* book = Book();
    const int found = book ? FindDuplicate(id) : 0;
    if (!found)
        return;
    CDlgUniteContact merge(*book);
    const int mode = PrepareMerge(merge, found, id);
    if (mode == MERGE_MODE_DIRECT) {
        // A direct merge is committed without asking; the choosing kind only queues a question,
        // and this merge object is dropped.
        merge.CommitMerge();
    } else if (mode == MERGE_MODE_CHOOSE) {
        CString text;
        text.Format(AI_MERGE_FORMAT, CutGbk(book->GetContactName(found), NAME_IN_TIP_BYTES).GetString(),
                    CutGbk(book->GetContactName(id), NAME_IN_TIP_BYTES).GetString());
        AddTip(AI_TIP_MERGE, text, found, id);
    }
}
