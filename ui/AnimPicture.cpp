// The animated picture control: loading, the still picture, and starting and stopping the
// drawing thread of an animation.
#include "AnimPicture.h"

// Loads a picture from a file or a memory block, shows it in a static control and runs a thread
// for GIFs with several frames. Loading first unloads the old picture, then decodes either one
// still picture or a list of pending frames, and PrepareSurface hands the frames to a new
// GifAnimation. Draw must follow a successful load: it renders the still or starts the worker, and
// OnPaint paints from the animation in both cases. Every teardown goes through Stop, so the worker
// is dealt with before the surfaces are released.
BEGIN_MESSAGE_MAP(CAnimPicture, CStatic)
    ON_WM_DESTROY()
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
const COLORREF kWhite = RGB(255, 255, 255);
}

CAnimPicture::CAnimPicture() : m_clrBackground(kWhite)
{
}

CAnimPicture::~CAnimPicture()
{
    UnLoad();
}

// The old picture survives a file that cannot be opened or read in full, because unloading only
// starts in LoadFromMemory.
BOOL CAnimPicture::Load(LPCSTR path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    BOOL loaded = FALSE;
    // GetFileSize splits the size in two: a file of 4 GiB + 10 bytes gives size 10 and high 1, so
    // without the test of high only its first 10 bytes would be loaded.
    HGLOBAL memory = (size != INVALID_FILE_SIZE && high == 0 && size > 0) ? GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
    if (memory) {
        void* buffer = GlobalLock(memory);
        DWORD read = 0;
        BOOL whole = buffer && ReadFile(file, buffer, size, &read, nullptr) && read == size;
        if (buffer)
            GlobalUnlock(memory);
        if (whole)
            loaded = LoadFromMemory(memory, size);
        GlobalFree(memory);
    }
    CloseHandle(file);
    return loaded;
}

BOOL CAnimPicture::LoadFromMemory(HGLOBAL memory, DWORD size)
{
    UnLoad();
    const unsigned char* data = static_cast<const unsigned char*>(GlobalLock(memory));
    if (!data)
        return FALSE;
    BOOL loaded = GifReader::IsGif(data, size) ? LoadGif(data, size, memory) : LoadStill(memory, size);
    GlobalUnlock(memory);
    if (!loaded || !PrepareSurface(m_nPictureWidth, m_nPictureHeight)) {
        UnLoad();
        return FALSE;
    }
    return TRUE;
}

BOOL CAnimPicture::LoadStill(HGLOBAL memory, DWORD size)
{
    m_pPicture = LoadPictureFromMemory(memory, size, false);
    if (!m_pPicture)
        return FALSE;
    SIZE pixels = PictureSizeInPixels(m_pPicture);
    m_nPictureWidth = pixels.cx;
    m_nPictureHeight = pixels.cy;
    return TRUE;
}

BOOL CAnimPicture::LoadGif(const unsigned char* data, DWORD size, HGLOBAL memory)
{
    m_bIsGif = TRUE;
    GifReader reader(data, size);
    if (!reader.ReadHeader())
        return FALSE;
    m_clrBackground = reader.BackgroundColor(kWhite);
    m_nPictureWidth = reader.ScreenWidth();
    m_nPictureHeight = reader.ScreenHeight();
    int frames = reader.CountFrames();
    if (frames == 0)
        return FALSE;
    // A single frame is kept as m_pPicture, which sends Draw down the still path without a thread.
    if (frames == 1) {
        m_pPicture = LoadPictureFromMemory(memory, size, false);
        return m_pPicture != nullptr;
    }
    m_pendingFrames = LoadGifFrames(reader);
    return !m_pendingFrames.empty();
}

BOOL CAnimPicture::PrepareSurface(int width, int height)
{
    m_pAnimation = GifAnimation::Create(width, height);
    if (!m_pAnimation)
        return FALSE;
    for (const GifFrame& frame : m_pendingFrames)
        m_pAnimation->AddFrame(frame);
    // Cleared without a Release, unlike in UnLoad, which releases only frames that never reached
    // an animation.
    m_pendingFrames.clear();
    if (m_pFrameWait)
        m_pAnimation->SetFrameWait(m_pFrameWait);
    m_pAnimation->SetTarget(m_hWnd);
    if (m_hWnd)
        SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_clrBackground = m_pAnimation->Background();
    m_bIsLoaded = TRUE;
    return TRUE;
}

// TRUE only when a still was rendered; FALSE also comes back when an animation was started or is
// already running.
BOOL CAnimPicture::Draw()
{
    if (!m_bIsLoaded)
        return FALSE;
    if (m_pAnimation->FrameCount() > 1) {
        // A second thread would draw over the first and could never be stopped.
        if (!m_worker.IsRunning())
            m_worker.Start(m_pAnimation);
        return FALSE;
    }
    if (!m_pPicture || !m_pAnimation->RenderStill(m_pPicture))
        return FALSE;
    Invalidate(FALSE);
    return TRUE;
}

void CAnimPicture::Stop()
{
    if (!m_pAnimation || m_worker.Stop(m_nStopWaitMs))
        return;
    // Still drawing: the thread keeps the surfaces and frees them when it ends.
    m_pAnimation->SetTarget(nullptr);
    m_pAnimation->Release();
    m_pAnimation = nullptr;
    // The nested Stop in UnLoad returns at once, since m_pAnimation is already null. After a stop
    // in time the picture stays loaded and Draw can start it again.
    UnLoad();
}

void CAnimPicture::UnLoad()
{
    Stop();
    if (m_pPicture)
        m_pPicture->Release();
    if (m_pAnimation) {
        m_pAnimation->SetTarget(nullptr);
        m_pAnimation->Release();
    }
    for (GifFrame& frame : m_pendingFrames)
        frame.picture->Release();
    m_pendingFrames.clear();
    ResetMembers();
}

// Releases nothing, so owned pointers must be released first.
void CAnimPicture::ResetMembers()
{
    m_nPictureWidth = m_nPictureHeight = 0;
    m_clrBackground = kWhite;
    m_bIsGif = FALSE;
    m_bIsLoaded = FALSE;
    m_pPicture = nullptr;
    m_pAnimation = nullptr;
}

void CAnimPicture::OnPaint()
{
    CPaintDC dc(this);
    if (m_pAnimation)
        m_pAnimation->Paint(dc, 0, 0);
}

void CAnimPicture::OnDestroy()
{
    Stop();
    Default();
}
