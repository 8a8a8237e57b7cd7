// The file send window: its file and GUID, and the peer's answers.
#include "DlgFileSend.h"

#include <objbase.h>

#include <cstring>

#include "resource.h"

BEGIN_MESSAGE_MAP(CDlgFileSend, CTransferDlg)
END_MESSAGE_MAP()

CDlgFileSend::CDlgFileSend(CDlgMsgDispatch* dispatch) : CTransferDlg(dispatch)
{
    GUID guid;
    CoCreateGuid(&guid);
    static_assert(sizeof(guid) == TRANSFER_GUID_SIZE, "a GUID is 16 bytes");
    std::memcpy(m_guid, &guid, sizeof(m_guid));
}

BOOL CDlgFileSend::Create() { return CDialog::Create(IDD_FILE_SEND, nullptr); }

void CDlgFileSend::OnPeerAnswer(int subtype, const CString&) { m_lastAnswer = subtype; }
