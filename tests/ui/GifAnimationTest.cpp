// Frames loaded with the system's picture loader, composed by their disposals, and the
// drawing thread's delays and stop.
#include <gtest/gtest.h>

#include <vector>

#include "FrameWaits.h"
#include "GifAnimation.h"
#include "GifBuilder.h"

namespace {

// Crafted GIFs built in memory go through GifReader and LoadGifFrames into a GifAnimation, and the
// tests compare the composed surface pixel by pixel. Some tests play the drawing loop by hand,
// calling RenderFrame, ApplyDisposal and NextFrame in that order for each frame. The others let a
// CStoppableWorker run the animation and use a wait object to hold its thread at a known frame, so
// the surface can be read while nothing draws. The fixture keeps one reference to the animation
// and gives it back after each test.
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
// Palette indices of the crafted GIFs.
enum { RED, GREEN, BLUE, CLEAR };
// Entries are 0xRRGGBB, while a COLORREF keeps red in its low byte, so the k colours above cannot
// be used here. The order must match the enum.
const std::vector<uint32_t> kPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080};

class GifAnimationTest : public ::testing::Test {
protected:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override
    {
        // Must come before CoUninitialize, since the frames hold COM pictures. The pointer is null
        // when a test has already given up the reference.
        if (m_animation)
            m_animation->Release();
        CoUninitialize();
    }

    // The fixture keeps the reference, so callers must not release the result. Call it once per
    // test: a second call would overwrite the pointer without releasing the first animation.
    GifAnimation* Load(const GifBuilder::Bytes& gif)
    {
        GifReader reader(gif.data(), gif.size());
        EXPECT_TRUE(reader.ReadHeader());
        m_animation = GifAnimation::Create(reader.ScreenWidth(), reader.ScreenHeight());
        EXPECT_NE(nullptr, m_animation);
        for (const GifFrame& frame : LoadGifFrames(reader))
            m_animation->AddFrame(frame);
        return m_animation;
    }

    // Expects colour inside the rectangle and other outside it.
    void ExpectArea(const RECT& area, COLORREF inside, COLORREF outside)
    {
        for (int y = 0; y < m_animation->Height(); ++y)
            for (int x = 0; x < m_animation->Width(); ++x) {
                POINT p = {x, y};
                // PtInRect leaves out the right and bottom edges: {2, 1, 5, 5} covers x 2 to 4 and
                // y 1 to 4, the green frame's 3 x 4 pixels. An empty rectangle holds no point, so
                // the whole surface must then have the outside colour.
                COLORREF want = PtInRect(&area, p) ? inside : outside;
                ASSERT_EQ(want, m_animation->PixelAt(x, y)) << x << "," << y;
            }
    }

    GifAnimation* m_animation = nullptr;
};

// Full red frame, a green frame disposed to the background, a blue frame disposed to what
// was under it, and a last frame that only partly covers the screen.
GifBuilder::Bytes Disposals()
{
    // Blue covers x 4 to 7 and y 2 to 4, so it shares column 4 with green and lies on plain red
    // elsewhere. That overlap lets a test tell restored background from restored red.
    return GifBuilder(8, 6, kPalette)
        .Control(10, 1).Image(0, 0, 8, 6, RED)
        .Control(10, 2).Image(2, 1, 3, 4, GREEN)
        .Control(10, 3).Image(4, 2, 4, 3, BLUE)
        .Control(10, 1).Image(0, 0, 2, 2, GREEN)
        .Build();
}

} // namespace

TEST_F(GifAnimationTest, LoadsEveryFrameAsItsOwnPicture)
{
    Load(Disposals());
    ASSERT_EQ(4u, m_animation->FrameCount());
    EXPECT_EQ(2, m_animation->Frame(1).disposal);
    EXPECT_EQ(4, m_animation->Frame(2).left);
    EXPECT_EQ(4, m_animation->Frame(2).width);
    // The picture has the size of the frame's own rectangle, not of the 8 x 6 screen.
    SIZE size = PictureSizeInPixels(m_animation->Frame(1).picture);
    EXPECT_EQ(3, size.cx);
    EXPECT_EQ(4, size.cy);
}

TEST_F(GifAnimationTest, NewSurfaceIsMenuColouredWithButtonFaceBackground)
{
    Load(Disposals());
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), m_animation->Background());
    ExpectArea(RECT{0, 0, 0, 0}, 0, GetSysColor(COLOR_MENU));
}

