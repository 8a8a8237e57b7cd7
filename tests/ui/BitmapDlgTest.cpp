// Bitmap-shaped dialogs: size and shape from the bitmap, the drag band, the transparent
// control colours, the fill pages and the shared handlers.
#include <gtest/gtest.h>

#include "BitmapDlg.h"
#include "CorlorDlg.h"
#include "SkinDraw.h"
#include "SkinFixtures.h"
#include "SkinPath.h"

namespace {

// One step of red away from full magenta, to show that the colour key is compared exactly and not
// within a tolerance.
constexpr COLORREF kNearMagenta = RGB(0xFE, 0x00, 0xFF);
constexpr COLORREF kBody = RGB(200, 220, 240);

// 120 x 80: 3 x 3 magenta squares in the corners, a magenta pixel at (50, 40) and a
// near-magenta one at (51, 40).
COLORREF ShapedSkin(int x, int y)
{
    // Columns 0 to 2 and 117 to 119, combined with rows 0 to 2 and 77 to 79.
    const bool corner = (x < 3 || x >= 117) && (y < 3 || y >= 77);
    if (corner || (x == 50 && y == 40))
        return kMagenta;
    if (x == 51 && y == 40)
        return kNearMagenta;
    return kBody;
}

// A dialog on the base that follows the derived dialogs' initialisation order.
class SampleBitmapDlg : public CBitmapDlg {
public:
    // There is no window yet when the constructor runs, so the path is kept until OnInitDialog can
    // hand it on.
    explicit SampleBitmapDlg(std::string background) : CBitmapDlg(0), m_background(std::move(background)) {}
    BOOL OnInitDialog() override
    {
        // The base initialises first and the background follows. Both happen inside
        // CreateIndirect, so the dialog has its final size when that call returns.
        CBitmapDlg::OnInitDialog();
        SetBackgroundBitmap(m_background.c_str());
        return TRUE;
    }

private:
    std::string m_background;
};

class BitmapDlgTest : public ::testing::Test {
protected:
    void Open(const std::string& background)
    {
        m_dlg = std::make_unique<SampleBitmapDlg>(background);
        ASSERT_TRUE(m_dlg->CreateIndirect(m_template.Get()));
        KeepOnTop(*m_dlg);
        // Shown without being activated. UpdateWindow then forces the first paint right away
        // instead of leaving it to the message queue.
        m_dlg->ShowWindow(SW_SHOWNA);
        m_dlg->UpdateWindow();
        PumpMessages();
    }
    void TearDown() override
    {
        if (m_dlg && m_dlg->m_hWnd)
            m_dlg->DestroyWindow();
    }
    CRect WindowRect()
    {
        CRect r;
        m_dlg->GetWindowRect(&r);
        return r;
    }

    TempDir m_dir;
    DialogTemplate m_template{60, 40};
    std::unique_ptr<SampleBitmapDlg> m_dlg;
};

TEST_F(BitmapDlgTest, TakesTheBitmapSizeAndLosesExactlyTheMagentaPixels)
{
    const std::string skin = m_dir.File("shape.bmp");
    WriteBitmapFile(skin, 120, 80, ShapedSkin);
    Open(skin);

    CRect window = WindowRect();
    // The template asks for 60 by 40 dialog units, so 120 by 80 can come from the bitmap alone.
    EXPECT_EQ(120, window.Width());
    EXPECT_EQ(80, window.Height());

    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, m_dlg->GetWindowRgn(region));
    // The probes come in neighbouring pairs: (2, 2) is still in the corner square while (3, 0) and
    // (0, 3) are past it, and (50, 40) is a hole of one pixel between (49, 40) and (51, 40), which
    // both stay.
    struct Probe {
        int x, y;
        bool inside;
    } probes[] = {
        {0, 0, false},   {2, 2, false},   {119, 0, false}, {0, 79, false}, {119, 79, false},
        {3, 0, true},    {0, 3, true},    {116, 2, true},  {50, 40, false}, {51, 40, true},
        {49, 40, true},  {60, 10, true},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(p.inside, PtInRegion(region, p.x, p.y) != 0) << p.x << "," << p.y;
    DeleteObject(region);
}

TEST_F(BitmapDlgTest, ShapeComesFromTheKeptBitmapOnceTheFileIsGoneAndIsBuiltOnce)
{
    const std::string skin = m_dir.File("gone.bmp");
    WriteBitmapFile(skin, 120, 80, ShapedSkin);
    // Open is not used here because the file has to vanish between creating the window and
    // painting it for the first time.
    m_dlg = std::make_unique<SampleBitmapDlg>(skin);
    ASSERT_TRUE(m_dlg->CreateIndirect(m_template.Get()));
    DeleteFileA(skin.c_str());
    KeepOnTop(*m_dlg);
    m_dlg->ShowWindow(SW_SHOWNA);
    m_dlg->UpdateWindow();

    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, m_dlg->GetWindowRgn(region));
    EXPECT_FALSE(PtInRegion(region, 50, 40));
    EXPECT_TRUE(PtInRegion(region, 51, 40));

