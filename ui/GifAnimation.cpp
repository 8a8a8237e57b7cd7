// Frame loading, composition by disposal and the drawing thread of an animation.
#include "GifAnimation.h"

#include <cstring>

namespace {

// Plays an animation by composing its frames one over another on an off-screen bitmap, which Paint
// copies to a window. LoadGifFrames turns the one-frame GIFs from the reader into OLE pictures,
// and AddFrame takes such frames in before the drawing thread starts. Run then repeats one cycle:
// draw a frame, invalidate the target, wait out the delay, apply the disposal, step on. m_lock
// guards the surface, the saved area and the target window; m_frames and m_current are also read
// outside it.
volatile LONG g_liveAnimations = 0;

class SystemFrameWait : public IFrameWait {
public:
    void Wait(HANDLE stopEvent, DWORD ms) override { WaitForSingleObject(stopEvent, ms); }
};
SystemFrameWait g_systemWait;

class Lock {
public:
    explicit Lock(CRITICAL_SECTION& cs) : m_cs(cs) { EnterCriticalSection(&m_cs); }
    ~Lock() { LeaveCriticalSection(&m_cs); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CRITICAL_SECTION& m_cs;
};

HGLOBAL CopyToGlobal(const std::vector<unsigned char>& bytes)
{
    // With GMEM_FIXED the handle is itself the address, so the bytes can be copied in without
    // GlobalLock.
    HGLOBAL memory = GlobalAlloc(GMEM_FIXED, bytes.size());
    if (memory)
        std::memcpy(reinterpret_cast<void*>(memory), bytes.data(), bytes.size());
    return memory;
}

} // namespace

IPicture* LoadPictureFromMemory(HGLOBAL memory, DWORD size, bool ownMemory)
{
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(memory, ownMemory ? TRUE : FALSE, &stream))) {
        // No stream exists yet to free the block, so an owned one is freed here.
        if (ownMemory)
            GlobalFree(memory);
        return nullptr;
    }
    IPicture* picture = nullptr;
    if (FAILED(OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture,
                              reinterpret_cast<void**>(&picture))))
        picture = nullptr;
    stream->Release();
    return picture;
}

SIZE PictureSizeInPixels(IPicture* picture)
{
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    picture->get_Width(&hmWidth);
    picture->get_Height(&hmHeight);
    HDC screen = GetDC(nullptr);
    // HIMETRIC counts 2540 units to the inch: a width of 1270 at 96 dpi gives 1270 * 96 / 2540 =
    // 48 pixels.
    SIZE size = {MulDiv(hmWidth, GetDeviceCaps(screen, LOGPIXELSX), 2540),
                 MulDiv(hmHeight, GetDeviceCaps(screen, LOGPIXELSY), 2540)};
    ReleaseDC(nullptr, screen);
    return size;
}

std::vector<GifFrame> LoadGifFrames(GifReader& reader)
{
    std::vector<GifFrame> frames;
    reader.Rewind();
    GifFrameData data;
    while (reader.GetNextGraphicBlock(data)) {
        HGLOBAL memory = CopyToGlobal(data.gif);
        if (!memory)
            continue;
        GifFrame frame;
        // The block is handed over here, even if loading fails, so neither path below frees it.
        frame.picture = LoadPictureFromMemory(memory, static_cast<DWORD>(data.gif.size()), true);
        if (!frame.picture)
            continue;
        static_cast<GifFrameInfo&>(frame) = data;
        frames.push_back(frame);
    }
    return frames;
}

GifAnimation::GifAnimation() : m_background(GetSysColor(COLOR_BTNFACE))
{
    InitializeCriticalSection(&m_lock);
    m_wait = &g_systemWait;
    InterlockedIncrement(&g_liveAnimations);
}

GifAnimation::~GifAnimation()
{
    for (GifFrame& frame : m_frames)
        frame.picture->Release();
    FreeSaved();
    if (m_dcOffscreen) {
        SelectObject(m_dcOffscreen, m_bmpOffscreenOld);
        DeleteDC(m_dcOffscreen);
    }
    if (m_bmpOffscreen)
        DeleteObject(m_bmpOffscreen);
    DeleteCriticalSection(&m_lock);
    InterlockedDecrement(&g_liveAnimations);
}

LONG GifAnimation::LiveCount()
{
    return InterlockedCompareExchange(&g_liveAnimations, 0, 0);
}

GifAnimation* GifAnimation::Create(int width, int height)
{
    GifAnimation* animation = new GifAnimation;
    if (!animation->StopEvent() || !animation->CreateSurface(width, height)) {
        animation->Release();
        return nullptr;
    }
    return animation;
}

bool GifAnimation::CreateSurface(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    HDC screen = GetDC(nullptr);
    m_dcOffscreen = CreateCompatibleDC(screen);
    // Made from the screen's context: a new memory context holds a monochrome bitmap, and one
    // compatible with it would have no colours.
    m_bmpOffscreen = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    if (!m_dcOffscreen || !m_bmpOffscreen)
        return false;
    m_bmpOffscreenOld = static_cast<HBITMAP>(SelectObject(m_dcOffscreen, m_bmpOffscreen));
    m_width = width;
    m_height = height;
    FillRect(0, 0, width, height, GetSysColor(COLOR_MENU));
    return true;
}

// Takes no lock, and growing the vector can move the frames that RenderFrame refers to, so frames
// must be added before the thread starts.
void GifAnimation::AddFrame(const GifFrame& frame)
{
    m_frames.push_back(frame);
}

