// phone_peer.exe LOGIN_PORT UID PASSWORD TONE_HZ: the other user of the phone tests, in a
// process of its own (one client session per process): a session signed in to the test's
// service, the router and a phone window, its voice engine on the memory device with a tone as
// its microphone. Lines on
// standard input drive it ("call UID", "accept", "hangup", "heard", "quit"); it prints
// "signed-in", "state N STATUS" at each change of state and "heard HZ SHARE" when asked.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "DlgMsgDispatch.h"
#include "DlgPhone.h"
#include "MessageWindow.h"
#include "PhoneHost.h"
#include "SignedInSession.h"
#include "ToneAnalysis.h"
#include "resource.h"

namespace {

enum { WM_PEER_LINE = WM_APP + 1, IDT_PEER_WATCH = 1, WATCH_MS = 50 };

void Say(const std::string& line)
{
    printf("%s\n", line.c_str());
    fflush(stdout);
}

DWORD WINAPI ReadLines(void* thread)
{
    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        std::string* text = new std::string(line);
        while (!text->empty() && (text->back() == '\n' || text->back() == '\r'))
            text->pop_back();
        PostThreadMessageA(static_cast<DWORD>(reinterpret_cast<uintptr_t>(thread)), WM_PEER_LINE, 0,
                           reinterpret_cast<LPARAM>(text));
    }
    PostThreadMessageA(static_cast<DWORD>(reinterpret_cast<uintptr_t>(thread)), WM_PEER_LINE, 0,
                       reinterpret_cast<LPARAM>(new std::string("quit")));
    return 0;
}

// The strongest tone of the last second the phone played.
std::string Heard(CDlgPhone& phone, std::vector<short>& played)
{
    CVoiceMemoryDevice* device = phone.SoftPhone().Engine().UseMemoryDevice();
    std::vector<short> chunk(8000);
    for (int n; (n = device->TakePlayed(chunk.data(), 8000)) > 0;)
        played.insert(played.end(), chunk.begin(), chunk.begin() + n);
    if (played.size() > 8000)
        played.erase(played.begin(), played.end() - 8000);
    double share = 0;
    const double hertz = played.size() == 8000 ? StrongestTone(played, &share) : 0;
    char text[64];
    snprintf(text, sizeof text, "heard %.0f %.2f", hertz, share);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: phone_peer.exe LOGIN_PORT UID PASSWORD TONE_HZ\n");
        return 2;
    }
    SignedInSession session;
    if (!session.Join(static_cast<unsigned short>(atoi(argv[1]))) ||
        !session.SignInAs(_strtoui64(argv[2], nullptr, 10), argv[3])) {
        Say("login failed: " + session.Error());
        return 1;
    }
    PhoneHost host;
    CDlgMsgDispatch router(host);
    CDlgPhone* phone = new CDlgPhone(nullptr);
    if (!router.Create() || !phone->Create(IDD_PHONE, nullptr)) {
        Say("no windows");
        return 1;
    }
    host.phone = phone;
    MessageWindow watch([](UINT, WPARAM, LPARAM, LRESULT&) { return false; });
    const std::vector<short> tone = MakeTone(atof(argv[4]), 8000);
    phone->SoftPhone().Engine().UseMemoryDevice()->SetCapture(tone.data(), static_cast<int>(tone.size()), true);
    Say("signed-in");

    int shownState = -1;
    CString shownStatus;
    SetTimer(watch.Handle(), IDT_PEER_WATCH, WATCH_MS, nullptr);
    CreateThread(nullptr, 0, ReadLines, reinterpret_cast<void*>(static_cast<uintptr_t>(GetCurrentThreadId())), 0, nullptr);
    std::vector<short> played;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_PEER_LINE) {
            std::string* line = reinterpret_cast<std::string*>(msg.lParam);
            const std::string command = *line;
            delete line;
            if (command.compare(0, 5, "call ") == 0)
                phone->CallUser(_strtoui64(command.c_str() + 5, nullptr, 10));
            else if (command == "accept")
                phone->OnBtnCall();
            else if (command == "hangup")
                phone->OnBtnHangUp();
            else if (command == "heard")
                Say(Heard(*phone, played));
            else if (command == "quit")
                break;
            continue;
        }
        if (msg.message == WM_TIMER && msg.hwnd == watch.Handle()) {
            if (phone->GetState() != shownState || phone->GetNumberText() != shownStatus) {
                shownState = phone->GetState();
                shownStatus = phone->GetNumberText();
                Say("state " + std::to_string(shownState) + " " + shownStatus.GetString());
            }
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    host.phone = nullptr;
    phone->OnBtnHangUp();
    phone->DestroyWindow();
    delete phone;
    return 0;
}
