// GDI wrappers: ownership of handles, temporary wrappers and the few calls with logic.
#include "Gdi.h"

#include "Resource.h"
#include "TempMap.h"
#include "Wnd.h"

// Turns GDI handles into owned objects: creation results go through Attach, which refuses null and
// frees what was held before, and the destructors free what is still held. Selecting an object
// returns the previous one as a temporary wrapper. The paint, client and window contexts store
// their handle directly and detach it in their own destructors, because it goes back through
// EndPaint or ReleaseDC and not DeleteDC. The drawing helpers restore the colour or brush they
// change in the context.
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {

// The first callback puts the handle into the wrapper and the second takes it out again. A wrapper
// emptied this way has nothing for ~CGdiObject to delete, so the real owner keeps its handle.
template <class T>
T* GdiTemp(HGDIOBJ handle)
{
    return ZyTempWrapper<T>(
        handle, [](T* o, void* h) { o->m_hObject = static_cast<HGDIOBJ>(h); },
        [](CObject* o) { static_cast<CGdiObject*>(o)->m_hObject = nullptr; });
}

} // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

HGDIOBJ ZySafeHandle(const CGdiObject* object) { return object ? object->m_hObject : nullptr; }

// A null handle is refused before anything is freed, so a failed Create call returns FALSE and
// leaves the old object in place. Do not pass the handle already held: it would be deleted before
// being stored again.
BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (!object)
        return FALSE;
    DeleteObject();
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

// Detach clears the member before GDI deletes the handle, so a second call, or the destructor
// after an explicit call, finds null and does nothing.
BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    return ::DeleteObject(Detach());
}

// A stock handle is held like a created one and later reaches ::DeleteObject, which GDI allows for
// stock objects.
BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return GdiTemp<CGdiObject>(object); }
CPen* CPen::FromHandle(HPEN pen) { return GdiTemp<CPen>(pen); }
CBrush* CBrush::FromHandle(HBRUSH brush) { return GdiTemp<CBrush>(brush); }
CFont* CFont::FromHandle(HFONT font) { return GdiTemp<CFont>(font); }
CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return GdiTemp<CBitmap>(bitmap); }
CRgn* CRgn::FromHandle(HRGN rgn) { return GdiTemp<CRgn>(rgn); }

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) { return Attach(::CreatePatternBrush(*bitmap)); }

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCSTR faceName)
{
    return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc)
{
    LOGFONTA lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, faceName ? faceName : "", LF_FACESIZE);
    HDC screen = dc ? dc->m_hDC : ::GetDC(nullptr);
    // pointSize is in tenths and an inch has 72 points, hence 720: 120 at 96 dpi gives 120 * 96 /
    // 720 = 16. The minus sign asks for character height instead of cell height.
    lf.lfHeight = -MulDiv(pointSize, ::GetDeviceCaps(screen, LOGPIXELSY), 720);
    // Only the screen context fetched here is released; one passed in stays with the caller.
    if (!dc)
        ::ReleaseDC(nullptr, screen);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEA(id)); }

BOOL CBitmap::LoadBitmap(LPCSTR name) { return Attach(::LoadBitmapA(AfxGetResourceHandle(), name)); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}

// Reads the size from the bitmap itself, so it also works for attached handles; without a handle,
// or when the query fails, the result is a default CSize.
CSize CBitmap::GetSize() const
{
    BITMAP bm = {};
    if (!m_hObject || !GetBitmap(&bm))
        return CSize();
    return CSize(bm.bmWidth, bm.bmHeight);
}

CDC::~CDC() { DeleteDC(); }

HDC ZySafeHdc(const CDC* dc) { return dc ? dc->m_hDC : nullptr; }

BOOL CDC::Attach(HDC dc)
{
    if (!dc)
        return FALSE;
    DeleteDC();
    m_hDC = dc;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = nullptr;
    return h;
}

// Meant for contexts that were created, such as memory contexts. The subclasses for windows detach
// first, so this finds null when ~CDC runs after their destructors.
BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC dc)
{
    return ZyTempWrapper<CDC>(
        dc, [](CDC* o, void* h) { o->m_hDC = static_cast<HDC>(h); },
        [](CObject* o) { static_cast<CDC*>(o)->m_hDC = nullptr; });
}

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

// The result wraps the pen that was selected before; callers keep it only to select it back, since
// the wrapper is temporary. The pen argument must not be null.
CPen* CDC::SelectObject(CPen* pen) { return CPen::FromHandle((HPEN)::SelectObject(m_hDC, pen->m_hObject)); }
CBrush* CDC::SelectObject(CBrush* brush)
{
    return CBrush::FromHandle((HBRUSH)::SelectObject(m_hDC, brush->m_hObject));
}
CFont* CDC::SelectObject(CFont* font) { return CFont::FromHandle((HFONT)::SelectObject(m_hDC, font->m_hObject)); }
CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return CBitmap::FromHandle((HBITMAP)::SelectObject(m_hDC, bitmap->m_hObject));
}
CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object->m_hObject));
}
CGdiObject* CDC::SelectStockObject(int index)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT)); }
CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP));
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    // Stays (0, 0) if the call fails, so a failure looks like an old origin of zero.
    POINT old = {};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT old = {};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT old = {};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}

