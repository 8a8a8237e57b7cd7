// Shows the leave-message and file windows for a look (screenshots): a received-messages window
// with a queue, a file being sent to and one being received from a second client through the
// local service and relay. Closes itself after a while (seconds as the first argument, 30 by
// default).
#include <winsock2.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "DlgFileRec.h"
#include "DlgFileSend.h"
#include "DlgZYChat.h"
#include "MessageBoxRecorder.h"
#include "ServiceAccounts.h"
#include "ServiceClient.h"
#include "SignedInSession.h"
#include "TempDir.h"
#include "TransFileSession.h"
#include "TransManager.h"
#include "WinApp.h"
#include "ZyClient.h"

namespace {

// Runs both ends of two file transfers in one process, next to a message window with queued texts.
// The signed-in session owns the windows, while a second service client with its own transfer
// engine plays the peer. Each transfer follows the same order: an offer, an accept, a relay answer
// to the peer, then a peer session built from that answer with the key the window uses. The waits
// between these steps keep that order, as each step needs what the previous one delivered.
CWinApp g_demoApp("ZY");
const unsigned __int64 kOwn = SignedInSession::kUid, kPeer = 10000;

// Writes whole blocks of 1 MiB until the size is reached, so a size that is no multiple of that is
// rounded up; the 96 MiB used here comes out exact. A failed or empty write ends the loop and
// leaves a shorter file.
void WriteBigFile(const std::string& path, DWORD size)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string block(1 << 20, 'z');
    DWORD written = 0;
    for (DWORD done = 0; done < size; done += written)
        if (!WriteFile(h, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) || written == 0)
            break;
    CloseHandle(h);
}

// The peer's file session for the last relay answer it got.
void StartPeerFile(ServiceClient& peer, CTransManager& engine, const GUID& key, const std::string& path,
                   int direction, DWORD length)
{
    // Takes the newest relay answer, so the caller must have waited for the one that belongs to
    // this transfer; an older one would bring the wrong session key.
    const DeliveredEvent* relay = peer.Window().Last(CMD_RELAY_SESSION);
    auto* s = new CTransFileSession(key, strtoul(relay->fields.at(FIELD_SESSIONKEY), nullptr, 10), kPeer, kOwn);
    s->SetProto(TRANS_ROLE_INITIATOR, 1, 1);
    s->SetPeerAddrs(inet_addr(relay->fields.at(FIELD_IP)), static_cast<WORD>(strtoul(relay->fields.at(FIELD_PORT), nullptr, 10)));
    s->OpenFile(path.c_str(), direction);
    // Only the receiving side has to be told the length, since its file starts without content.
    // The sending call passes 0, which is not used.
    if (direction == TRANS_RECEIVE)
        s->SetReceiveLength(length);
    engine.Add(s, 3);
}

} // namespace

int main(int argc, char** argv)
{
    const DWORD seconds = argc > 1 ? static_cast<DWORD>(atoi(argv[1])) : 30;
    TempDir files;
    SignedInSession session;
    session.Service().AddAccount(kPeer, "demo123", "演示用户");
    session.Service().MakeFriends(kOwn, kPeer);
    if (!session.Start() || !session.SignIn())
        return 1;
    ServiceClient peer(session.Service());
    if (!peer.SignIn(kPeer, "demo123"))
        return 2;
    MessageBoxRecorder boxes;
    CTransManager peerEngine;
    // 96 times 2^20 is 100663296 bytes, which gives the progress display something to show.
    const DWORD size = 96u << 20;

    auto* chat = new CDlgZYChat(nullptr);
    chat->Create();
    chat->SetPeer(kPeer, "演示用户");
    chat->SetMessageText("2026-12-19 06:58:02 演示用户\r\n你好！我把报告发给你了，收到后回个话。");
    chat->QueueMessage("2026-12-19 06:59:40 演示用户\r\n还有一张照片，稍后发。");
    chat->QueueMessage("2026-12-19 07:01:13 演示用户\r\n晚上见。");
    chat->SetWindowPos(nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    chat->ShowWindow(SW_SHOW);

    // Sending: the offer, the peer's accept, the relay.
    const std::string outgoing = files.File("report.doc");
    WriteBigFile(outgoing, size);
    auto* send = new CDlgFileSend(nullptr);
    send->Create();
    send->SetPeerUid(kPeer);
    send->SetFile(outgoing.c_str());
    send->SetWindowPos(nullptr, 440, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    send->ShowWindow(SW_SHOW);
    send->OnSend();
    // The offer must have reached the peer before its answer is played.
    peer.WaitFor(CMD_USER_MESSAGE, 1);
    // The accept is handed straight to the window; the peer client sends no message for it.
    send->OnPeerAnswer(1, "");
    peer.WaitFor(CMD_RELAY_SESSION, 1);
    StartPeerFile(peer, peerEngine, send->TransferKey(), files.File("got.doc"), TRANS_RECEIVE, size);

    // Receiving: the peer's offer, accepted.
    const std::string incoming = files.File("photos.zip");
    WriteBigFile(incoming, size);
    const char guid[] = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";
    const std::string offer = std::string("guid:") + guid + "\r\nname:photos.zip\r\nlength:" + std::to_string(size) +
                              "\r\ntime:" + std::to_string(time(nullptr)) + "\r\n";
    auto* rec = new CDlgFileRec(nullptr);
    rec->Create();
    rec->SetPeerUid(kPeer);
    rec->ShowOffer(0, offer.c_str());
    rec->SetWindowPos(nullptr, 440, 390, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    rec->ShowWindow(SW_SHOW);
    rec->OnAccept();
    // The count runs from the start: the first user message was the offer for the sent file, the
    // second is this accept.
    peer.WaitFor(CMD_USER_MESSAGE, 2);
    peer.AskRelay(1, kOwn, guid);
    // Waiting for the second relay answer makes it the last one, which is the one StartPeerFile
    // reads.
    peer.WaitFor(CMD_RELAY_SESSION, 2);
    GUID key = {};
    // Turns the 32 hex digits of the offer into the 16 bytes of the key, so both ends name the
    // same transfer.
    ParseGuidHex(guid, strlen(guid), reinterpret_cast<unsigned char*>(&key));
    StartPeerFile(peer, peerEngine, key, incoming, TRANS_SEND, 0);

    PumpMessagesFor(seconds * 1000);
    chat->DestroyWindow();
    send->DestroyWindow();
    rec->DestroyWindow();
    peerEngine.StopAll();
    return 0;
}
