// What the file send and file receive windows share: their frame and skins, the messages they
// send, the relay answer that starts their file session and the progress line.
#pragma once
#include <windows.h>

#include <ctime>

#include "CString.h"

class CBitmapDlg;
class CWnd;
namespace zylib {
class CRespond;
}

// Timer of the progress line, and its period.
enum { IDT_TRANSFER_PROGRESS = 100, TRANSFER_PROGRESS_MS = 400 };
constexpr char TRANSFER_CAPTION[] = "ZY2005提醒您";

// Icons, title, taskbar button (SetLoginWindowFrame), the "skin\zypanel.bmp" background, and
// the relay answers subscribed for the window.
void SetTransferWindowFrame(CBitmapDlg* window, const char* title);
// The window's destruction: no more relay answers, no more progress.
void EndTransferWindow(CWnd* window);

// The time in the C library's ctime form (ending with a line feed); "" for a time it cannot show.
CString CtimeText(time_t when);

// Sends CMD_USER_MESSAGE type 1 with subtype and text from the own user to peer.
bool SendTransferMessage(unsigned __int64 peer, int subtype, const CString& text);

// The transfer's session and its listener end (the listener is cancelled also when no session
// came yet).
void CancelTransfer(const GUID& key);

// A CMD_RELAY_SESSION answer: when it names key, a file session to the relay for path in
// direction (receiving: at most receiveLength bytes) is added to the engine; true when it was.
bool StartRelayedFile(const zylib::CRespond& answer, const GUID& key, unsigned __int64 peer, const CString& path,
                      int direction, DWORD receiveLength);

// The timer's work: the progress line in 1229 while the engine has the session; when expected
// is not 0 and the offset reached it, the transfer ends. True once it reached it.
bool UpdateTransferProgress(CWnd* window, const GUID& key, DWORD expected);

// The GUID as the 32 hexadecimal digits the texts carry.
CString GuidText(const GUID& key);
