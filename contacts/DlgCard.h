// CDlgCard: the contact tree's hover card (template 133, skin "skin\card.bmp"): the contact's
// photo, name, company and six account rows, each with its status icon. A click on a row acts
// on it through the main window; an empty row ("未填入") opens the contact's editor.
#pragma once
#include "BitmapDlg.h"
#include "CommonControls.h"
#include "StaticText.h"

class CContactDb;

// The photo file of a user id: "<program>\<uid>\<uid>.bmp" for a user id of digits that has
// one, else "skin\main\default.bmp" of the program folder.
CString CardPhotoPath(const CString& uid);

class CDlgCard : public CBitmapDlg {
    DECLARE_MESSAGE_MAP()
public:
    static const char EMPTY_ROW_TEXT[];
    enum { ICON_LEFT = 18, ICON_TOP = 76, ICON_WIDTH = 16, ICON_HEIGHT = 14, ICON_STEP = 16, ICON_ROWS = 6 };
    static constexpr COLORREF FRAME_COLOR = 0xE8B392;

    explicit CDlgCard(CContactDb*& book);
    ~CDlgCard() override;

    // Fills the card from the stored contact; an unknown id leaves the texts.
    void ShowContact(int id);
    int GetContactId() const { return m_nContactId; }
    // The mouse has moved over the card since it was last left.
    BOOL IsMouseOver() const { return m_bMouseOver; }
    // The icon under the mouse: 0 ZY, 1 QQ, 2 MSN, 3 mobile, 4 call, 5 e-mail, -1 none.
    int GetHotIcon() const { return m_nHotIcon; }
    // The icon at a client point, coded as GetHotIcon.
    static int IconAt(CPoint point);
    // The rectangle of an icon code.
    static CRect IconRect(int icon);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnCancel() override {}
    void OnOK() override {}
    void OnPaint();
    void OnDestroy();
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseLeave();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnNameCommand();
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

    void LoadPhoto();
    void ReleasePhoto();
    void DrawIcons(CDC& dc);
    void OpenEditor();
    // Whether the point is on the name or a row's text.
    bool OnText(CPoint point) const;
    CRect ItemRect(int id) const;

    CContactDb*& m_book;
    int m_nContactId = -1;
    CString m_strUid;
    HBITMAP m_hPhoto = nullptr;
    CImageList m_images;
    BOOL m_bTracking = FALSE;
    BOOL m_bMouseOver = FALSE;
    int m_nHotIcon = -1;
    CStaticText m_texts[7];
};
