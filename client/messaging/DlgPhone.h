// CDlgPhone: the phone window ("网络电话", template 209): a dial pad, call, hang-up and redial
// buttons, and the call state machine of both sides of a call. Signals travel as call messages
// (CMD_USER_MESSAGE type 2), the caller asks the service for a relay, both sides connect a call
// session to it and the voice goes through CSoftPhone between the relay's two UDP ports.
// Main thread only; the window is made hidden once and lives until the main window ends. The
// contact picker (CDlgChoiceFriend) lists the online users; a double-clicked row is dialled.
#pragma once
#include <windows.h>

#include "AnimPicture.h"
#include "BitmapDlg.h"
#include "CString.h"
#include "SkinButton.h"
#include "SoftPhone.h"

class CDlgChoiceFriend;
class CNoticeList;
namespace zylib {
class CRespond;
}

enum PhoneCallState {
    PHONE_IDLE = 0,
    PHONE_QUERYING = 1,  // asking the peer's status
    PHONE_INVITING = 3,  // invitation sent (caller)
    PHONE_RINGING = 5,   // called side
    PHONE_ACCEPTED = 7,  // waiting for the relay answer
    PHONE_CONNECTING = 9, // connecting to the relay
    PHONE_OPENING_MEDIA = 10,
    PHONE_TALKING = 12,
    PHONE_ENDED = 13,    // reset at the next tick
};

// The subtypes of call messages.
enum PhoneSignal {
    PHONE_SIGNAL_INVITE = 0,
    PHONE_SIGNAL_ACCEPT = 1,
    PHONE_SIGNAL_REFUSE = 2,
    PHONE_SIGNAL_STOP = 3,
    PHONE_SIGNAL_BUSY = 5,
};

enum {
    IDT_PHONE_TICK = 100,
    PHONE_TICK_MS = 400,
    PHONE_STEP_TIMEOUT_MS = 15000, // status query, invitation, accept to talking
    PHONE_RING_LIMIT_MS = 60000,   // ringing without a word from the caller
    PHONE_MAX_NUMBER = 18,         // digits in the number field
    PHONE_NO_SUCH_USER = 0x5001,   // the status answer's "retcode" for a number nobody has
};

// A status answer's fields (CMD_QUERY_USER).
struct PhoneStatusAnswer {
    int type = -1;
    unsigned retcode = 0;
    unsigned __int64 frdzyuid = 0;
    int frdstatus = 0;
};

// A relay answer's fields (CMD_RELAY_SESSION); numbers is false when "ip", "port" or
// "sessionkey" is not a number of its range.
struct PhoneRelayAnswer {
    int type = -1;
    unsigned char guid[16] = {};
    bool hasGuid = false;
    DWORD ip = 0; // host order
    WORD port = 0;
    DWORD sessionKey = 0;
    bool numbers = false;
};

PhoneStatusAnswer ReadStatusAnswer(const zylib::CRespond& answer);
PhoneRelayAnswer ReadRelayAnswer(const zylib::CRespond& answer);
// The same from the answer's texts of "type", "guid", "ip", "port" and "sessionkey".
PhoneRelayAnswer ReadRelayAnswer(const CString& type, const CString& guid, const CString& ip, const CString& port,
                                 const CString& sessionKey);

class CDlgPhone : public CBitmapDlg {
    DECLARE_DYNAMIC(CDlgPhone)
    DECLARE_MESSAGE_MAP()
public:
    // notices: the main window's list, where a ringing call waits for the user (may be null).
    explicit CDlgPhone(CNoticeList* notices = nullptr);
    ~CDlgPhone() override;

    // Calls uid when idle (the main window's contact action, customer service).
    void CallUser(unsigned __int64 uid);
    // A call signal from the router.
    void OnSignal(unsigned __int64 sender, int subtype, const CString& text);
    void OnStatusAnswer(const PhoneStatusAnswer& answer);
    void OnRelayAnswer(const PhoneRelayAnswer& answer);

