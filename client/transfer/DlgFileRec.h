// CDlgFileRec: the receiver's window of a file transfer (template 205). It shows the peer's
// offer with a save path in the own "RecFile" folder; after the user accepted, the relay answer
// starts the receiving file session, whose progress it shows.
#pragma once
#include "BitmapDlg.h"
#include "CString.h"
#include "ProtocolEvents.h"
#include "SkinButton.h"

class CDlgFileRec : public CBitmapDlg {
    DECLARE_DYNAMIC(CDlgFileRec)
    DECLARE_MESSAGE_MAP()
public:
    CDlgFileRec();

    void SetPeerUid(unsigned __int64 uid) { m_nPeerUid = uid; }
    // An offer (subtype 0) fills the window until the user accepted it; other subtypes change
    // nothing. The subtype.
    int ShowOffer(int subtype, const CString& text);

    const GUID& TransferGuid() const { return m_guid; }
    const CString& SavePath() const { return m_strSavePath; }
    DWORD OfferedLength() const { return m_nOfferedLength; }

    // Buttons (public for the router and the tests, as a click would call them).
    void OnSaveAs();
    void OnAccept();
    void OnRefuse();
    void OnOK() override {}
    void OnCancel() override {}

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnDestroy();
    void PostNcDestroy() override;
    void OnTimer(UINT_PTR id);
    LRESULT OnRelayAnswer(zylib::CRespond& answer);
    void ShowDescription(const CString& name, time_t offerTime);
    bool IsComplete();

    unsigned __int64 m_nPeerUid = 0;
    GUID m_guid = {};
    DWORD m_nOfferedLength = 0;
    CString m_strSavePath;
    bool m_bRefusePending = true;
    bool m_bAccepted = false;
    bool m_bComplete = false;
    bool m_bPathChosen = false; // by the save dialog, which asked before overwriting
    CSkinButton m_btnSaveAs, m_btnAccept, m_btnRefuse, m_btnMinimize, m_btnClose;
};