TEST_F(GifAnimationTest, ComposesFramesByDisposalAndClearsAtWrapAround)
{
    Load(Disposals());
    ASSERT_EQ(4u, m_animation->FrameCount());
    const COLORREF face = m_animation->Background();

    ASSERT_TRUE(m_animation->RenderFrame(0));
    ExpectArea(RECT{0, 0, 8, 6}, kRed, 0);
    m_animation->ApplyDisposal(0); // 1: left as it is
    m_animation->NextFrame();

    ASSERT_TRUE(m_animation->RenderFrame(1));
    ExpectArea(RECT{2, 1, 5, 5}, kGreen, kRed);
    m_animation->ApplyDisposal(1); // 2: its rectangle becomes the background
    ExpectArea(RECT{2, 1, 5, 5}, face, kRed);
    m_animation->NextFrame();

    ASSERT_TRUE(m_animation->RenderFrame(2));
    EXPECT_EQ(kBlue, m_animation->PixelAt(4, 2));
    EXPECT_EQ(kBlue, m_animation->PixelAt(7, 4));
    EXPECT_EQ(face, m_animation->PixelAt(3, 3));
    m_animation->ApplyDisposal(2); // 3: what was under it comes back
    // Column 4 had already been cleared by frame 1's disposal, so the restore brings back the
    // background there and red in the columns beyond.
    EXPECT_EQ(face, m_animation->PixelAt(4, 2));
    EXPECT_EQ(kRed, m_animation->PixelAt(5, 2));
    EXPECT_EQ(kRed, m_animation->PixelAt(7, 4));
    m_animation->NextFrame();

    ASSERT_TRUE(m_animation->RenderFrame(3));
    EXPECT_EQ(kGreen, m_animation->PixelAt(0, 0));
    EXPECT_EQ(kRed, m_animation->PixelAt(7, 5));
    // Disposal 1 leaves the picture alone, so the clearing checked below comes from NextFrame
    // wrapping round.
    m_animation->ApplyDisposal(3);
    m_animation->NextFrame(); // past the last frame: everything to the background
    EXPECT_EQ(0u, m_animation->CurrentFrame());
    ExpectArea(RECT{0, 0, 0, 0}, 0, face);
}

TEST_F(GifAnimationTest, TransparentPixelsLeaveWhatIsBelow)
{
    GifBuilder::Bytes pixels = {CLEAR, BLUE, BLUE, CLEAR};
    auto gif = GifBuilder(2, 2, kPalette)
                   .Control(10, 1).Image(0, 0, 2, 2, RED)
                   .Control(10, 1, CLEAR).Image(0, 0, 2, 2, pixels)
                   .Build();
    Load(gif);
    ASSERT_EQ(2u, m_animation->FrameCount());
    m_animation->RenderFrame(0);
    m_animation->RenderFrame(1);
    EXPECT_EQ(kRed, m_animation->PixelAt(0, 0));
    EXPECT_EQ(kBlue, m_animation->PixelAt(1, 0));
    EXPECT_EQ(kBlue, m_animation->PixelAt(0, 1));
    EXPECT_EQ(kRed, m_animation->PixelAt(1, 1));
}

TEST_F(GifAnimationTest, DisposalThreeWithNothingSavedChangesNothing)
{
    Load(Disposals());
    m_animation->RenderFrame(0);
    // Frame 2 asks for disposal 3 but was never rendered, so there is no saved area to put back.
    m_animation->ApplyDisposal(2);
    ExpectArea(RECT{0, 0, 8, 6}, kRed, 0);
}

TEST_F(GifAnimationTest, ThreadWaitsEachFramesDelay)
{
    auto gif = GifBuilder(4, 4, kPalette)
                   .Control(0, 1).Image(0, 0, 4, 4, RED)
                   .Control(4, 1).Image(0, 0, 4, 4, GREEN)
                   .Control(50, 1).Image(0, 0, 4, 4, BLUE)
                   .Image(0, 0, 2, 2, GREEN) // no control extension
                   .Control(7, 1).Image(0, 0, 4, 4, RED)
                   .Build();
    Load(gif);
    ASSERT_EQ(5u, m_animation->FrameCount());
    // The first five waits return at once, so the test does not sit through the delays; the sixth
    // holds the thread.
    RecordingWait wait(6);
    m_animation->SetFrameWait(&wait);
    CStoppableWorker worker;
    ASSERT_TRUE(worker.Start(m_animation));
    ASSERT_TRUE(wait.WaitUntilReached());
    // Delays are in hundredths of a second: 50 gives 500 ms and 7 gives 70 ms, while 0, 4 and a
    // missing control extension all give 100 ms. The sixth entry is the first frame's delay again.
    EXPECT_EQ((std::vector<DWORD>{100, 100, 500, 100, 70, 100}), wait.Delays());
    // Held in the sixth wait: the first frame again, drawn after the wrap-around.
    EXPECT_EQ(0u, m_animation->CurrentFrame());
    EXPECT_EQ(kRed, m_animation->PixelAt(3, 3));

    EXPECT_TRUE(worker.Stop(5000));
}

