// CDlgZYAbout: the about box (template 233), with a link to the service's web site.
#pragma once
#include "BitmapDlg.h"
#include "SkinButton.h"

class CDlgZYAbout : public CBitmapDlg {
    DECLARE_MESSAGE_MAP()
public:
    explicit CDlgZYAbout(CWnd* parent = nullptr);

    // The link's rectangle, client pixels.
    static const RECT LINK_RECT;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnBtnClose();

    CSkinButton m_btnOK;
    CSkinButton m_btnClose;
};
