// The file receive window: the peer's offer.
#include "DlgFileRec.h"

#include "DlgMsgDispatch.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CDlgFileRec, CTransferDlg)
END_MESSAGE_MAP()

BOOL CDlgFileRec::Create() { return CDialog::Create(IDD_FILE_REC, nullptr); }

void CDlgFileRec::ShowOffer(int subtype, const CString& text)
{
    if (subtype != FILE_OFFER)
        return;
    ParseTransferHeader(text, m_guid, &m_fileName, &m_fileLength, nullptr, nullptr, nullptr);
    SetDlgItemText(IDC_FILE_REC_NAME, m_fileName);
}
