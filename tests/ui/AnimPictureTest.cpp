// The animated picture control: what it loads, when it plays, and how it stops.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AnimPicture.h"
#include "FrameWaits.h"
#include "GifBuilder.h"
#include "TestHost.h"

namespace {

// Drives a real CAnimPicture child window on the shared test host, feeding it GIF and bitmap files
// built in memory or loaded from the program folder. Substitute frame waits hold the play thread
// at a known frame, so the tests can read pixels and states without depending on timing.
// GifAnimation::LiveCount shows whether an animation's surfaces were given up. A wait object is
// local to its test while TearDown runs after the body, so each test that starts playback ends it
// before returning.
const std::vector<uint32_t> kPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

HGLOBAL ToGlobal(const std::vector<unsigned char>& bytes)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    return memory;
}

// A 24-bit bitmap file of width x height in one colour.
std::vector<unsigned char> BitmapFile(int width, int height)
{
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 7 needs 21 bytes and takes 24.
    int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + stride * height;
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    // Fills the whole file with 0x80 first, which leaves mid-grey pixels once the headers are
    // copied over the start.
    std::vector<unsigned char> out(file.bfSize, 0x80);
    std::memcpy(out.data(), &file, sizeof(file));
    std::memcpy(out.data() + sizeof(file), &info, sizeof(info));
    return out;
}

// The first frame fills the 6 x 4 screen with colour 0, red; the second puts colour 1, green, on
// columns and rows 1 to 2 only. So (1, 1) turns green while (4, 3) stays red.
GifBuilder::Bytes TwoFrames(int delay = 10)
{
    return GifBuilder(6, 4, kPalette).Control(delay, 1).Image(0, 0, 6, 4, 0).Control(delay, 2).Image(1, 1, 2, 2, 1).Build();
}

class AnimPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        // The 100 x 80 window differs from every picture loaded here, so a resize, or the lack of
        // one, is visible.
        ASSERT_TRUE(m_picture.Create("", WS_CHILD | WS_VISIBLE, CRect(5, 5, 105, 85), &m_host, 1169));
    }
    void TearDown() override
    {
        // The window goes before COM is shut down. This also runs after a failed ASSERT, which
        // keeps the two COM calls paired.
        m_picture.DestroyWindow();
        CoUninitialize();
    }

    BOOL LoadBytes(const std::vector<unsigned char>& bytes)
    {
        HGLOBAL memory = ToGlobal(bytes);
        BOOL loaded = m_picture.LoadFromMemory(memory, static_cast<DWORD>(bytes.size()));
        // Freed at once, whether or not the load worked, so the control must not need the block
        // for later drawing.
        GlobalFree(memory);
        return loaded;
    }

    // What the control shows on the screen at (x, y), once its paint messages have run.
    COLORREF Shown(int x, int y)
    {
        TestHost::Pump();
        m_picture.UpdateWindow();
        // A client-area DC, so x and y count from the control's own corner.
        HDC dc = ::GetDC(m_picture.m_hWnd);
        COLORREF colour = ::GetPixel(dc, x, y);
        ::ReleaseDC(m_picture.m_hWnd, dc);
        return colour;
    }

    // The control is created without a border, so its window rectangle can be compared directly
    // with the picture size.
    CSize WindowSize()
    {
        CRect r;
        m_picture.GetWindowRect(&r);
        return r.Size();
    }

    TestHost& m_host = TestHost::Shared();
    CAnimPicture m_picture;
};

} // namespace

TEST_F(AnimPictureTest, EveryAnimationOfTheProgramFolderPlays)
{
    struct Case { const char* file; int width, height; };
    const Case cases[] = {{"gif\\process.gif", 32, 32}, {"gif\\zychat.gif", 32, 32}, {"gif\\sendsms.gif", 48, 48},
                          {"gif\\netphone.gif", 48, 48}, {"gif\\PhoneNormal.gif", 40, 40},
                          {"gif\\PhoneRing.gif", 40, 40}, {"gif\\PhoneHoldOn.gif", 40, 40}};
    // One control loads all the files in turn, so each load after the first also replaces an
    // animation.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(m_picture.Load(c.file));
        EXPECT_TRUE(m_picture.IsGif());
        EXPECT_GE(m_picture.GetFrameCount(), 2u);
        EXPECT_EQ(CSize(c.width, c.height), WindowSize());
        EXPECT_EQ(GetSysColor(COLOR_BTNFACE), m_picture.GetBkColor());
    }
}

TEST_F(AnimPictureTest, OneFrameGifIsDrawnStillWithoutAThread)
{
    ASSERT_TRUE(LoadBytes(GifBuilder(9, 7, kPalette).Control(10, 0).Image(2, 2, 3, 3, 1).Build()));
    EXPECT_EQ(0u, m_picture.GetFrameCount());
    EXPECT_EQ(CSize(9, 7), WindowSize()); // the logical screen, not the image
    // Draw returns TRUE when the picture is finished within the call; for an animation handed to
    // the thread, and for an empty control, it returns FALSE.
    EXPECT_TRUE(m_picture.Draw());
    EXPECT_FALSE(m_picture.IsPlaying());
    // The image covers columns and rows 2 to 4, so (3, 3) is its centre.
    EXPECT_EQ(RGB(0, 255, 0), Shown(3, 3));
}

TEST_F(AnimPictureTest, BitmapIsShownStillAtItsOwnSize)
{
    ASSERT_TRUE(LoadBytes(BitmapFile(7, 5)));
    EXPECT_FALSE(m_picture.IsGif());
    EXPECT_EQ(CSize(7, 5), WindowSize());
    EXPECT_TRUE(m_picture.Draw());
    EXPECT_FALSE(m_picture.IsPlaying());
}