void GifAnimation::FillRect(int left, int top, int width, int height, COLORREF colour)
{
    RECT rect = {left, top, left + width, top + height};
    HBRUSH brush = CreateSolidBrush(colour);
    ::FillRect(m_dcOffscreen, &rect, brush);
    DeleteObject(brush);
}

bool GifAnimation::RenderStill(IPicture* picture)
{
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    picture->get_Width(&hmWidth);
    picture->get_Height(&hmHeight);
    Lock lock(m_lock);
    // Picture rows run from the bottom up, hence the source starting at hmHeight with a negative
    // height.
    return SUCCEEDED(picture->Render(m_dcOffscreen, 0, 0, m_width, m_height, 0, hmHeight, hmWidth,
                                     -hmHeight, nullptr));
}

bool GifAnimation::RenderFrame(size_t index)
{
    const GifFrame& frame = m_frames[index];
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    frame.picture->get_Width(&hmWidth);
    frame.picture->get_Height(&hmHeight);
    Lock lock(m_lock);
    // The area must be saved before the frame covers it; ApplyDisposal puts it back later.
    if (frame.disposal == 3)
        SaveUnder(frame);
    return SUCCEEDED(frame.picture->Render(m_dcOffscreen, frame.left, frame.top, frame.width,
                                           frame.height, 0, hmHeight, hmWidth, -hmHeight,
                                           nullptr));
}

// Clears up after a drawn frame: 2 fills its rectangle with the background, 3 restores what
// SaveUnder kept, and other values leave the frame in place for the next to draw over.
void GifAnimation::ApplyDisposal(size_t index)
{
    if (index >= m_frames.size())
        return;
    const GifFrame& frame = m_frames[index];
    Lock lock(m_lock);
    if (frame.disposal == 2)
        FillRect(frame.left, frame.top, frame.width, frame.height, m_background);
    else if (frame.disposal == 3)
        RestoreSaved();
}

// With three frames the index runs 0, 1, 2 and wraps to 0; the surface is cleared at the wrap so
// that nothing of the last frame shows through the first.
void GifAnimation::NextFrame()
{
    if (++m_current < m_frames.size())
        return;
    m_current = 0;
    Lock lock(m_lock);
    FillRect(0, 0, m_width, m_height, m_background);
}

// Call with m_lock held. Keeps one area at a time, dropping an earlier one; for an empty rectangle
// or a failed allocation nothing is kept and RestoreSaved does nothing.
void GifAnimation::SaveUnder(const GifFrame& frame)
{
    FreeSaved();
    if (frame.width <= 0 || frame.height <= 0)
        return;
    m_dcSave = CreateCompatibleDC(m_dcOffscreen);
    m_bmpSave = CreateCompatibleBitmap(m_dcOffscreen, frame.width, frame.height);
    if (!m_dcSave || !m_bmpSave) {
        FreeSaved();
        return;
    }
    m_bmpSaveOld = static_cast<HBITMAP>(SelectObject(m_dcSave, m_bmpSave));
    m_saveLeft = frame.left;
    m_saveTop = frame.top;
    m_saveWidth = frame.width;
    m_saveHeight = frame.height;
    BitBlt(m_dcSave, 0, 0, m_saveWidth, m_saveHeight, m_dcOffscreen, m_saveLeft, m_saveTop, SRCCOPY);
}

void GifAnimation::RestoreSaved()
{
    if (!m_dcSave)
        return;
    BitBlt(m_dcOffscreen, m_saveLeft, m_saveTop, m_saveWidth, m_saveHeight, m_dcSave, 0, 0, SRCCOPY);
    FreeSaved();
}

void GifAnimation::FreeSaved()
{
    if (m_dcSave) {
        if (m_bmpSaveOld)
            SelectObject(m_dcSave, m_bmpSaveOld);
        DeleteDC(m_dcSave);
    }
    if (m_bmpSave)
        DeleteObject(m_bmpSave);
    m_dcSave = nullptr;
    m_bmpSave = m_bmpSaveOld = nullptr;
}

void GifAnimation::SetTarget(HWND window)
{
    Lock lock(m_lock);
    m_target = window;
}

// Holding the lock through the call means that once SetTarget(nullptr) returns, the old window is
// no longer invalidated.
void GifAnimation::InvalidateTarget()
{
    Lock lock(m_lock);
    if (m_target)
        InvalidateRect(m_target, nullptr, FALSE);
}

void GifAnimation::Paint(HDC dc, int x, int y)
{
    Lock lock(m_lock);
    BitBlt(dc, x, y, m_width, m_height, m_dcOffscreen, 0, 0, SRCCOPY);
}

COLORREF GifAnimation::PixelAt(int x, int y)
{
    Lock lock(m_lock);
    return GetPixel(m_dcOffscreen, x, y);
}

// Needs at least one frame, since RenderFrame does not check the index. A stop during the wait
// leaves m_current as it is, so after a restart the first line disposes of the frame still on the
// surface before it is drawn again.
void GifAnimation::Run()
{
    ApplyDisposal(m_current);
    while (!StopRequested()) {
        if (RenderFrame(m_current))
            InvalidateTarget();
        if (StopRequested())
            break;
        m_wait->Wait(StopEvent(), GifFrameDelayMs(m_frames[m_current].delay));
        if (StopRequested())
            break;
        ApplyDisposal(m_current);
        NextFrame();
    }
}
