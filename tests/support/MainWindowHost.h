// The program's hidden frame as the application's main window, with the main window (hidden)
// and, once asked, the login window: what the window tests of a SignedInSession stand on.
// Close, or the destructor, takes them down again.
#pragma once

class CDlgUser;
class CMainFrame;

class MainWindowHost {
public:
    MainWindowHost() = default;
    ~MainWindowHost() { Close(); }
    MainWindowHost(const MainWindowHost&) = delete;
    MainWindowHost& operator=(const MainWindowHost&) = delete;

    // Makes the frame the application's main window and creates the main window, hidden.
    bool Open();
    // Opens the login window, types the session's account and clicks its login button; the
    // login goes on while the test pumps.
    bool ClickLogin();
    // ClickLogin, then true once the session is online (within 10 s).
    bool SignInByWindow();
    // Destroys the login and main windows, deletes the frame with them and handles what they
    // left queued.
    void Close();

    CMainFrame* frame = nullptr;
    CDlgUser* user = nullptr;
};