void CDC::FillSolidRect(LPCRECT r, COLORREF c)
{
    // ETO_OPAQUE with no text fills the rectangle with the background colour, so no brush is
    // needed; the previous colour is put back afterwards.
    COLORREF old = ::SetBkColor(m_hDC, c);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int w, int h, COLORREF c)
{
    CRect r(x, y, x + w, y + h);
    FillSolidRect(&r, c);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight)
{
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

// The top and left strips stop one pixel short, leaving the shared corners to the bottom-right
// colour. The other strips use a size of -1 to reach inward: with x 10 and w 20 the right one runs
// from 30 back to 29, which is pixel column 29.
void CDC::Draw3dRect(int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolidRect(x, y, w - 1, 1, topLeft);
    FillSolidRect(x, y, 1, h - 1, topLeft);
    FillSolidRect(x + w, y, -1, h, bottomRight);
    FillSolidRect(x, y + h, w, -1, bottomRight);
}

BOOL CDC::TransparentBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc, UINT key)
{
    return ::TransparentBlt(m_hDC, x, y, w, h, src->m_hDC, xSrc, ySrc, wSrc, hSrc, key);
}

namespace {

// The 50% grey pattern of drag frames; made once, kept for the process.
HBRUSH HalftoneBrush()
{
    // The lambda runs on the first call only; later calls return the same brush, which callers
    // must not delete.
    static HBRUSH brush = [] {
        WORD pattern[8];
        // Even rows get 0x5555 and odd rows 0xAAAA, a checkerboard. Each row takes a whole WORD
        // although only 8 pixels are used, because CreateBitmap expects word-aligned rows.
        for (int i = 0; i < 8; ++i)
            pattern[i] = (WORD)(0x5555 << (i & 1));
        HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 1, pattern);
        // The brush keeps its own copy of the pattern, so the bitmap can be deleted right away.
        HBRUSH made = ::CreatePatternBrush(bitmap);
        ::DeleteObject(bitmap);
        return made;
    }();
    return brush;
}

} // namespace

// PATINVERT XORs the brush into the screen. The side strips leave out the top and bottom borders,
// since a corner inverted twice would vanish: a frame 50 high with borders of 4 has sides 42 high.
void CDC::InvertFrame(LPCRECT r, SIZE size, HBRUSH brush)
{
    HGDIOBJ old = ::SelectObject(m_hDC, brush ? brush : HalftoneBrush());
    int w = r->right - r->left;
    int h = r->bottom - r->top;
    ::PatBlt(m_hDC, r->left, r->top, w, size.cy, PATINVERT);
    ::PatBlt(m_hDC, r->left, r->bottom - size.cy, w, size.cy, PATINVERT);
    ::PatBlt(m_hDC, r->left, r->top + size.cy, size.cx, h - 2 * size.cy, PATINVERT);
    ::PatBlt(m_hDC, r->right - size.cx, r->top + size.cy, size.cx, h - 2 * size.cy, PATINVERT);
    ::SelectObject(m_hDC, old);
}

// To erase cleanly, last, lastSize and the old brush must match the previous call. Without
// lastBrush the old frame is taken to have used brush, and without either the half-tone pattern.
void CDC::DrawDragRect(LPCRECT rect, SIZE size, LPCRECT last, SIZE lastSize, CBrush* brush, CBrush* lastBrush)
{
    // Inverting twice restores the screen: the old frame goes, then the new one comes.
    if (last)
        InvertFrame(last, lastSize, lastBrush ? (HBRUSH)*lastBrush : (brush ? (HBRUSH)*brush : nullptr));
    if (rect)
        InvertFrame(rect, size, brush ? (HBRUSH)*brush : nullptr);
}

BOOL CDC::TextOut(int x, int y, LPCSTR text) { return TextOut(x, y, text, lstrlenA(text)); }

CSize CDC::GetTextExtent(LPCSTR text, int count) const
{
    SIZE s = {};
    ::GetTextExtentPoint32A(m_hDC, text, count, &s);
    return s;
}

CSize CDC::GetTextExtent(LPCSTR text) const { return GetTextExtent(text, lstrlenA(text)); }

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { m_hDC = ::BeginPaint(m_hWnd, &m_ps); }

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // EndPaint has already given the context back, so the handle is dropped here to keep ~CDC from
    // deleting it.
    Detach();
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { m_hDC = ::GetDC(m_hWnd); }

// Detach hands over the handle and clears m_hDC in one step, so ~CDC has nothing left to delete.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { m_hDC = ::GetWindowDC(m_hWnd); }

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
