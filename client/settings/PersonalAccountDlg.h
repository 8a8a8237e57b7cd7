// CPersonalAccountDlg: the settings window's accounts page (template 206). Eight slots bind
// other accounts to the own one: two QQ numbers, two MSN accounts, two mobile numbers and two
// mailboxes. A slot's button selects it and shows the shared password row; its "确定" sends
// the bind or unbind itself (the window's OK does not submit this page). A QQ or MSN bind then
// fetches that account's friends into the address book; a first mailbox starts its checker.
#pragma once
#include <vector>

#include "GetUserListThread.h"
#include "Respond.h"
#include "SAPrefsSubDlg.h"
#include "SkinButton.h"
#include "SkinEdit.h"

class CPersonalAccountDlg : public CSAPrefsSubDlg {
    DECLARE_MESSAGE_MAP()
public:
    static const char CAPTION[]; // of every message of the page
    enum { SLOT_COUNT = 8, NO_SLOT = 8 };
    enum { OPERATION_NONE = 0, OPERATION_BIND = 1, OPERATION_UNBIND = 2 };
    enum { KEPT_TEXT_MAX = 1023, FETCH_END_WAIT_MS = 1000, MAIL_CHECK_INTERVAL = 60, FORMAT_TEXT_SIZE = 200 };
    static constexpr COLORREF BOUND_COLOR = RGB(50, 65, 115);
    static constexpr COLORREF FREE_COLOR = RGB(255, 0, 0);

    // A slot's controls, rules and requests (one row per slot, in slot order).
    struct Slot;

    CPersonalAccountDlg();
    ~CPersonalAccountDlg() override;

    int GetCurrentSlot() const { return m_nCurrentSlot; }
    int GetOperation() const { return m_nOperation; }
    bool IsBusy() const { return m_nBusy != 0; }
    // True while a friend-list fetch started here runs.
    bool IsFetching() const { return m_pFetch != nullptr; }
    // The bound value of slot in the own profile ("" when free; QQ numbers as unsigned decimal).
    static CString BoundValue(int slot);
    static bool IsBound(int slot) { return !BoundValue(slot).IsEmpty(); }

    // Shows slot as bound (its value, read-only, "取消捆绑") or free (empty, "现在捆绑").
    void SetSlotState(int slot);
    // The row of label, password edit and "确定", for slot (NO_SLOT: enabled, nothing else).
    void SetPasswordLabel(BOOL show, int slot);

protected:
    // A request sent and not yet answered; its answer carries the same sequence.
    struct Pending {
        int slot;
        int operation;
        unsigned short command;
        unsigned short sequence;
        bool codeRequest; // a mobile number's check code, asked by the slot button
    };

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnDestroy();

    void OnBtnQq1() { OnSlotButton(0); }
    void OnBtnQq2() { OnSlotButton(1); }
    void OnBtnMsn1() { OnSlotButton(2); }
    void OnBtnMsn2() { OnSlotButton(3); }
    void OnBtnMobile1() { OnSlotButton(4); }
    void OnBtnMobile2() { OnSlotButton(5); }
    void OnBtnMail1() { OnSlotButton(6); }
    void OnBtnMail2() { OnSlotButton(7); }
    void OnSlotButton(int slot);
    void OnBtnConfirm();
    // The slot's input, checked as the slot button checks it; false after the refusal's message.
    bool CheckSlotInput(int slot, const CString& account);
    void SendCodeRequest(int slot, const CString& number);
    bool SendBindRequest(int type, int operation, const CString& account, const CString& password,
                         unsigned short* sequence);
    bool SendCheckMobile(const CString& number, const CString& code, unsigned short* sequence);

    LRESULT OnBindResponse(zylib::CRespond& answer);
    LRESULT OnCheckAnswer(zylib::CRespond& answer);
    // Takes the pending request that answer answers out of the list, with the answer's
    // "retcode"; false when none.
    bool TakePending(const zylib::CRespond& answer, Pending& request, int& retcode);
    void ApplyBound(const Pending& request, const zylib::CRespond& answer, CString& message);
    void ApplyUnbound(int slot);
    // The end of the busy state after the answer to request; the row then serves the current slot.
    void EndBusy(const Pending& request, bool success);
    void StartFetch(int slot);
    // Stops a running fetch and drops what it posted and this page has not yet read.
    void DeleteFetch();
    LRESULT OnUserListResult(WPARAM kind, LPARAM object);
    void ShowMessage(const char* text);
    void WipeKept();

    CSkinEdit m_edits[SLOT_COUNT];
    CSkinButton m_buttons[SLOT_COUNT];
    CSkinEdit m_edPassword, m_edLevel;
    CSkinButton m_btnConfirm, m_btnVip;
    int m_nCurrentSlot = NO_SLOT;
    int m_nOperation = OPERATION_NONE;
    int m_nBusy = 0;
    CString m_strAccount, m_strPassword; // of the request "确定" sent, until its answer
    std::vector<Pending> m_pending;
    CGetUserListThread* m_pFetch = nullptr;
    int m_nFetchSlot = NO_SLOT;
    CString m_strFetchAccount; // the own account the running fetch was started for
};
