// The frames and off-screen picture of a loaded animation, and the thread that plays them.
// The object is the drawing thread's worker state, shared by the control and the thread, so
// that a thread that outlives its stop wait never draws on freed surfaces.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <vector>

#include "GifReader.h"
#include "StoppableWorker.h"

struct GifFrame : GifFrameInfo {
    IPicture* picture = nullptr; // one reference held
};

// Waits out a frame's delay, returning early when the stop event is set. Tests replace it.
class IFrameWait {
public:
    virtual ~IFrameWait() = default;
    virtual void Wait(HANDLE stopEvent, DWORD ms) = 0;
};

// Loads a picture (GIF, BMP, JPEG, icon, metafile) from memory with the system's loader.
// The stream frees memory on release when ownMemory is true, also when the load fails.
IPicture* LoadPictureFromMemory(HGLOBAL memory, DWORD size, bool ownMemory);
// The picture's size in screen pixels.
SIZE PictureSizeInPixels(IPicture* picture);
// Splits every frame from the reader's first block on and loads it; frames that do not load
// are left out. The caller owns the pictures of the frames it gets.
std::vector<GifFrame> LoadGifFrames(GifReader& reader);

class GifAnimation : public CWorkerState {
public:
    // A surface of width x height filled with COLOR_MENU, background COLOR_BTNFACE, no
    // frames; nullptr when the surface cannot be made. The caller holds the one reference;
    // a CStoppableWorker started on the object plays the frames until it is stopped.
    static GifAnimation* Create(int width, int height);

    void AddFrame(const GifFrame& frame); // takes over the frame's picture reference
    size_t FrameCount() const { return m_frames.size(); }
    const GifFrame& Frame(size_t index) const { return m_frames[index]; }
    size_t CurrentFrame() const { return m_current; }
    COLORREF Background() const { return m_background; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    bool RenderStill(IPicture* picture);
    // One step of the animation each; the drawing thread runs them in turn.
    bool RenderFrame(size_t index);
    void ApplyDisposal(size_t index);
    void NextFrame();

    // The window invalidated after each drawn frame; nullptr once the control lets go.
    void SetTarget(HWND window);
    void SetFrameWait(IFrameWait* wait) { m_wait = wait; }

    void Paint(HDC dc, int x, int y);
    COLORREF PixelAt(int x, int y);

    static LONG LiveCount(); // objects not yet freed

private:
    GifAnimation();
    ~GifAnimation() override;
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;

    bool CreateSurface(int width, int height);
    void FillRect(int left, int top, int width, int height, COLORREF colour);
    void SaveUnder(const GifFrame& frame);
    void RestoreSaved();
    void FreeSaved();
    void InvalidateTarget();
    void Run() override;

    CRITICAL_SECTION m_lock;
    int m_width = 0, m_height = 0;
    COLORREF m_background;
    HDC m_dcOffscreen = nullptr;
    HBITMAP m_bmpOffscreen = nullptr, m_bmpOffscreenOld = nullptr;
    HDC m_dcSave = nullptr;
    HBITMAP m_bmpSave = nullptr, m_bmpSaveOld = nullptr;
    int m_saveLeft = 0, m_saveTop = 0, m_saveWidth = 0, m_saveHeight = 0;
    std::vector<GifFrame> m_frames;
    size_t m_current = 0;
    HWND m_target = nullptr;
    IFrameWait* m_wait = nullptr;
};
