// The address-book assistant over a scratch address book: a recording main window in place of
// the real one, and waits that drive nothing by time.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "AIWnd.h"
#include "AssistantHost.h"
#include "BookWindowFixture.h"
#include "DlgImportWizard.h"
#include "DlgUniteContact.h"

// The main window as the assistant sees it; the assistant's thread calls it.
class RecordingAssistantHost : public IAssistantHost {
public:
    explicit RecordingAssistantHost(CContactDb* book) : book(book) {}

    CContactDb* GetContactBook() override { return book; }
    void AddAssistantNotice(const char* text) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_notices.push_back(text);
    }
    void OpenBookManager() override { ++managerOpened; }

    std::vector<std::string> Notices()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_notices;
    }

    CContactDb* book;
    std::atomic<int> managerOpened{0};

private:
    std::mutex m_lock;
    std::vector<std::string> m_notices;
};

// Timers that never fire by themselves, no start wait and no pause between batch records.
inline AssistantTiming DrivenTiming()
{
    AssistantTiming timing;
    timing.startWaitMs = 0;
    timing.importTipMs = USER_TIMER_MAXIMUM;
    timing.tidyTipMs = USER_TIMER_MAXIMUM;
    timing.recordPauseMs = 0;
    return timing;
}

class AssistantFixture : public BookWindowFixture {
protected:
    void TearDown() override
    {
        for (const char* title : {CDlgImportWizard::WINDOW_TITLE, CDlgUniteContact::WINDOW_TITLE})
            while (HWND open = FindWindowA(nullptr, title))
                DestroyWindow(open);
        BookWindowFixture::TearDown();
    }

    // A counter of the tip store's row of type; 0 without a row.
    int TipStat(int type, const char* column)
    {
        CDbRecordset row;
        return book.Tips().SelectType(row, static_cast<unsigned>(type)) ? row.GetFieldIntByName(column, 0) : 0;
    }
    bool Exists(int id)
    {
        CDbRecordset rs;
        return book.SelectContactById(rs, id);
    }
    static std::string MergeText(const char* found, const char* checked)
    {
        CString text;
        text.Format(AI_MERGE_FORMAT, found, checked);
        return text.GetString();
    }

    RecordingAssistantHost aiHost{&book};
};
