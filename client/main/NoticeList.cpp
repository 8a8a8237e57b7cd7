// The main window's pending notices.
#include "NoticeList.h"

namespace {
// The categories, first to last.
const int kPriority[] = {NOTICE_CALL, NOTICE_SMS, NOTICE_WINDOW, NOTICE_CHAT};
}

// New notices go to the end, which keeps the list in order of arrival; the "oldest" of the other
// methods relies on this.
void CNoticeList::Add(const NoticeRecord& notice)
{
    std::lock_guard<std::mutex> hold(m_noticeLock);
    m_notices.push_back(notice);
}

bool CNoticeList::PeekFirst(NoticeRecord* notice) const
{
    std::lock_guard<std::mutex> hold(m_noticeLock);
    if (m_notices.empty())
        return false;
    *notice = m_notices.front();
    return true;
}

bool CNoticeList::TakeFirst(NoticeRecord* notice)
{
    std::lock_guard<std::mutex> hold(m_noticeLock);
    if (m_notices.empty())
        return false;
    *notice = m_notices.front();
    m_notices.pop_front();
    return true;
}

bool CNoticeList::TakeFirstOf(int category, NoticeRecord* notice)
{
    std::lock_guard<std::mutex> hold(m_noticeLock);
    for (auto it = m_notices.begin(); it != m_notices.end(); ++it) {
        if (it->category == category) {
            *notice = *it;
            // Erasing invalidates the iterator, which is harmless only because the method returns
            // at once.
            m_notices.erase(it);
            return true;
        }
    }
    return false;
}

// The answer holds only while the lock does, so a caller that wants the notice should go by the
// result of TakeFirstOf.
bool CNoticeList::HasAny(int category) const
{
    std::lock_guard<std::mutex> hold(m_noticeLock);
    for (const NoticeRecord& notice : m_notices)
        if (notice.category == category)
            return true;
    return false;
}

// A uid of 0 matches the notices without a sender, such as SMS and assistant notices.
std::vector<NoticeRecord> CNoticeList::TakeAllOf(unsigned __int64 uid)
{
    std::vector<NoticeRecord> taken;
    std::lock_guard<std::mutex> hold(m_noticeLock);
    for (auto it = m_notices.begin(); it != m_notices.end();) {
        if (it->uid == uid) {
            taken.push_back(*it);
            // erase returns the following element, so the iterator advances by itself only when
            // nothing was removed.
            it = m_notices.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

bool CNoticeList::TopCategory(int* category) const
{
    std::lock_guard<std::mutex> hold(m_noticeLock);
    // Category outranks age: with a chat, a window notice and an SMS queued in that order, the SMS
    // wins.
    for (int candidate : kPriority)
        for (const NoticeRecord& notice : m_notices)
            if (notice.category == candidate) {
                *category = candidate;
                return true;
            }
    return false;
}

bool CNoticeList::TakeTopUnlessChat(NoticeRecord* notice)
{
    // Choosing and removing share one lock, so a call added by another thread cannot slip in
    // between. std::mutex is not recursive, so this must not call TopCategory or TakeFirstOf while
    // holding it.
    std::lock_guard<std::mutex> hold(m_noticeLock);
    for (int candidate : kPriority) {
        // Chat is last in kPriority, so reaching it means no other category waits. Placed earlier,
        // it would hide those after it.
        if (candidate == NOTICE_CHAT)
            return false;
        for (auto it = m_notices.begin(); it != m_notices.end(); ++it)
            if (it->category == candidate) {
                *notice = *it;
                m_notices.erase(it);
                return true;
            }
    }
    return false;
}

size_t CNoticeList::Count() const
{
    std::lock_guard<std::mutex> hold(m_noticeLock);
    return m_notices.size();
}