TEST_F(AnimPictureTest, WhatCannotBeLoadedLeavesTheControlEmptyAndItsSize)
{
    const CSize before = WindowSize();
    auto whole = TwoFrames();
    // For the second case, signature, screen descriptor and four colours take 6 + 7 + 12 = 25
    // bytes, so 30 bytes end before any image data.
    const std::vector<std::vector<unsigned char>> cases = {
        {'G', 'I', 'F', '8', '9', 'a'},                                  // header cut off
        GifBuilder::Bytes(whole.begin(), whole.begin() + 30),           // no whole frame
        GifBuilder(4, 4, kPalette).Build(),                              // no frame at all
        {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', 0, 1, 2, 3},  // nothing the loader knows
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_FALSE(LoadBytes(cases[i])) << i;
        EXPECT_FALSE(m_picture.IsLoaded());
        EXPECT_FALSE(m_picture.Draw());
        EXPECT_EQ(before, WindowSize());
        EXPECT_EQ(RGB(255, 255, 255), m_picture.GetBkColor());
    }
    EXPECT_FALSE(m_picture.Load("gif\\no such file.gif"));
}

TEST_F(AnimPictureTest, AnimationPlaysOnItsThreadUntilStopped)
{
    // Holds the thread at its second delay, when both frames are drawn and the picture no longer
    // changes.
    RecordingWait first(2);
    m_picture.SetFrameWait(&first);
    ASSERT_TRUE(LoadBytes(TwoFrames(25)));
    EXPECT_EQ(2u, m_picture.GetFrameCount());
    EXPECT_FALSE(m_picture.Draw());
    EXPECT_TRUE(m_picture.IsPlaying());
    EXPECT_FALSE(m_picture.Draw()); // no second thread
    ASSERT_TRUE(first.WaitUntilReached());
    // Held in the second frame's delay: green over red, as the thread drew it.
    EXPECT_EQ(RGB(0, 255, 0), Shown(1, 1));
    EXPECT_EQ(RGB(255, 0, 0), Shown(4, 3));
    m_picture.Stop();

    RecordingWait wait(3);
    m_picture.SetFrameWait(&wait);
    ASSERT_TRUE(LoadBytes(TwoFrames(25)));
    m_picture.Draw();
    ASSERT_TRUE(wait.WaitUntilReached());
    // GIF delays are in hundredths of a second, so 25 becomes 250 ms. With two frames, the third
    // delay also shows that playing starts over.
    EXPECT_EQ((std::vector<DWORD>{250, 250, 250}), wait.Delays());
    m_picture.Stop();
    EXPECT_FALSE(m_picture.IsPlaying());
    // Stop ends only the playing; the picture stays loaded, unlike after UnLoad.
    EXPECT_TRUE(m_picture.IsLoaded());
}

TEST_F(AnimPictureTest, LoadingAnotherAnimationStopsThePreviousThread)
{
    // Later counts are compared with this one, so animations alive elsewhere in the process do not
    // matter.
    const LONG before = GifAnimation::LiveCount();
    RecordingWait wait(1);
    m_picture.SetFrameWait(&wait);
    ASSERT_TRUE(m_picture.Load("gif\\PhoneNormal.gif"));
    m_picture.Draw();
    ASSERT_TRUE(wait.WaitUntilReached());
    // Loads while the first thread is still held in its wait, so the load itself has to end that
    // thread.
    ASSERT_TRUE(m_picture.Load("gif\\PhoneRing.gif"));
    EXPECT_FALSE(m_picture.IsPlaying());
    EXPECT_EQ(before + 1, GifAnimation::LiveCount()); // the first animation is gone
    m_picture.Draw();
    EXPECT_TRUE(m_picture.IsPlaying());
    m_picture.UnLoad();
    EXPECT_EQ(before, GifAnimation::LiveCount());
}

TEST_F(AnimPictureTest, ThreadThatDoesNotStopInTimeKeepsItsSurfaces)
{
    const LONG before = GifAnimation::LiveCount();
    StuckWait stuck;
    m_picture.SetFrameWait(&stuck);
    // With no time allowed for stopping, UnLoad gives up on the stuck thread at once.
    m_picture.SetStopWait(0);
    ASSERT_TRUE(LoadBytes(TwoFrames()));
    m_picture.Draw();
    // The thread must be inside the wait before UnLoad, or it might still end in time and the case
    // would not arise.
    ASSERT_TRUE(stuck.WaitUntilEntered());
    m_picture.UnLoad();
    EXPECT_FALSE(m_picture.IsLoaded());
    EXPECT_FALSE(m_picture.IsPlaying());
    EXPECT_EQ(before + 1, GifAnimation::LiveCount()); // still the thread's
    m_picture.SendMessage(WM_PAINT);                  // paints nothing, touches nothing freed

    stuck.Release();
    // The released thread cleans up by itself, so the count is polled for up to 500 x 10 ms, about
    // 5 seconds; the wait object must live until then.
    for (int i = 0; i < 500 && GifAnimation::LiveCount() != before; ++i)
        Sleep(10);
    EXPECT_EQ(before, GifAnimation::LiveCount());
}

TEST_F(AnimPictureTest, DestroyingTheWindowStopsTheAnimation)
{
    RecordingWait wait(1);
    m_picture.SetFrameWait(&wait);
    ASSERT_TRUE(LoadBytes(TwoFrames()));
    m_picture.Draw();
    ASSERT_TRUE(wait.WaitUntilReached());
    // No Stop or UnLoad comes first: destroying the window has to end the thread by itself.
    m_picture.DestroyWindow();
    EXPECT_FALSE(m_picture.IsPlaying());
}