    // Later paints only copy the bitmap.
    m_dlg->SetWindowRgn(nullptr, FALSE);
    // RedrawWindow with its default flags repaints before it returns. If painting built the shape
    // again, the window would have a region by the next line.
    m_dlg->RedrawWindow();
    EXPECT_EQ(ERROR, m_dlg->GetWindowRgn(region));
    DeleteObject(region);
}

TEST_F(BitmapDlgTest, MissingBackgroundKeepsTheTemplateSizeAndNoShape)
{
    Open(m_dir.File("missing.bmp"));
    CRect expected(0, 0, 60, 40);
    // The template is measured in dialog units, and MapDialogRect turns them into pixels by the
    // dialog's own font, so no pixel size is fixed here. Comparing with the window rectangle
    // relies on a template without a frame, which would add to the size.
    m_dlg->MapDialogRect(&expected);

    CRect window = WindowRect();
    EXPECT_EQ(expected.Width(), window.Width());
    EXPECT_EQ(expected.Height(), window.Height());
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(ERROR, m_dlg->GetWindowRgn(region));
    DeleteObject(region);
}

TEST_F(BitmapDlgTest, DragBandIsTheTopTwentyFivePixelsShortOfTheButtons)
{
    const std::string skin = m_dir.File("plain.bmp");
    WriteSolidBitmapFile(skin, 200, 100, kBody);
    Open(skin);
    CRect window = WindowRect();

    // Offsets from the window's corner. Row 24 is the last of the band. At a width of 200 the band
    // ends 60 pixels short of the right side, so x = 139 still drags and x = 140 belongs to the
    // client area.
    struct Probe {
        int dx, dy;
        LRESULT hit;
    } probes[] = {
        {10, 0, HTCAPTION},  {10, 24, HTCAPTION},  {10, 25, HTCLIENT}, {139, 5, HTCAPTION},
        {140, 5, HTCLIENT},  {199, 5, HTCLIENT},   {10, 60, HTCLIENT},
    };
    for (const Probe& p : probes) {
        // The hit test works in screen coordinates, hence the window's own position in the sum.
        LPARAM at = MAKELPARAM(window.left + p.dx, window.top + p.dy);
        EXPECT_EQ(p.hit, m_dlg->SendMessage(WM_NCHITTEST, 0, at)) << p.dx << "," << p.dy;
    }
}

TEST_F(BitmapDlgTest, StaticsAndButtonsShowTheSkinEditsKeepTheirBrush)
{
    Open(m_dir.File("missing.bmp"));
    MemoryCanvas canvas(4, 4);
    // A stock brush has one fixed handle, so handles can be compared directly and nothing has to
    // be deleted.
    HBRUSH hollow = (HBRUSH)GetStockObject(NULL_BRUSH);
    for (UINT message : {WM_CTLCOLORSTATIC, WM_CTLCOLORBTN, WM_CTLCOLORDLG}) {
        // Set back in each turn, so that TRANSPARENT afterwards is the handler's doing and not
        // left over from the message before.
        SetBkMode(canvas.Dc(), OPAQUE);
        EXPECT_EQ((LRESULT)hollow, m_dlg->SendMessage(message, (WPARAM)canvas.Dc(), (LPARAM)m_dlg->m_hWnd));
        EXPECT_EQ(TRANSPARENT, GetBkMode(canvas.Dc()));
    }
    SetBkMode(canvas.Dc(), OPAQUE);
    // The edit message gets the same arguments as the others, so the different brush and the
    // unchanged background mode come from the message type alone.
    LRESULT editBrush = m_dlg->SendMessage(WM_CTLCOLOREDIT, (WPARAM)canvas.Dc(), (LPARAM)m_dlg->m_hWnd);
    EXPECT_NE((LRESULT)hollow, editBrush);
    EXPECT_EQ(OPAQUE, GetBkMode(canvas.Dc()));
}

