// CDlgFileSend: the sender's window of a file transfer (template 204). The router opens it when
// the peer asks for a file and hands it the peer's answers; it offers the chosen file, asks the
// service for a relay session once the peer accepted, and sends the file through the relay.
#pragma once
#include "CString.h"
#include "SkinButton.h"
#include "TransferDlg.h"

class CDlgFileSend : public CTransferDlg {
    DECLARE_DYNAMIC(CDlgFileSend)
    DECLARE_MESSAGE_MAP()
public:
    explicit CDlgFileSend(CDlgMsgDispatch* dispatch = nullptr);

    // The chosen file: a new GUID and the description; a file that does not open shows nothing
    // and leaves the GUID zero (false then).
    bool SetFile(const char* path);
    const CString& GetFile() const { return m_strFilePath; }
    // The receiver's answer: 1 accepted (then the relay request), 2 refused, others nothing.
    void OnPeerAnswer(int subtype, const CString& text);

    // Name after the last backslash and the 64-bit length of path; false when it does not open.
    static bool GetFileInfo(const char* path, CString* name, unsigned long long* length);

    // Buttons: send (1179), give up (1059, 1204).
    void OnSend();
    void OnCancel() override;
    void OnOK() override {}

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    DWORD ExpectedLength() const override { return m_nFileSize; }
    void OnRelayAnswer(const zylib::CRespond& answer) override;

    // The offer text, with the file size kept; false for a file that does not open or is too long.
    bool BuildOffer(CString* offer);
    void RequestRelay();

    CString m_strFilePath;
    DWORD m_nFileSize = 0;
    bool m_bRelayAsked = false;
    CSkinButton m_btnSend, m_btnGiveUp;
};
