// What the two hover statics share: the help program's hand cursor, the styles whose colours
// they set, and the test whether the last message's pointer lies outside a window.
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
