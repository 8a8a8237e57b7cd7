// The QQ and MSN chat windows' shared base: skin, contact record, hiding close.
#include "GateChatDlg.h"

#include "SkinPath.h"

IMPLEMENT_DYNAMIC(CGateChatDlg, CBitmapDlg)

CGateChatDlg::CGateChatDlg(UINT templateId, const GateChatSkin& skin)
    : CBitmapDlg(templateId), m_templateId(templateId), m_skin(skin), m_buttons(new CSkinButton[skin.buttonCount])
{
}

BOOL CGateChatDlg::Create() { return CBitmapDlg::Create(m_templateId, nullptr); }

void CGateChatDlg::DoDataExchange(CDataExchange* dx)
{
    for (int i = 0; i < m_skin.buttonCount; ++i)
        DDX_Control(dx, m_skin.buttons[i].id, m_buttons[i]);
}

BOOL CGateChatDlg::OnInitDialog()
{
    CBitmapDlg::OnInitDialog();
    ModifyStyleEx(0, WS_EX_APPWINDOW);
    SetBackgroundBitmap(g_strSkinPath + m_skin.folder + m_skin.background);
    for (int i = 0; i < m_skin.buttonCount; ++i)
        SetButtonBitmaps(m_buttons[i], m_skin.buttons[i]);
    CenterWindow();
    return TRUE;
}

// A button without a down image draws nothing over itself when pressed.
void CGateChatDlg::SetButtonBitmaps(CSkinButton& button, const GateChatButton& look) const
{
    const CString base = g_strSkinPath + m_skin.folder + look.name;
    button.SetBitmaps(base + "normal.bmp", base + "hover.bmp", look.hasDown ? base + "down.bmp" : CString(), nullptr);
}
