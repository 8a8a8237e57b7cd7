// The file windows' common part.
#include "TransferDlg.h"

#include "DlgMsgDispatch.h"

void CTransferDlg::PostNcDestroy()
{
    if (m_dispatch)
        m_dispatch->Forget(this);
    delete this;
}
