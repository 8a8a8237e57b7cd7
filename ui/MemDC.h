// CMemDC: an off-screen copy of a device context's clip box; drawing goes to the copy, which
// is copied back when the object goes.
#pragma once
#include "framework.h"

class CMemDC : public CDC {
public:
    explicit CMemDC(CDC* dc);
    ~CMemDC() override;

private:
    CDC* m_pDC;
    CRect m_rect;
    CBitmap m_bitmap;
    HGDIOBJ m_oldBitmap = nullptr;
};
