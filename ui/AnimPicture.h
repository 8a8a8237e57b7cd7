// CAnimPicture: a static control that shows a picture file and plays animated GIF files, each
// frame drawn by a thread of its own with the frame's delay and disposal.
#pragma once
#include "framework.h"

#include "GifAnimation.h"

class CAnimPicture : public CStatic {
public:
    enum { STOP_WAIT_MS = 5000 };

    CAnimPicture();
    ~CAnimPicture() override;

    BOOL Load(LPCSTR path);
    BOOL LoadFromMemory(HGLOBAL memory, DWORD size);
    // Nonzero when a still picture was drawn; an animation starts its thread and answers 0.
    BOOL Draw();
    void UnLoad();
    void Stop();

    BOOL IsLoaded() const { return m_bIsLoaded; }
    BOOL IsPlaying() const { return m_worker.IsRunning(); }
    BOOL IsGif() const { return m_bIsGif; }
    size_t GetFrameCount() const { return m_pAnimation ? m_pAnimation->FrameCount() : 0; }
    SIZE GetSize() const { return SIZE{m_nPictureWidth, m_nPictureHeight}; }
    COLORREF GetBkColor() const { return m_clrBackground; }

    // Seams for tests: how the thread waits out a frame, and how long Stop waits for it.
    void SetFrameWait(IFrameWait* wait) { m_pFrameWait = wait; }
    void SetStopWait(DWORD ms) { m_nStopWaitMs = ms; }

protected:
    void OnDestroy();
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    BOOL LoadGif(const unsigned char* data, DWORD size, HGLOBAL memory);
    BOOL LoadStill(HGLOBAL memory, DWORD size);
    BOOL PrepareSurface(int width, int height);
    void ResetMembers();

    int m_nPictureWidth = 0, m_nPictureHeight = 0;
    COLORREF m_clrBackground;
    BOOL m_bIsGif = FALSE;
    BOOL m_bIsLoaded = FALSE;
    CStoppableWorker m_worker;
    IPicture* m_pPicture = nullptr;     // a still picture
    GifAnimation* m_pAnimation = nullptr; // the surface, and the frames of an animation
    std::vector<GifFrame> m_pendingFrames;
    IFrameWait* m_pFrameWait = nullptr;
    DWORD m_nStopWaitMs = STOP_WAIT_MS;
};
