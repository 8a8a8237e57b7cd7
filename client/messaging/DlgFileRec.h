// CDlgFileRec: the receiver's window of a file transfer (template 205). The router opens it for
// a peer's offer and hands it the later messages of its transfer. It shows the offer with a save
// path in the own "RecFile" folder; after the user accepted, the relay answer starts the
// receiving file session.
#pragma once
#include "CString.h"
#include "SkinButton.h"
#include "TransferDlg.h"

class CDlgFileRec : public CTransferDlg {
    DECLARE_DYNAMIC(CDlgFileRec)
    DECLARE_MESSAGE_MAP()
public:
    explicit CDlgFileRec(CDlgMsgDispatch* dispatch = nullptr);

    // An offer (subtype 0) fills the window until the user accepted it; other subtypes change
    // nothing. The subtype.
    int ShowOffer(int subtype, const CString& text);
    // The offered name reduced to a safe plain name, the offered length, where it is saved.
    const CString& GetFileName() const { return m_strFileName; }
    unsigned GetFileLength() const { return m_nOfferedLength; }
    const CString& GetSavePath() const { return m_strSavePath; }

    // Buttons: save as (1183), accept (1182), refuse (1059, and the close button 1205).
    void OnSaveAs();
    void OnAccept();
    void OnRefuse();
    void OnOK() override {}
    void OnCancel() override {}

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    DWORD ExpectedLength() const override { return m_nOfferedLength; }
    void OnRelayAnswer(const zylib::CRespond& answer) override;
    void ShowDescription(time_t offerTime);
    bool IsComplete();

    DWORD m_nOfferedLength = 0;
    CString m_strFileName;
    CString m_strSavePath;
    bool m_bRefusePending = true;
    bool m_bAccepted = false;
    bool m_bPathChosen = false; // by the save dialog, which asked before overwriting
    CSkinButton m_btnSaveAs, m_btnAccept, m_btnRefuse;
};
