// CAIWnd: the address-book assistant's hidden window "ZY AI Plugin Wnd" on the assistant's
// thread. It suggests an import when the book is empty and tidying when many names are long
// or many contacts have no group (once each, by timers 50 and 51), and the merge of a
// contact with a likely duplicate after every added or changed contact and every finished
// batch. Suggestions wait in a queue and are announced one at a time as notices of the main
// window; the notice window posts the user's answer back as WM_AI_EVENT.
#pragma once
#include <list>
#include <memory>

#include "CString.h"
#include "framework.h"

class CContactDb;
class CDlgAITip;
class CDlgUniteContact;
class IAssistantHost;

// wParam: the answer code (AssistantAnswer).
#define WM_AI_EVENT (WM_USER + 256)

enum AssistantAnswer { AI_ANSWER_NEVER = 0, AI_ANSWER_AGREED = 1, AI_ANSWER_REFUSED = 2, AI_ANSWER_TIMED_OUT = 3 };
enum AssistantTipType { AI_TIP_IMPORT = 0, AI_TIP_TIDY = 1, AI_TIP_MERGE = 2 };
enum { IDT_AI_IMPORT_TIP = 50, IDT_AI_TIDY_TIP = 51 };

extern const char AI_IMPORT_TEXT[];
extern const char AI_RENAME_TEXT[];
extern const char AI_GROUP_TEXT[];
extern const char AI_MERGE_FORMAT[];

// The waits of the assistant; tests make them long or short.
struct AssistantTiming {
    DWORD startWaitMs = 3000;    // from the thread's start to the window
    UINT importTipMs = 1000;     // timer 50
    UINT tidyTipMs = 2000;       // timer 51
    DWORD recordPauseMs = 2;     // between the records of a batch check
};

// One suggestion: for a merge, the found duplicate and the checked record.
struct AssistantTip {
    int type = AI_TIP_IMPORT;
    CString text;
    int found = 0;
    int checked = 0;
    bool announced = false;
};

class CAIWnd : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    static const char WINDOW_TITLE[];

    // stopEvent: set when the thread is asked to stop (a batch check ends early); may be null.
    CAIWnd(IAssistantHost& host, const AssistantTiming& timing = AssistantTiming(), HANDLE stopEvent = nullptr);
    ~CAIWnd() override;

    // The hidden window with no parent, on the calling thread.
    bool CreateHidden();

    void SuggestImport();
    void SuggestTidy();
    void AddTip(int type, const char* text, int found = 0, int checked = 0);
    // The answer to the announced tip, the front of the queue.
    LRESULT OnTipAnswer(WPARAM code, LPARAM);
    void UpdateTipStats(int type, int code);
    LRESULT OnBookEvent(WPARAM code, LPARAM value);
    void CheckMerge(int id);
    // Another record that is likely the same person as record id; 0 for none.
    int FindDuplicate(int id);
    // The comparison of two values: 0 different, 1 identical, 2 the same written otherwise.
    typedef int (*ValueMatch)(const char* a, const char* b);
    // By one rule: the first other record with an identical value in the columns, else the
    // last one with the same value written otherwise; 0 for none.
    int FindOtherRecords(int id, const int* columns, int count, ValueMatch match);
    static int NamesMatch(const char* a, const char* b);
    static int NumbersMatch(const char* a, const char* b);
    // Identical ignoring the case of ASCII letters, else different.
    static int AccountsMatch(const char* a, const char* b);

    const std::list<AssistantTip>& Tips() const { return m_tips; }
    CDlgAITip* GetTipPanel() const { return m_pTipPanel.get(); }

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    void AnswerTip(const AssistantTip& tip, int code);
    void CarryOut(const AssistantTip& tip);
    // Loads the pair into merge and decides its fields; the merge mode, MERGE_MODE_NONE when
    // the pair cannot be merged.
    int PrepareMerge(CDlgUniteContact& merge, int found, int checked);
    void AnnounceFront();
    bool NeverAgain(int type);
    bool StopRequested() const;
    // Waits the pause between two records of a batch check; true when a stop came instead.
    bool PauseUnlessStopped() const;
    CContactDb* Book();

    std::unique_ptr<CDlgAITip> m_pTipPanel;
    std::list<AssistantTip> m_tips;
    IAssistantHost& m_host;
    AssistantTiming m_timing;
    HANDLE m_stopEvent;
    bool m_importDue = false, m_tidyDue = false; // timers 50 and 51 not yet handled
};
