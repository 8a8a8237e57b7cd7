// CGateChatDlg: what the QQ and MSN chat windows share: the contact's gateway record, the skin
// of a folder under skin\ (background and buttons), and the close that only hides the window,
// so that the router finds it again for the contact's next chat.
#pragma once
#include <memory>

#include "BitmapDlg.h"
#include "Gateway.h"
#include "SkinButton.h"

// A skinned button of a chat window: name + "down.bmp" (when it has one), "hover.bmp",
// "normal.bmp" in the window's skin folder.
struct GateChatButton {
    int id;
    const char* name;
    bool hasDown;
};

// A chat window's look: its skin folder under skin\, its background there and its buttons.
struct GateChatSkin {
    const char* folder;
    const char* background;
    const GateChatButton* buttons;
    int buttonCount;
};

class CGateChatDlg : public CBitmapDlg {
    DECLARE_DYNAMIC(CGateChatDlg)
public:
    // Modeless, without a parent.
    BOOL Create();

    // Copies the 280-byte record of the contact.
    void SetContact(const GateContact& contact) { m_contact = contact; }
    const GateContact& GetContact() const { return m_contact; }

protected:
    CGateChatDlg(UINT templateId, const GateChatSkin& skin);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}

private:
    void SetButtonBitmaps(CSkinButton& button, const GateChatButton& look) const;

    const UINT m_templateId;
    const GateChatSkin& m_skin;
    GateContact m_contact = {};
    std::unique_ptr<CSkinButton[]> m_buttons;
};
