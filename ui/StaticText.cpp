// The hover static: grey at rest, blue and underlined while the mouse is on it.
#include "StaticText.h"

IMPLEMENT_DYNAMIC(CStaticText, CHoverStatic)

BEGIN_MESSAGE_MAP(CStaticText, CHoverStatic)
    ON_WM_NCHITTEST()
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CStaticText::CStaticText(BOOL deleteOnDestroy) : CHoverStatic(COLOR_NORMAL, deleteOnDestroy)
{
}

BOOL CStaticText::IsUnderlined() const
{
    LOGFONTA log = {};
    return m_font.GetSafeHandle() && m_font.GetLogFont(&log) && log.lfUnderline;
}

LRESULT CStaticText::OnNcHitTest(CPoint point)
{
    ScreenToClient(&point);
    CRect client;
    GetClientRect(&client);
    if (!m_bHover && client.PtInRect(point)) {
        m_bHover = TRUE;
        CopyWindowFont(this, m_font, true); // used from the next painting on
        m_color = COLOR_HOVER;
        Invalidate();
        SetTimer(m_nTimerID, HOVER_POLL_MS);
    }
    return HTCLIENT;
}

void CStaticText::OnTimer(UINT_PTR)
{
    if (MessagePosOutside(this)) {
        m_bHover = FALSE;
        KillTimer(m_nTimerID);
        m_color = COLOR_NORMAL;
        RepaintHoverArea(this);
        CopyWindowFont(this, m_font, false);
        // Hidden and shown once, so that the parent repaints behind the text.
        ShowWindow(SW_HIDE);
        ShowWindow(SW_SHOW);
    }
    Default();
}

void CStaticText::OnLButtonDown(UINT, CPoint)
{
}

