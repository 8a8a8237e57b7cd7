// CDlgSendSMS: the window in which the user writes SMS to a mobile or PHS number (template
// 199): the recipient with the contact's name, a signature, the text of at most 120
// characters checked against the forbidden words, the history of sent and received SMS, the
// send's quota answer and delivery report, and the phone-number picker docked at its right.
// g_smsWindowMap holds the open ones, one per address-book contact (0: none).
#pragma once
#include <map>
#include <set>

#include "AnimPicture.h"
#include "BitmapDlg.h"
#include "CString.h"
#include "Gdi.h"
#include "Respond.h"
#include "SkinButton.h"
#include "SkinComboBox.h"

class CDlgChoiceFriend;
class CDlgSendSMS;

// The open SMS windows by contact id; the windows are not owned.
extern std::map<int, CDlgSendSMS*> g_smsWindowMap;
// Erases the entry that holds window.
void UnregisterSmsWindow(const CWnd* window);
// The SMS window of contactId raised, or a new one for recipient (number and name, as the
// picker's rows) and contactId, shown and raised; null when it could not be made.
CDlgSendSMS* ShowSmsWindow(const char* recipient, int contactId);

// The recipient of an SMS window; leaving the map is the base's, so that no window outlives
// its entry.
class CSmsDlgBase : public CBitmapDlg {
public:
    CSmsDlgBase(UINT templateId, CWnd* parent);
    ~CSmsDlgBase() override;

    const CString& GetRecipientNumber() const { return m_strNumber; }
    const CString& GetRecipientName() const { return m_strName; }
    int GetContactId() const { return m_nContactId; }

protected:
    CString m_strNumber;
    CString m_strName;
    int m_nContactId = 0;
    CString m_strPendingHistory;
};

class CDlgSendSMS : public CSmsDlgBase {
    DECLARE_DYNAMIC(CDlgSendSMS)
    DECLARE_MESSAGE_MAP()
public:
    enum { MAX_TEXT = 120 };
    static const char CAPTION[];      // of every message box
    static const char STATUS_READY[]; // the status line while nothing is under way

    // Reads the forbidden words of the program folder's "Invalid.txt".
    explicit CDlgSendSMS(CWnd* parent = nullptr);
    // Deletes the picker panel.
    ~CDlgSendSMS() override;

    // Before Create: the recipient text (number and name, as the picker's rows) and the contact.
    void SetRecipient(const char* recipient, int contactId);
    // Before Create: a waiting SMS of number shown as the history's first line.
    void AppendHistoryLine(const char* number, const char* text);
    BOOL Create();

    const CString& GetHistoryText() const { return m_strHistory; }
    CDlgChoiceFriend* GetPicker() const { return m_pPicker; }

    // The send button and Ctrl+Enter.
    void OnBtnSend();
    // The recipient button and the picker button: the mobiles' picker made and shown, or
    // shown and hidden.
    void OnTogglePanel();
    BOOL PreTranslateMessage(MSG* msg) override;

    // The nickname of the first contact that holds number as a mobile or home phone (case
    // ignored), or empty.
    static CString LookupNameByPhone(const char* number);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void PostNcDestroy() override;
    void OnOK() override {}
    void OnCancel() override { DestroyWindow(); }
    void OnCloseButton() { DestroyWindow(); }
    void OnDestroy();

    LRESULT OnQuotaResult(zylib::CRespond& answer);
    LRESULT OnIncomingSms(zylib::CRespond& push);
    LRESULT OnDeliveryReport(zylib::CRespond& push);
    // WM_FRIEND_PICKED: wParam the row's text (valid during the call), lParam click or double click.
    LRESULT OnFriendPicked(WPARAM text, LPARAM kind);
    void OnRecipientKillFocus();
    void UpdateRecipientLabel();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMove(int x, int y);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

private:
    // The recipient edit's text taken as number and name.
    void ReadRecipientEdit();
    // Refuses text or the recipient with a message box; true when the SMS may go.
    bool CheckBeforeSending(const CString& text);
    bool SendSms(const CString& message);
    // A line at the end of the history, scrolled into view.
    void AddHistoryLine(const CString& line);
    void SetStatusText(const char* text);

    CString m_strHistory;
    std::set<unsigned short> m_pendingSends; // sequences of the sends not answered yet
    std::set<CString> m_sentNumbers;         // numbers whose reports this window takes
    CSkinButton m_btnClose, m_btnMinimize, m_btnSend, m_btnHistory, m_btnPicker, m_btnRecipient;
    CSkinComboBox m_cbSignature;
    CAnimPicture m_animation;
    CBrush m_brushHistory;
    CDlgChoiceFriend* m_pPicker = nullptr;
};