    void OnBtnCall();
    void OnBtnHangUp();
    void OnBtnRedial();
    void OnBtnBackspace();
    void OnBtnClose();
    // The contact picker, docked at the right edge: made at the first press, then shown or hidden.
    void OnBtnContacts();
    void OnDigit(char digit);
    // A key pressed in the window; shift: the Shift key is down.
    void OnKeyDown(UINT key, bool shift);
    // A picker row (its number, then the name in brackets); a double-click dials it.
    void OnChooseContact(const char* text, bool doubleClick);
    void OnTimer(UINT_PTR id);
    BOOL PreTranslateMessage(MSG* msg) override;

    int GetState() const { return m_nState; }
    bool IsCaller() const { return m_bCaller; }
    unsigned __int64 GetPeerUid() const { return m_nPeerUid; }
    // The call GUID of the current role: the caller's for both sides of a call.
    const GUID& GetCallGuid() const { return m_bCaller ? m_ownGuid : m_peerGuid; }
    CString GetCallGuidText() const;
    DWORD GetRelayAddress() const { return m_nRelayAddress; }
    CString GetNumberText() const;
    CSoftPhone& SoftPhone() { return *m_pSoftPhone; }
    CDlgChoiceFriend* GetPicker() const { return m_pPicker; }
    const CAnimPicture& Animation() const { return m_animation; }
    const CAnimPicture& Logo() const { return m_logo; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override { OnBtnCall(); }
    void OnCancel() override { OnBtnHangUp(); }
    LRESULT OnStatusEvent(zylib::CRespond& answer);
    LRESULT OnRelayEvent(zylib::CRespond& answer);
    // WM_FRIEND_PICKED: wParam the row's text, lParam 1 for a double click.
    LRESULT OnFriendPicked(WPARAM wParam, LPARAM lParam);
    void OnMove(int x, int y);
    void OnShowWindow(BOOL show, UINT status);
    void OnDigitButton(UINT id);

private:
    void SetState(int state);
    void StartCall(unsigned __int64 uid);
    void SendInvite();
    // A call message to the peer, or to uid.
    bool SendSignal(int subtype, const CString& text);
    bool SendSignalTo(unsigned __int64 uid, int subtype, const CString& text);
    void ResetCall();
    void CheckTimeouts();
    void CheckNoAnswer();
    void CheckRingLimit();
    void ResetIfEnded();
    void CheckMedia();
    void StartMedia();
    // Ends the call: status text, sounds stopped, the call button enabled again.
    void EndCall(const char* status);
    void EraseCallNotice();
    void ShowStatus(const CString& text);
    // Shows gif in the animation; a hidden window starts it when it shows.
    void SetAnimation(const char* gif);
    // Loads and starts the animation waiting to be shown, if any.
    void PlayAnimation();
    void EnableCall(bool enable);
    // Clears the field when it shows a status text.
    void ClearStatusText();
    CString ContactName(unsigned __int64 uid) const;
    CString GuidLine() const;

    CNoticeList* m_pNotices;
    int m_nState = PHONE_IDLE;
    bool m_bCaller = true;
    unsigned __int64 m_nPeerUid = 0;
    GUID m_ownGuid = {};
    GUID m_peerGuid = {};
    DWORD m_nQueryTime = 0, m_nInviteTime = 0, m_nAcceptTime = 0, m_nRingTime = 0;
    DWORD m_nRelayAddress = 0;
    unsigned __int64 m_nLastDialled = 0;
    CString m_strNumber;
    CSoftPhone* m_pSoftPhone;
    CDlgChoiceFriend* m_pPicker = nullptr;

    CSkinButton m_digits[10], m_btnStar, m_btnWell, m_btnBackspace, m_btnCall, m_btnHangUp, m_btnRedial,
        m_btnContacts, m_btnMinimize, m_btnClose;
    CAnimPicture m_logo, m_animation;
    const char* m_pszAnimation = nullptr; // waiting for the window to show
};
