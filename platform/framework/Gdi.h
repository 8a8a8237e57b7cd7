// GDI wrappers: device contexts, pens, brushes, fonts, bitmaps and regions. Each holds only
// its handle; an object that created or attached a handle deletes it in its destructor.
// FromHandle gives a temporary wrapper that never deletes the handle and lives until the
// thread is next idle.
#pragma once
#include "Object.h"
#include "Types.h"

// Wraps Win32 GDI in thin classes, many of whose methods forward to the call of the same name with
// the stored handle. The graphic objects share one base that holds, replaces and frees the handle;
// the derived types add creation calls and a typed conversion, so they can be passed straight to
// Win32. CDC does the same for device contexts and draws with the objects selected into it, while
// its three subclasses acquire a window's context on construction and return it on destruction.
// Select an object, draw, then select the old one back before destroying the new one.
class CWnd;
class CGdiObject;
class CDC;
// The handle of object or dc, or null for a null pointer.
HGDIOBJ ZySafeHandle(const CGdiObject* object);
HDC ZySafeHdc(const CDC* dc);

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;

    // Writing this directly skips the freeing of the old handle; use Attach to replace it and
    // Detach to give it up.
    HGDIOBJ m_hObject = nullptr;

    operator HGDIOBJ() const { return m_hObject; }
    // The handle; the object must exist (ZySafeHandle takes a pointer that may be null).
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Takes ownership and frees any handle held before. FALSE for null, with the old handle kept.
    BOOL Attach(HGDIOBJ object);
    // Gives the handle to the caller, who must then delete it; the object is empty afterwards and
    // can be reused.
    HGDIOBJ Detach();
    // The handle must not be selected into a device context, as GDI does not delete it then; the
    // object forgets it in either case.
    BOOL DeleteObject();
    // Returns the number of bytes written, or 0 on failure, as Win32 does.
    int GetObject(int size, LPVOID buffer) const { return ::GetObjectA(m_hObject, size, buffer); }
    BOOL CreateStockObject(int index);
    // Do not store the result beyond the current message; keep the handle instead.
    static CGdiObject* FromHandle(HGDIOBJ object);
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // A constructor cannot report failure, so m_hObject stays null if the pen cannot be made.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    // The old pen is freed only after the new one exists, so this also serves to change the pen of
    // a living object.
    BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
    BOOL CreatePenIndirect(const LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    static CPen* FromHandle(HPEN pen);
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    // As with CPen, a failed creation shows only as a null handle.
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    BOOL CreateHatchBrush(int index, COLORREF color) { return Attach(::CreateHatchBrush(index, color)); }
    // The bitmap is dereferenced and must not be null; it remains the caller's and may be deleted
    // once the brush exists.
    BOOL CreatePatternBrush(class CBitmap* bitmap);
    BOOL CreateSysColorBrush(int index) { return Attach(::GetSysColorBrush(index)); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH brush);
};

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    BOOL CreateFontIndirect(const LOGFONTA* font) { return Attach(::CreateFontIndirectA(font)); }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCSTR faceName);
    // Height in tenths of a point on the screen.
    BOOL CreatePointFont(int pointSize, LPCSTR faceName, class CDC* dc = nullptr);
    // Fills font with the attributes the font was created from; 0 if there is no valid handle.
    int GetLogFont(LOGFONTA* font) const { return GetObject(sizeof(LOGFONTA), font); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT font);
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    // Passes a numeric resource id on to the overload that takes a name.
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmap(LPCSTR name);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits)
    {
        return Attach(::CreateBitmap(width, height, planes, bitCount, bits));
    }
    // The bitmap takes its colour format from what dc has selected. A fresh memory context holds a
    // 1 by 1 monochrome bitmap, so passing one gives a monochrome result; pass the window's
    // context for colour.
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    int GetBitmap(BITMAP* info) const { return GetObject(sizeof(BITMAP), info); }
    CSize GetSize() const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP bitmap);
};

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    // The right and bottom edges lie outside the region: (0, 0, 10, 10) contains (9, 9) but not
    // (10, 10).
    BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    BOOL CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
    BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h)
    {
        return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
    }
    BOOL CreatePolygonRgn(const POINT* points, int count, int mode)
    {
        return Attach(::CreatePolygonRgn(points, count, mode));
    }
    // Win32 writes into an existing region, so this object must already hold one, for example from
    // CreateRectRgn(0, 0, 0, 0). Only b may be null, which suits RGN_COPY. The result is the kind
    // of region, or ERROR.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode)
    {
        return ::CombineRgn(*this, *a, b ? (HRGN)*b : nullptr, mode);
    }
    // Copies the shape into the region already held here; the two handles stay separate.
    int CopyRgn(const CRgn* source) { return ::CombineRgn(*this, *source, nullptr, RGN_COPY); }
    void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
    BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    int GetRgnBox(LPRECT rect) const { return ::GetRgnBox(*this, rect); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    static CRgn* FromHandle(HRGN rgn);
};

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC() = default;
    ~CDC() override;

    HDC m_hDC = nullptr;

    operator HDC() const { return m_hDC; }
    // The handle; the object must exist (ZySafeHdc takes a pointer that may be null).
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL DeleteDC();
    // A null dc gives a memory context that matches the screen. Select a bitmap into it before
    // drawing, because it starts with a single monochrome pixel.
    BOOL CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }
    static CDC* FromHandle(HDC dc);

    // Returns the level to hand to RestoreDC, or 0 on failure.
    int SaveDC() { return ::SaveDC(m_hDC); }
    // Takes a level from SaveDC, or a negative number counted back from the present state: -1
    // undoes the latest save.
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
    CWnd* GetWindow() const;

    // This and the next four overloads return the object that was selected before. Select it back
    // before the new object is destroyed, because GDI does not delete an object still in use by a
    // context.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectObject(CGdiObject* object);
    // Unlike the other overloads this sets the clip region, returns the kind of region instead of
    // the previous object, and accepts null to remove clipping.
    int SelectObject(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? (HRGN)*rgn : nullptr); }
    // Works on raw handles and makes no wrapper, so the result may be kept for as long as the
    // handle is valid.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    CGdiObject* SelectStockObject(int index);
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    // Like the other setters of colours and modes here, returns the previous value, which the
    // caller can use to restore it.
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetWindowOrg(int x, int y);

    // GDI copies the region, so rgn can be changed or deleted afterwards. Its coordinates are
    // device units, whatever the mapping mode.
    int SelectClipRgn(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? (HRGN)*rgn : nullptr); }
    // Can only shrink the clip area; to widen it again, use SaveDC beforehand and RestoreDC after.
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    int IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    int ExcludeClipRect(LPCRECT r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
    int GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }

    // CLR_INVALID for a point outside the clip area.
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    COLORREF SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    // Draws up to the end point but not the point itself, then makes it the current position for
    // the next call.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    // Outlines with the selected pen and fills with the selected brush; select a null brush to get
    // the outline alone.
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
    BOOL RoundRect(LPCRECT r, POINT p) { return RoundRect(r->left, r->top, r->right, r->bottom, p.x, p.y); }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    // The brush is dereferenced, so null is not allowed. The right column and bottom row of r stay
    // unpainted.
    void FillRect(LPCRECT r, CBrush* brush) { ::FillRect(m_hDC, r, *brush); }
    void FillSolidRect(LPCRECT r, COLORREF c);
    void FillSolidRect(int x, int y, int w, int h, COLORREF c);
    void FrameRect(LPCRECT r, CBrush* brush) { ::FrameRect(m_hDC, r, *brush); }
    void Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight);
    // Drawn by XOR, so a second call with the same rectangle removes it.
    void DrawFocusRect(LPCRECT r) { ::DrawFocusRect(m_hDC, r); }
    BOOL DrawEdge(LPRECT r, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
    BOOL FillRgn(CRgn* rgn, CBrush* brush) { return ::FillRgn(m_hDC, *rgn, *brush); }
    BOOL FrameRgn(CRgn* rgn, CBrush* brush, int w, int h) { return ::FrameRgn(m_hDC, *rgn, *brush, w, h); }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    BOOL DrawIcon(POINT p, HICON icon) { return DrawIcon(p.x, p.y, icon); }
    BOOL DrawIconEx(int x, int y, HICON icon, int w, int h, UINT flags = DI_NORMAL)
    {
        return ::DrawIconEx(m_hDC, x, y, icon, w, h, 0, nullptr, flags);
    }
    BOOL DrawFrameControl(LPRECT r, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, r, type, state); }
    // Moves an inverted drag frame: erases the one drawn at last (if any) and draws rect (if
    // any) with borders of size; the default brush is a half-tone pattern.
    void DrawDragRect(LPCRECT rect, SIZE size, LPCRECT last, SIZE lastSize, CBrush* brush = nullptr,
                      CBrush* lastBrush = nullptr);

    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
    // src may be null for raster operations that read no source, such as PATCOPY or BLACKNESS.
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xSrc, ySrc, rop);
    }
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop)
    {
        return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xSrc, ySrc, wSrc, hSrc, rop);
    }
    // Pixels of the colour key are left out of the copy. Unlike BitBlt, src must not be null.
    BOOL TransparentBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc, UINT key);

    // A count of -1 means the text ends with a NUL. With DT_CALCRECT nothing is drawn and r is
    // resized to fit.
    int DrawText(LPCSTR text, int count, LPRECT r, UINT format)
    {
        return ::DrawTextA(m_hDC, text, count, r, format);
    }
    int DrawText(LPCSTR text, LPRECT r, UINT format) { return DrawText(text, -1, r, format); }
    BOOL TextOut(int x, int y, LPCSTR text, int count) { return ::TextOutA(m_hDC, x, y, text, count); }
    BOOL TextOut(int x, int y, LPCSTR text);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, LPCSTR text, UINT count, const INT* dx = nullptr)
    {
        return ::ExtTextOutA(m_hDC, x, y, options, r, text, count, dx);
    }
    // Measures a single line in the selected font, so select the font first; line breaks are not
    // honoured.
    CSize GetTextExtent(LPCSTR text, int count) const;
    CSize GetTextExtent(LPCSTR text) const;
    BOOL GetTextMetrics(TEXTMETRICA* tm) const { return ::GetTextMetricsA(m_hDC, tm); }
    UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }

private:
    // A copy would hold the same handle, and both destructors would then free it.
    CDC(const CDC&) = delete;
    void InvertFrame(LPCRECT rect, SIZE size, HBRUSH brush);
};

// The paint context of a window between BeginPaint and EndPaint.
class CPaintDC : public CDC {
public:
    // For use while handling WM_PAINT; wnd must not be null.
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    // Filled by BeginPaint, with the area to repaint in rcPaint, and handed back to EndPaint, so
    // leave it unchanged.
    PAINTSTRUCT m_ps;

private:
    HWND m_hWnd;
};

// GetDC/ReleaseDC of a window's client area (null: the screen).
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    // Kept because ReleaseDC needs the same window that GetDC was given.
    HWND m_hWnd;
};

// GetWindowDC/ReleaseDC: the whole window, frame included (null: the screen).
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

private:
    HWND m_hWnd;
};