TEST_F(BitmapDlgTest, DrawBitmapFileLeavesMagentaTransparent)
{
    const std::string skin = m_dir.File("plain.bmp");
    WriteSolidBitmapFile(skin, 100, 60, kBody);
    const std::string mark = m_dir.File("mark.bmp");
    // Columns 0 and 1 are red, 2 and 3 magenta. Drawn at (10, 20), window pixel (11, 21) is column
    // 1 and must be red, while (12, 21) is column 2 and must still show the body colour.
    WriteBitmapFile(mark, 4, 2, [](int x, int) { return x < 2 ? RGB(255, 0, 0) : kMagenta; });
    Open(skin);
    m_dlg->DrawBitmapFile(10, 20, mark.c_str());
    // A file that does not exist must leave the skin at (30, 20) as it was.
    m_dlg->DrawBitmapFile(30, 20, m_dir.File("none.bmp").c_str());
    // The drawing goes straight to the window, so the pixels are read back from the window's
    // device context. That depends on Open having shown the dialog on top.
    HDC dc = GetDC(m_dlg->m_hWnd);
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 11, 21));
    EXPECT_EQ(kBody, GetPixel(dc, 12, 21));
    EXPECT_EQ(kBody, GetPixel(dc, 30, 20));
    ReleaseDC(m_dlg->m_hWnd, dc);
}

// A page with the search fill.
class SearchPage : public CCorlorDlg {
public:
    SearchPage() : CCorlorDlg(0) { m_nFillKind = CORLORDLG_FILL_SEARCH; }
};

class CorlorDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fill is looked up below this global path. It is pointed at the temporary folder for
        // the test and put back in TearDown, so later tests find it unchanged.
        m_savedAppPath = g_strAppPath;
        g_strAppPath = m_dir.Dir().c_str();
        CreateDirectoryA(m_dir.File("skin").c_str(), nullptr);
        ASSERT_TRUE(m_page.CreateIndirect(m_template.Get()));
    }
    void TearDown() override
    {
        m_page.DestroyWindow();
        g_strAppPath = m_savedAppPath;
    }

    TempDir m_dir;
    CString m_savedAppPath;
    DialogTemplate m_template{40, 30};
    SearchPage m_page;
};

TEST_F(CorlorDlgTest, EraseStretchesTheFillOverThePage)
{
    // The page's window has existed since SetUp, so the test relies on the page looking for the
    // file after its creation. Two pixels stretched over the client area give a left half in the
    // first colour and a right half in the second.
    WriteBitmapFile(m_dir.File("skin\\searchfill.bmp"), 2, 1,
                    [](int x, int) { return x == 0 ? RGB(10, 20, 30) : RGB(40, 50, 60); });
    CRect client;
    m_page.GetClientRect(&client);
    MemoryCanvas canvas(client.Width(), client.Height());
    // A result other than zero tells Windows that the background has been dealt with.
    EXPECT_NE(0, m_page.SendMessage(WM_ERASEBKGND, (WPARAM)canvas.Dc()));
    EXPECT_EQ(RGB(10, 20, 30), canvas.At(1, 1));
    EXPECT_EQ(RGB(40, 50, 60), canvas.At(client.Width() - 2, client.Height() - 2));
}

TEST_F(CorlorDlgTest, MissingFillLeavesTheDefaultErase)
{
    CRect client;
    m_page.GetClientRect(&client);
    MemoryCanvas canvas(client.Width(), client.Height(), RGB(1, 2, 3));
    m_page.SendMessage(WM_ERASEBKGND, (WPARAM)canvas.Dc());
    // The default erase uses the page's own dialog brush, which is the hollow one.
    EXPECT_EQ(RGB(1, 2, 3), canvas.At(1, 1));
}

// A window that counts its deletion.
class SelfDeleting : public CDialog {
public:
    // The unsigned zero selects the constructor that takes a resource number. A plain 0 would also
    // match the one that takes a template name and be ambiguous.
    explicit SelfDeleting(bool* deleted) : CDialog(0u), m_deleted(deleted) {}
    // Writes through the pointer while the object dies, so the flag has to live outside it, here
    // in the test function.
    ~SelfDeleting() override { *m_deleted = true; }
    // PostNcDestroy is the last call a window object receives, which makes it the place where the
    // object can delete itself. Such an object must come from new.
    void PostNcDestroy() override { PostNcDestroyDelete(this); }

private:
    bool* m_deleted;
};

TEST(SharedHandlers, MinimiseAndSelfDeletion)
{
    DialogTemplate tmpl(40, 30, WS_POPUP | WS_VISIBLE);
    bool deleted = false;
    auto* dlg = new SelfDeleting(&deleted);
    ASSERT_TRUE(dlg->CreateIndirect(tmpl.Get()));
    OnMinimizeButton(dlg);
    EXPECT_TRUE(dlg->IsIconic());
    MemoryCanvas canvas(4, 4, RGB(9, 9, 9));
    // TRUE claims the erase as done although nothing was painted, so the canvas keeps its colour.
    EXPECT_TRUE(OnEraseBkgndNoErase(dlg, CDC::FromHandle(canvas.Dc())));
    EXPECT_EQ(RGB(9, 9, 9), canvas.At(0, 0));
    // From here on dlg points to a deleted object, so the test looks at its own flag and no longer
    // at the dialog.
    dlg->DestroyWindow();
    EXPECT_TRUE(deleted);
}

} // namespace
