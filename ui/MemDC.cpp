// The memory device context used by owner-drawn buttons.
#include "MemDC.h"

// Moves the window origin to the clip box's corner, so drawing code keeps the target's
// coordinates; the target must outlive this object for the copy back.
CMemDC::CMemDC(CDC* dc) : m_pDC(dc)
{
    dc->GetClipBox(&m_rect);
    CreateCompatibleDC(dc);
    m_bitmap.CreateCompatibleBitmap(dc, m_rect.Width(), m_rect.Height());
    m_oldBitmap = SelectObject(static_cast<HGDIOBJ>(m_bitmap));
    SetWindowOrg(m_rect.left, m_rect.top);
}

CMemDC::~CMemDC()
{
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    SelectObject(m_oldBitmap);
}
