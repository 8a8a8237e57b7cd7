// CDlgAITip: the assistant's suggestion panel "ZY建议您" (template 212, skin
// "skin\ai\AITIP.bmp"). The assistant creates it hidden far off screen; nothing shows it.
#pragma once
#include "BitmapDlg.h"

class CDlgAITip : public CBitmapDlg {
public:
    static const char WINDOW_TITLE[];

    CDlgAITip();

    // Creates the hidden panel at (2000, 2000), 200 by 200 pixels.
    bool CreateHidden();

protected:
    BOOL OnInitDialog() override;
};
