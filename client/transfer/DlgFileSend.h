// CDlgFileSend: the sender's window of a file transfer (template 204). It offers the chosen file
// to the peer, asks the service for a relay session once the peer accepted, and sends the file
// through the relay with the transfer engine, showing its progress.
#pragma once
#include "BitmapDlg.h"
#include "CString.h"
#include "SkinButton.h"
#include "ProtocolEvents.h"

class CDlgFileSend : public CBitmapDlg {
    DECLARE_DYNAMIC(CDlgFileSend)
    DECLARE_MESSAGE_MAP()
public:
    CDlgFileSend();

    void SetPeerUid(unsigned __int64 uid) { m_nPeerUid = uid; }
    // The chosen file: a new GUID and the description; a file that does not open shows nothing
    // and leaves the GUID zero. False then.
    bool SetFile(const char* path);
    // The receiver's answer: 1 accepted (then the relay request), 2 refused, others nothing.
    void OnPeerAnswer(int subtype, const CString& text);

    const GUID& TransferGuid() const { return m_guid; }
    const CString& FilePath() const { return m_strFilePath; }

    // Name after the last backslash and the 64-bit length of path; false when it does not open.
    static bool GetFileInfo(const char* path, CString* name, unsigned long long* length);

    // Buttons (public for the router and the tests, as a click would call them).
    void OnSend();
    void OnCancel() override;
    void OnOK() override {}

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnDestroy();
    void PostNcDestroy() override;
    void OnTimer(UINT_PTR id);
    LRESULT OnRelayAnswer(zylib::CRespond& answer);

    // The offer text, with the file size kept; false for a file that does not open or is too long.
    bool BuildOffer(CString* offer);
    void RequestRelay();

    unsigned __int64 m_nPeerUid = 0;
    CString m_strFilePath;
    GUID m_guid = {};
    DWORD m_nFileSize = 0;
    bool m_bRelayAsked = false;
    CSkinButton m_btnSend, m_btnGiveUp, m_btnMinimize, m_btnClose;
};
