// CDlgFileRec: the window that shows one file offer of a peer (template 205). The router
// opens it for an offer and hands it the later messages of its transfer.
#pragma once
#include "TransferDlg.h"

class CDlgFileRec : public CTransferDlg {
    DECLARE_MESSAGE_MAP()
public:
    explicit CDlgFileRec(CDlgMsgDispatch* dispatch) : CTransferDlg(dispatch) {}
    BOOL Create();

    // subtype 0: the offer, whose GUID and file name the window takes; others: later messages
    // of the transfer.
    void ShowOffer(int subtype, const CString& text);
    const CString& GetFileName() const { return m_fileName; }
    unsigned GetFileLength() const { return m_fileLength; }

private:
    CString m_fileName;
    unsigned m_fileLength = 0;
};
