// CTransferDlg: what the file send and receive windows share: the peer, the transfer's GUID
// and the router whose list holds the window. A window deletes itself once destroyed.
#pragma once
#include "TransferHeader.h"
#include "framework.h"

class CDlgMsgDispatch;

class CTransferDlg : public CDialog {
public:
    explicit CTransferDlg(CDlgMsgDispatch* dispatch) : m_dispatch(dispatch) {}

    void SetPeerUid(unsigned __int64 uid) { m_peerUid = uid; }
    unsigned __int64 GetPeerUid() const { return m_peerUid; }
    const unsigned char* GetGuid() const { return m_guid; }

    // The router is going: the window no longer reports to it.
    void DetachDispatch() { m_dispatch = nullptr; }

protected:
    void OnCancel() override { DestroyWindow(); }
    void PostNcDestroy() override;

    unsigned char m_guid[TRANSFER_GUID_SIZE] = {};

private:
    CDlgMsgDispatch* m_dispatch;
    unsigned __int64 m_peerUid = 0;
};
