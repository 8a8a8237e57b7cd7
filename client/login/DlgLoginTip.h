// CDlgLoginTip: the small window that shows while a login is under way (template 159): a
// text, a playing animation and a button that returns to the login window.
#pragma once
#include "AnimPicture.h"
#include "BitmapDlg.h"
#include "SkinButton.h"

class CDlgLogin;

// The application's icon (big and small), the title, and a taskbar button of its own.
void SetLoginWindowFrame(CWnd* window, const char* title);

class CDlgLoginTip : public CBitmapDlg {
    DECLARE_MESSAGE_MAP()
public:
    explicit CDlgLoginTip(CDlgLogin* login);

    // Creates the window hidden, without a parent.
    BOOL Create();
    // Shows the tip with its animation playing (loaded on the first show); a hidden tip plays
    // nothing.
    void ShowPlaying();
    const CAnimPicture& Animation() const { return m_animation; }
    // The failure display: the text, the button captioned "重新登录", the animation hidden.
    void ShowFailure(const char* text);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnBtnReturn();
    void OnBtnClose();
    void OnOK() override {}
    void OnCancel() override {}

    CDlgLogin* m_pLogin;
    CSkinButton m_btnReturn;
    CSkinButton m_btnMinimize;
    CSkinButton m_btnClose;
    CAnimPicture m_animation;
};
