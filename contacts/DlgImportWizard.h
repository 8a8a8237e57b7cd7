// CDlgImportWizard: the import wizard "通信录导入向导" (template 160, skin
// "skin\Import\ImportWizard.bmp"). Its skin paints three choices; a click on one opens the
// import window of that source and ends the wizard.
#pragma once
#include "ImportDlgBase.h"
#include "SkinButton.h"
#include "StaticLink.h"

class CDlgImportWizard : public CImportDlgBase {
    DECLARE_MESSAGE_MAP()
public:
    static const char WINDOW_TITLE[];
    static const char HELP_PAGE[];
    static const char LOGIN_FIRST_TEXT[];
    static const char MESSAGE_CAPTION[];

    enum Choice { CHOICE_NONE, CHOICE_QQ_MSN, CHOICE_MAIL, CHOICE_FILE };
    // Client rectangles of the choices, in the order of Choice from CHOICE_QQ_MSN.
    static const RECT CHOICE_RECTS[3];
    // Bits of choiceMask: either of QQ_MSN shows the QQ/MSN text, MAIL the mail programs' text.
    enum { CHOICE_BITS_QQ_MSN = 6, CHOICE_BITS_MAIL = 8 };

    // Every opener passes -1: all choices.
    explicit CDlgImportWizard(int choiceMask = -1);

    static Choice ChoiceAt(CPoint point);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    // Opens the window of choice; true when one was opened.
    bool OpenChoice(Choice choice);

    int m_choiceMask;
    CStaticLink m_lnkHelp;
    CSkinButton m_btnClose, m_btnMinimize, m_btnCloseBox;
};
