// The link static: hover by polling, opening by the shell, the click passed to the parent.
#include "StaticLink.h"

#include "Seams.h"

IMPLEMENT_DYNAMIC(CStaticLink, CHoverStatic)

BEGIN_MESSAGE_MAP(CStaticLink, CHoverStatic)
    ON_WM_NCHITTEST()
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CStaticLink::CStaticLink(LPCSTR link, BOOL deleteOnDestroy)
    : CHoverStatic(COLOR_UNVISITED, deleteOnDestroy), m_link(link ? link : "")
{
}

bool CStaticLink::IsOpenableLink(const char* text)
{
    static const char* const schemes[] = {"http:", "https:", "mailto:"};
    for (const char* scheme : schemes)
        if (CString(text).Left(lstrlenA(scheme)).CompareNoCase(scheme) == 0)
            return true;
    return false;
}

bool CStaticLink::Navigate()
{
    // A text without a web or mail scheme could name a program; it is treated as a failed open.
    if (!IsOpenableLink(m_link))
        return false;
    HINSTANCE result = ZyShellExecute(nullptr, "open", m_link, nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

LRESULT CStaticLink::OnNcHitTest(CPoint)
{
    if (!m_bHover) {
        m_bHover = TRUE;
        m_color = COLOR_HOVER;
        Invalidate();
        SetTimer(m_nTimerID, HOVER_POLL_MS);
    }
    return HTCLIENT;
}

void CStaticLink::OnTimer(UINT_PTR id)
{
    if (MessagePosOutside(this)) {
        m_bHover = FALSE;
        KillTimer(m_nTimerID);
        m_color = COLOR_UNVISITED;
        RepaintHoverArea(this);
    }
    Default();
}

void CStaticLink::OnLButtonDown(UINT, CPoint)
{
    if (m_link.IsEmpty() && !m_link.LoadString(GetDlgCtrlID()))
        GetWindowText(m_link);
    if (m_link.IsEmpty())
        return;
    if (Navigate()) {
        m_color = COLOR_VISITED;
        Invalidate();
    } else {
        ZyMessageBeep(0);
    }
    // wParam 0 tells the parent this from a real click.
    GetParent()->PostMessage(WM_LBUTTONDOWN, 0, 0);
}

