// CDlgFileSend: the window that offers one file to a peer (template 204). The router opens it
// when the peer asks for a file and hands it the peer's answers to its offer.
#pragma once
#include "TransferDlg.h"

class CDlgFileSend : public CTransferDlg {
    DECLARE_MESSAGE_MAP()
public:
    // The transfer's GUID is made here.
    explicit CDlgFileSend(CDlgMsgDispatch* dispatch);
    BOOL Create();

    void SetFile(const char* path) { m_file = path; }
    const CString& GetFile() const { return m_file; }
    // The peer's answer (subtype and text) to the offer.
    void OnPeerAnswer(int subtype, const CString& text);
    int GetLastAnswer() const { return m_lastAnswer; }

private:
    CString m_file;
    int m_lastAnswer = -1;
};