TEST_F(GifAnimationTest, StoppedThreadResumesAtItsFrame)
{
    auto gif = GifBuilder(4, 4, kPalette)
                   .Control(10, 1).Image(0, 0, 4, 4, RED)
                   .Control(20, 1).Image(0, 0, 4, 4, GREEN)
                   .Control(30, 1).Image(0, 0, 4, 4, BLUE)
                   .Build();
    Load(gif);
    RecordingWait first(2);
    m_animation->SetFrameWait(&first);
    CStoppableWorker worker;
    ASSERT_TRUE(worker.Start(m_animation));
    ASSERT_TRUE(first.WaitUntilReached());
    ASSERT_TRUE(worker.Stop(5000));
    EXPECT_EQ(1u, m_animation->CurrentFrame()); // stopped in the second frame's delay

    // The wait is swapped only while no thread runs. Holding at the first wait shows which frame
    // the new thread starts with: 200 ms belongs to frame 1, so it was not skipped.
    RecordingWait second(1);
    m_animation->SetFrameWait(&second);
    ASSERT_TRUE(worker.Start(m_animation));
    ASSERT_TRUE(second.WaitUntilReached());
    EXPECT_EQ(std::vector<DWORD>{200}, second.Delays());
    ASSERT_TRUE(worker.Stop(5000));
}

TEST_F(GifAnimationTest, ThreadThatOutlivesItsOwnerKeepsTheSurfaces)
{
    Load(Disposals());
    LONG before = GifAnimation::LiveCount();
    StuckWait stuck;
    m_animation->SetFrameWait(&stuck);
    CStoppableWorker worker;
    ASSERT_TRUE(worker.Start(m_animation));
    ASSERT_TRUE(stuck.WaitUntilEntered());
    // StuckWait ignores the stop event, so a stop with no time allowed must report that the thread
    // is still running.
    EXPECT_FALSE(worker.Stop(0));
    m_animation->SetTarget(nullptr);
    m_animation->Release(); // the owner lets go while the thread still runs
    // Keeps TearDown from releasing the same reference again.
    m_animation = nullptr;
    // The count was taken with this animation alive; it stays the same because the running thread
    // holds a reference of its own.
    EXPECT_EQ(before, GifAnimation::LiveCount());

    stuck.Release();
    // Allows about five seconds for the thread to finish and drop the last reference.
    for (int i = 0; i < 500 && GifAnimation::LiveCount() != before - 1; ++i)
        Sleep(10);
    EXPECT_EQ(before - 1, GifAnimation::LiveCount());
}

TEST_F(GifAnimationTest, FramesThatDoNotLoadAreLeftOut)
{
    // The middle frame's LZW code size (13) is beyond what any decoder accepts.
    GifBuilder builder(4, 4, kPalette);
    builder.Control(10, 1).Image(0, 0, 4, 4, RED);
    builder.Control(10, 1).Raw({0x2C, 0, 0, 0, 0, 4, 0, 4, 0, 0, 13, 1, 0xFF, 0});
    builder.Control(10, 1).Image(0, 0, 4, 4, BLUE);
    auto gif = builder.Build();
    GifReader reader(gif.data(), gif.size());
    ASSERT_TRUE(reader.ReadHeader());
    // The reader still counts the bad frame, so it is the loading step that drops it.
    ASSERT_EQ(3, reader.CountFrames());
    std::vector<GifFrame> frames = LoadGifFrames(reader);
    EXPECT_EQ(2u, frames.size());
    // No animation takes over these frames, so the test releases their pictures itself, before
    // TearDown closes COM.
    for (GifFrame& frame : frames)
        frame.picture->Release();
}
