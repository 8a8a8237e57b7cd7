// The tray icon's menu on screen, for a look (not a test): tray_menu_demo online|offline. The
// menu opens at (300, 200) and closes itself after 10 s.
#include <chrono>
#include <string>
#include <thread>

#include "ClientSession.h"
#include "TrayIcon.h"

namespace {
CWinApp g_demoApp("ZY");

// Nothing but the login state.
class DemoActions : public CTrayActions {
public:
    explicit DemoActions(int state) : m_state(state) {}
    int LoginState() override { return m_state; }
    CNoticeList* Notices() override { return nullptr; }

private:
    int m_state;
};

class DemoTray : public CTrayIcon {
public:
    using CTrayIcon::CTrayIcon;
    void Show() { ShowMenu(); }
};
} // namespace

int main(int argc, char** argv)
{
    const bool online = argc > 1 && std::string(argv[1]) == "online";
    DemoActions actions(online ? LOGIN_STATE_ONLINE : LOGIN_STATE_OFFLINE);
    CWnd host;
    host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    DemoTray tray(&actions);
    tray.Create(&host);
    ::SetCursorPos(300, 200);
    std::thread closer([] {
        std::this_thread::sleep_for(std::chrono::seconds(10));
        keybd_event(VK_ESCAPE, 0, 0, 0);
        keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    });
    tray.Show();
    closer.join();
    tray.DestroyWindow();
    host.DestroyWindow();
    return 0;
}
