// Shared parts of the file transfer windows.
#include "TransferWindow.h"

#include "BitmapDlg.h"
#include "DlgLoginTip.h"
#include "OwnProfile.h"
#include "Request.h"
#include "Respond.h"
#include "SkinPath.h"
#include "TransFileSession.h"
#include "TransManager.h"
#include "TransferHeader.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "ZyCommands.h"
#include "resource.h"

// Carries a file transfer window from its relay subscription to the end of its session. The frame
// setup subscribes the window to relay answers; a matching answer opens the file and hands a
// session to g_transManager. The window's timer then reads that session's statistics by GUID and
// cancels it at the expected offset. The window handle must still exist when the subscription and
// the timer are removed.
void SetTransferWindowFrame(CBitmapDlg* window, const char* title)
{
    SetLoginWindowFrame(window, title);
    window->SetBackgroundBitmap(g_strAppPath + "skin\\zypanel.bmp");
    if (g_pZyClient)
        g_pZyClient->Subscribe(CMD_RELAY_SESSION, window->m_hWnd);
}

void EndTransferWindow(CWnd* window)
{
    window->KillTimer(IDT_TRANSFER_PROGRESS);
    if (g_pZyClient)
        g_pZyClient->Unsubscribe(CMD_RELAY_SESSION, window->m_hWnd);
}

CString CtimeText(time_t when)
{
    // ctime returns a shared static buffer, or null for a time it cannot convert, so the text is
    // copied at once.
    const char* text = ctime(&when);
    return text ? text : "";
}

bool SendTransferMessage(unsigned __int64 peer, int subtype, const CString& text)
{
    CRequest request;
    // The chain stops at the first field that cannot be set, so an incomplete message is not sent.
    return g_pZyClient && request.SetCommand(CMD_USER_MESSAGE) && request.SetUint16(FIELD_TYPE, 1) &&
           request.SetUint16(FIELD_SUBTYPE, static_cast<unsigned short>(subtype)) &&
           request.SetUint64(FIELD_TOUID, peer) && request.SetUint64(FIELD_FROMUID, g_ownProfile.uid) &&
           request.SetString(FIELD_MESSAGE, text) && g_pZyClient->Send(request);
}

void CancelTransfer(const GUID& key)
{
    g_transManager.Cancel(key, TRANS_KIND_SESSION);
    g_transManager.Cancel(key, TRANS_KIND_LISTENER);
}

bool StartRelayedFile(const zylib::CRespond& answer, const GUID& key, unsigned __int64 peer, const CString& path,
                      int direction, DWORD receiveLength)
{
    GUID named = {};
    ParseGuidHex(answer.GetField(FIELD_GUID), reinterpret_cast<unsigned char*>(&named));
    // The transfer windows subscribe to the same command, so an answer may belong to another
    // transfer.
    if (memcmp(&named, &key, sizeof key) != 0)
        return false;
    const DWORD sessionKey = strtoul(answer.GetField(FIELD_SESSIONKEY), nullptr, 10);
    const DWORD address = inet_addr(answer.GetField(FIELD_IP));
    const WORD port = static_cast<WORD>(strtoul(answer.GetField(FIELD_PORT), nullptr, 10));
    CTransFileSession* session = new CTransFileSession(key, sessionKey, g_ownProfile.uid, peer);
    session->SetProto(TRANS_ROLE_INITIATOR, 1, 1);
    session->SetPeerAddrs(address, port);
    bool added = session->OpenFile(path, direction) == 0;
    if (added && direction == TRANS_RECEIVE)
        session->SetReceiveLength(receiveLength);
    added = added && g_transManager.Add(session, 3) == 0;
    // Add returning 0 passes the session to the engine; after a failed open or add it is still
    // owned here and must be deleted.
    if (!added)
        delete session;
    return added;
}

bool UpdateTransferProgress(CWnd* window, const GUID& key, DWORD expected)
{
    TransStats stats = {};
    if (g_transManager.GetStats(key, &stats) < 0)
        return false;
    char line[256];
    snprintf(line, sizeof line, "OFFSET %u IN %u OUT %u STATUS %d", static_cast<unsigned>(stats.offset),
             static_cast<unsigned>(stats.currentIn), static_cast<unsigned>(stats.currentOut),
             static_cast<int>(stats.state));
    window->SetDlgItemText(IDC_TRANSFER_PROGRESS, line);
    // The line is already updated here, so the last offset stays visible. With expected 1000,
    // offset 999 returns false, while 1000 cancels the transfer and returns true.
    if (expected == 0 || stats.offset != expected)
        return false;
    CancelTransfer(key);
    return true;
}

// The bytes are taken in memory order, the same layout StartRelayedFile parses into.
CString GuidText(const GUID& key) { return FormatGuidHex(reinterpret_cast<const unsigned char*>(&key)); }
