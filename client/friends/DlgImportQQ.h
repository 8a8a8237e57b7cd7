// CDlgImportQQ: "导入MSN/QQ好友列表信息" (template 134). Each ticked account is bound to the
// user's account at the service; once the service accepts, a fetch thread logs in to QQ or
// MSN, and the friends it brings back become contacts. With both boxes ticked the MSN import
// follows the QQ one. After a registration with a QQ or MSN account the login starts the
// fetch in a hidden dialog, without binding and without messages.
#pragma once
#include "DlgProgress.h"
#include "FetchedFriends.h"
#include "GetUserListThread.h"
#include "ImportSourceDlg.h"
#include "SkinButton.h"

struct OwnProfile;

// Which import the dialog runs (its bind kind).
enum GateListKind { GATE_LIST_QQ = 1, GATE_LIST_MSN = 2 };
namespace zylib {
class CRespond;
}

// Makes CDlgImportQQ::StartSilentImport the session's friend-list import after a login.
void InstallFriendListImport();

class CDlgImportQQ : public CImportSourceDlg {
    DECLARE_MESSAGE_MAP()
public:
    static const char WINDOW_TITLE[];
    static const char IMPORT_FAILED_TEXT[];

    CDlgImportQQ();
    ~CDlgImportQQ() override;

    // The openers' dialog: a new one, shown; false when none could be made.
    static bool Open();
    // The import after a registration login: for kind 4 (QQ) or 5 (MSN) a hidden dialog that
    // fetches the profile's first account of that kind with the login password. Other kinds
    // start nothing. False when no dialog runs.
    static bool StartSilentImport(int registerKind, const OwnProfile& profile, const CString& password);

    void StartFetchQQ();
    void StartFetchMSN();

    // The running fetch (null when none) and the state the login sets.
    CGetUserListThread* Fetcher() const { return m_fetcher; }
    GateListKind m_bindKind = GATE_LIST_QQ;
    CString m_ownAccount;
    bool m_silent = false;
    CString m_qqNumber, m_qqPassword, m_msnAccount, m_msnPassword;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCheckQQ();
    void OnCheckMSN();
    void OnBtnOK();
    void OnBtnNext();
    void OnImport();
    void BindQQ();
    void BindMSN();
    LRESULT OnBindAnswer(zylib::CRespond& answer);
    LRESULT OnListFetched(WPARAM kind, LPARAM result);
    void OnDestroy();

private:
    enum { BIND_TYPE_QQ = 4, BIND_TYPE_MSN = 5, DELETE_DELAY_MS = 1000 };

    // The check of one ticked account; false (the start state back, the text shown) when it
    // fails.
    bool CheckInput(int kind, const CString& account, const CString& password);
    void Bind(GateListKind kind, int type, const CString& account, const CString& password);
    void StartFetch(CGetUserListThread* fetcher);
    void RecordQqInProfile();
    void RecordMsnInProfile();
    void OnFriendsArrived(GateContactList* friends);
    void OnFetchFailed(const char* text);
    // Stops the fetch after a pause that lets its thread end, and forgets it.
    void DeleteFetcher();
    // Progress stopped and hidden, OK and the boxes enabled, the edits of the ticked boxes.
    void BackToStart();
    void EnableEdits(int checkBox, int first, int second);
    void SetStatus(const char* text);
    void ShowProgress();
    void HideProgress();
    void ReadEdits();
    bool IsTicked(int checkBox) { return IsDlgButtonChecked(checkBox) == BST_CHECKED; }

    CDlgProgress m_progress;
    CGetUserListThread* m_fetcher = nullptr;
    bool m_msnFollows = false;
    // The binding waited for: only the answer with its sequence counts.
    bool m_bindPending = false;
    unsigned short m_bindSequence = 0;
    CSkinButton m_btnOk, m_btnCancel, m_btnNext;
};
