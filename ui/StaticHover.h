// What the two hover statics share: their base class, the help program's hand cursor, the
// styles whose colours they set, and the test whether the last message's pointer lies outside
// a window.
#pragma once
#include "framework.h"

// The hand cursor of the Windows help program (cursor 106), copied once for all hover statics,
// or null when it cannot be had. The help program is read as data only; none of its code runs.
HCURSOR HoverHandCursor();
// SS_LEFT, SS_CENTER and SS_RIGHT: the statics that show text.
bool IsTextStaticStyle(DWORD style);
// The pointer of the message being handled (GetMessagePos) lies outside wnd's client area.
bool MessagePosOutside(CWnd* wnd);
// Selects font (a copy of wnd's own font, made when font is still empty), sets colour and a
// transparent background, and answers the hollow brush.
HBRUSH ColourTextStatic(CDC* dc, CWnd* wnd, CFont& font, COLORREF colour);
// Copies wnd's font into font, underlined or not; the previous copy is deleted.
void CopyWindowFont(CWnd* wnd, CFont& font, bool underline);
// Repaints wnd, and the parent behind wnd's rectangle extended 10 pixels downward.
void RepaintHoverArea(CWnd* wnd);

// The base of the link and hover statics: the text's colour and font, the hand cursor, the
// hover state with its polling timer, and deletion with the window when asked for.
class CHoverStatic : public CStatic {
    DECLARE_DYNAMIC(CHoverStatic)
public:
    enum { HOVER_TIMER = 1, HOVER_POLL_MS = 100 };

    COLORREF GetColor() const { return m_color; }
    BOOL IsHovering() const { return m_bHover; }

protected:
    CHoverStatic(COLORREF color, BOOL deleteOnDestroy) : m_color(color), m_bDeleteOnDestroy(deleteOnDestroy) {}
    HBRUSH CtlColor(CDC* dc, UINT kind);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

    COLORREF m_color;
    CFont m_font;
    BOOL m_bHover = FALSE;
    UINT_PTR m_nTimerID = HOVER_TIMER;

private:
    BOOL m_bDeleteOnDestroy;
};
