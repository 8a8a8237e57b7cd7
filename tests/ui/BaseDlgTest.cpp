// The main window's base: the nine parts and the corner shapes after resizing, the resize and
// drag hit test, and the skinned scroll bar's parts cut from the skin bitmap.
#include <gtest/gtest.h>

#include <memory>

#include "BaseDlg.h"
#include "SkinFixtures.h"
#include "SkinDraw.h"
#include "SkinScrollBar.h"

namespace {

// Each part a solid colour of its own and a size of its own, so that a misplaced or
// mis-sized part shows at the probes.
struct PartArt {
    // Also the index into CBaseDlg::PART_FILES, which gives the file name that WriteParts uses for
    // this part.
    int part;
    int width, height;
    COLORREF colour;
};
// PartColour picks a row by part number, so the rows have to stand in the numeric order of the
// PART_ constants. The edge and centre parts are a few pixels across and have to be stretched,
// while the corners differ in both width and height, so a swapped width or corner moves a boundary
// that a probe sits on.
const PartArt kParts[] = {
    {CBaseDlg::PART_TOP_LEFT, 10, 12, RGB(200, 0, 0)},   {CBaseDlg::PART_TOP, 3, 8, RGB(0, 200, 0)},
    {CBaseDlg::PART_TOP_RIGHT, 14, 9, RGB(0, 0, 200)},   {CBaseDlg::PART_LEFT, 5, 2, RGB(200, 200, 0)},
    {CBaseDlg::PART_CENTRE, 2, 2, RGB(0, 200, 200)},     {CBaseDlg::PART_RIGHT, 7, 2, RGB(200, 0, 200)},
    {CBaseDlg::PART_BOTTOM_LEFT, 11, 6, RGB(100, 0, 0)}, {CBaseDlg::PART_BOTTOM, 2, 4, RGB(0, 100, 0)},
    {CBaseDlg::PART_BOTTOM_RIGHT, 9, 13, RGB(0, 0, 100)},
};
COLORREF PartColour(int part) { return kParts[part].colour; }

// A test first writes its bitmaps, then calls Open and SetSkin, and after that Resize as often as
// it likes. A test that leaves out one of these steps checks what the dialog does without it.
class BaseDlgTest : public ::testing::Test {
protected:
    // With false the other eight parts are still written, so the top-left file is the single
    // difference from a complete skin.
    void WriteParts(bool withTopLeft = true)
    {
        for (const PartArt& a : kParts)
            if (withTopLeft || a.part != CBaseDlg::PART_TOP_LEFT)
                WriteSolidBitmapFile(m_dir.File(CBaseDlg::PART_FILES[a.part]), a.width, a.height, a.colour);
    }
    // Corner shapes of 6 x 6 cut along the diagonal: magenta where x + y < 4 (mirrored right).
    void WriteShapes()
    {
        // Along the top row x = 3 gives 3 + 0 < 4 and is cut away, while x = 4 stays. On the
        // diagonal (2, 2) sums to 4 and stays as well.
        WriteBitmapFile(m_dir.File(CBaseDlg::LEFT_SHAPE_FILE), 6, 6,
                        [](int x, int y) { return x + y < 4 ? kMagenta : RGB(255, 255, 255); });
        // Here 5 - x counts from the right edge: column 5 gives 0 and is cut, and column 1 gives 4
        // and stays. Against the right side of a window these are the columns width - 1 and width
        // - 5.
        WriteBitmapFile(m_dir.File(CBaseDlg::RIGHT_SHAPE_FILE), 6, 6,
                        [](int x, int y) { return (5 - x) + y < 4 ? kMagenta : RGB(255, 255, 255); });
    }
    void Open()
    {
        m_dlg = std::make_unique<CBaseDlg>(0);
        // CreateIndirect builds a modeless window from the template in memory, so the test program
        // needs no dialog resource.
        ASSERT_TRUE(m_dlg->CreateIndirect(m_template.Get()));
        KeepOnTop(*m_dlg);
    }
    void Resize(int width, int height)
    {
        // The flags leave position, stacking and activation alone. The size messages are handled
        // before SetWindowPos returns, so a test can look at the new shape at once.
        m_dlg->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void TearDown() override
    {
        // The window is destroyed while the dialog object is still whole. The handle is checked as
        // well because the object exists even when creating its window failed.
        if (m_dlg && m_dlg->m_hWnd)
            m_dlg->DestroyWindow();
    }

    // Declared first and therefore destroyed last, after the dialog that was pointed at this
    // folder.
    TempDir m_dir;
    DialogTemplate m_template{60, 40};
    std::unique_ptr<CBaseDlg> m_dlg;
};

struct Probe {
    int x, y, part;
};

TEST_F(BaseDlgTest, NinePartsStretchToEveryWindowSize)
{
    WriteParts();
    Open();
    m_dlg->SetSkin(m_dir.Dir().c_str());
    // The second size is wider but lower than the first, so in one dialog one direction grows
    // while the other shrinks, and anything left over from the first layout shows.
    for (CSize size : {CSize(200, 150), CSize(321, 97)}) {
        SCOPED_TRACE(size.cx);
        Resize(size.cx, size.cy);
        const int w = size.cx, h = size.cy;
        // The fill colour belongs to no part, so a gap between two parts fails at its probe
        // instead of passing for one of them.
        MemoryCanvas canvas(w, h, RGB(1, 2, 3));
        CDC dc;
        dc.Attach(canvas.Dc());
        m_dlg->DrawSkin(&dc, CRect(0, 0, w, h));
        // The canvas keeps its device context. Without Detach the CDC destructor would delete a
        // handle that it does not own.
        dc.Detach();
        using B = CBaseDlg;
        // The probes sit at the limits of each part. With w = 200 the top-right part is 14 wide
        // and begins at x = 186, so the top part must still be there at 185. With h = 150 the
        // bottom-right part is 13 high and begins at y = 137, so the right edge must reach down to
        // 136.
        const Probe probes[] = {
            {0, 0, B::PART_TOP_LEFT},           {9, 11, B::PART_TOP_LEFT},
            {10, 0, B::PART_TOP},               {w - 15, 7, B::PART_TOP},
            {w - 14, 0, B::PART_TOP_RIGHT},     {w - 1, 8, B::PART_TOP_RIGHT},
            {0, 12, B::PART_LEFT},              {4, h - 7, B::PART_LEFT},
            {5, 12, B::PART_CENTRE},            {w - 8, h - 7, B::PART_CENTRE},
            {w - 7, 9, B::PART_RIGHT},          {w - 1, h - 14, B::PART_RIGHT},
            {0, h - 6, B::PART_BOTTOM_LEFT},    {10, h - 1, B::PART_BOTTOM_LEFT},
            {11, h - 4, B::PART_BOTTOM},        {w - 10, h - 1, B::PART_BOTTOM},
            {w - 1, h - 13, B::PART_BOTTOM_RIGHT}, {w - 1, h - 1, B::PART_BOTTOM_RIGHT},
        };
        for (const Probe& p : probes)
            EXPECT_EQ(PartColour(p.part), canvas.At(p.x, p.y)) << p.x << "," << p.y;
    }
}

TEST_F(BaseDlgTest, MissingTopLeftPartLeavesTheWholeSkinUnpainted)
{
    // The eight remaining files are present, so a painter that drew whatever it could find would
    // leave colour on the canvas.
    WriteParts(false);
    Open();
    m_dlg->SetSkin(m_dir.Dir().c_str());
    MemoryCanvas canvas(100, 80, RGB(1, 2, 3));
    CDC dc;
    dc.Attach(canvas.Dc());
    m_dlg->DrawSkin(&dc, CRect(0, 0, 100, 80));
    dc.Detach();
    EXPECT_FALSE(canvas.Contains(PartColour(CBaseDlg::PART_CENTRE)));
    // The extent is taken against the canvas's fill colour, so an empty rectangle means that no
    // pixel changed, not just that the centre is absent.
    const RECT painted = canvas.Extent(RGB(1, 2, 3));
    EXPECT_TRUE(IsRectEmpty(&painted));
}

TEST_F(BaseDlgTest, CornerShapesFollowTheWindowsWidth)
{
    WriteParts();
    WriteShapes();
    Open();
    m_dlg->SetSkin(m_dir.Dir().c_str());
    // Both widths go through the same dialog. If the region of the first pass were kept, x = 255
    // would lie outside it and the probe at width - 5 would fail in the second.
    for (int width : {200, 260}) {
        SCOPED_TRACE(width);
        Resize(width, 150);
        // GetWindowRgn copies into a region that must already exist, hence the empty one. The copy
        // belongs to the test, which deletes it at the end of each pass.
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(ERROR, m_dlg->GetWindowRgn(region));
        // The upper corners follow the diagonals of the two shape files. The bottom corners stay
        // square, and x = width lies just past the last column.
        struct Point {
            int x, y;
            bool inside;
        } points[] = {
            {0, 0, false},         {3, 0, false},         {0, 3, false},          {4, 0, true},
            {2, 2, true},          {width - 1, 0, false}, {width - 4, 0, false},  {width - 5, 0, true},
            {width - 1, 4, true},  {0, 149, true},        {width - 1, 149, true}, {width / 2, 0, true},
            {width, 0, false},
        };
        for (const Point& p : points)
            EXPECT_EQ(p.inside, PtInRegion(region, p.x, p.y) != 0) << p.x << "," << p.y;
        DeleteObject(region);
    }
}

TEST_F(BaseDlgTest, WithoutASkinFolderResizingGivesNoShape)
{
    Open();
    Resize(150, 120);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // ERROR is the answer for a window that has no region, so the window is still a plain
    // rectangle.
    EXPECT_EQ(ERROR, m_dlg->GetWindowRgn(region));
    DeleteObject(region);
}

TEST_F(BaseDlgTest, RegionFromColorIsExactlyTheKeyPixelsInsideTheRectangle)
{
    // The key pixels form the diagonal from (0, 0) to (7, 7), one in each row and column.
    WriteBitmapFile(m_dir.File("keys.bmp"), 8, 8, [](int x, int y) { return x == y ? kMagenta : RGB(9, 9, 9); });
    HBITMAP bitmap = LoadSkinBitmapFile(m_dir.File("keys.bmp").c_str(), true);
    ASSERT_NE(nullptr, bitmap);
    // The right side of a rectangle is exclusive, so columns 2 to 5 count and the region must hold
    // just (2, 2), (3, 3), (4, 4) and (5, 5). They keep the bitmap's coordinates and are not
    // shifted to the rectangle's corner.
    HRGN region = CBaseDlg::RegionFromColor(bitmap, kMagenta, CRect(2, 0, 6, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(x == y && x >= 2 && x < 6, PtInRegion(region, x, y) != 0) << x << "," << y;
    // The test owns both the region and the loaded bitmap and frees them here.
    DeleteObject(region);
    DeleteObject(bitmap);
}

TEST_F(BaseDlgTest, TopEdgeAndBottomEdgeResizeAndEverythingElseDrags)
{
    Open();
    Resize(200, 150);
    CRect client;
    m_dlg->GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    // Client positions with the expected answer. The top three rows give HTTOP over the full
    // width, so y = 2 resizes and y = 3 drags. The bottom ten rows give HTBOTTOM from x = 10 to w
    // - 11, and the ends beside that stretch drag like the rest.
    struct Hit {
        int x, y;
        LRESULT code;
    } hits[] = {
        {0, 0, HTTOP},          {w - 1, 2, HTTOP},          {100, 3, HTCAPTION},
        {10, h - 1, HTBOTTOM},  {w - 11, h - 10, HTBOTTOM}, {9, h - 1, HTCAPTION},
        {w - 10, h - 1, HTCAPTION}, {100, h - 11, HTCAPTION}, {100, 60, HTCAPTION},
    };
    for (const Hit& hit : hits) {
        CPoint p(hit.x, hit.y);
        // WM_NCHITTEST carries screen coordinates, so the client point has to be converted first.
        m_dlg->ClientToScreen(&p);
        EXPECT_EQ(hit.code, m_dlg->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y))) << hit.x << "," << hit.y;
    }
}

// ---- The skinned scroll bar ----------------------------------------------------------------

// A source whose pixel (x, y) is RGB(x, y, 77), so that a painted pixel names where it came from.
class ScrollSkinTest : public ::testing::Test {
protected:
    // At 128 pixels a side each coordinate fits into one colour byte, so no two source pixels look
    // the same.
    ScrollSkinTest() : m_source(128, 128)
    {
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                SetPixel(m_source.Dc(), x, y, RGB(x, y, 77));
        // The painter takes its source from this global. The old handle is kept so that the
        // destructor can put it back before m_source and its device context go.
        m_previous = g_hSkinScrollDC;
        g_hSkinScrollDC = m_source.Dc();
    }
    ~ScrollSkinTest() override { g_hSkinScrollDC = m_previous; }

    // Fills in the notification by hand and calls the painter directly, so no scroll bar window is
    // needed. The structure is zeroed first, which leaves the fields not set here at zero.
    LRESULT Draw(DWORD stage, UINT bar, UINT item, UINT state, RECT rect)
    {
        NMCOOLSBCUSTOMDRAW nm = {};
        nm.hdr.code = COOLSB_CUSTOMDRAW;
        nm.drawStage = stage;
        nm.hdc = m_target.Dc();
        nm.rect = rect;
        nm.item = item;
        nm.state = state;
        nm.bar = bar;
        return DrawSkinScrollBar(&nm);
    }
    // The source row and column a painted pixel came from.
    int SourceRow(int x, int y) const { return GetGValue(m_target.At(x, y)); }
    // Red holds the source x and green the source y. An unpainted target pixel, RGB(1, 2, 3),
    // reads as column 1 and row 2.
    int SourceColumn(int x, int y) const { return GetRValue(m_target.At(x, y)); }
    bool Untouched() const
    {
        const RECT painted = m_target.Extent(RGB(1, 2, 3));
        return IsRectEmpty(&painted) != FALSE;
    }

    MemoryCanvas m_source;
    MemoryCanvas m_target{64, 64, RGB(1, 2, 3)};
    HDC m_previous;
};

TEST_F(ScrollSkinTest, ThumbIsDrawnInFiveSlicesWhateverItsHeight)
{
    struct Row {
        int dy;        // below the thumb's top
        int sourceRow; // normal column; pressed is 22 further down
    };
    // At height 30 the two end rows and the grip of 8 leave 20 rows, 10 for each body. So rows 1
    // to 10 come from source rows 2 to 6, the grip keeps 7 to 14, and row 29 is the end row 20.
    struct Case {
        int height;
        std::vector<Row> rows;
    } cases[] = {
        // 1 + 5 + 8 + 5 + 1 at their own size.
        {20, {{0, 1}, {1, 2}, {5, 6}, {6, 7}, {13, 14}, {14, 15}, {18, 19}, {19, 20}}},
        // Bodies of 10 stretched from 5; the grip at T + 11.
        {30, {{0, 1}, {1, 2}, {10, 6}, {11, 7}, {18, 14}, {19, 15}, {28, 19}, {29, 20}}},
    };
    for (const Case& c : cases)
        for (UINT state : {COOLSB_STATE_NORMAL, COOLSB_STATE_PRESSED}) {
            SCOPED_TRACE(testing::Message() << c.height << " high, state " << state);
            m_target.Fill(RGB(1, 2, 3));
            // The thumb sits away from the canvas's corner, so a painter that ignored the
            // rectangle's left or top would miss the probes.
            const RECT thumb = {10, 4, 28, 4 + c.height};
            EXPECT_EQ(COOLSB_SKIP_DEFAULT, Draw(COOLSB_STAGE_ITEMPREPAINT, COOLSB_BAR_VERT, COOLSB_ITEM_THUMB, state, thumb));
            for (const Row& row : c.rows) {
                // The offset relies on COOLSB_STATE_NORMAL being zero. Pressed, the first row
                // comes from 1 + 22 = 23.
                EXPECT_EQ(row.sourceRow + (state ? 22 : 0), SourceRow(10, 4 + row.dy)) << "row " << row.dy;
                // An unpainted pixel would pass as source row 2, but not as column 101. The thumb
                // is 18 wide, so its columns run unstretched from 101 to 118.
                EXPECT_EQ(101, SourceColumn(10, 4 + row.dy));
                EXPECT_EQ(118, SourceColumn(27, 4 + row.dy));
            }
            // The first row below the thumb must keep the fill colour, so the last slice does not
            // run over.
            EXPECT_EQ(RGB(1, 2, 3), m_target.At(10, 4 + c.height));
        }
}

TEST_F(ScrollSkinTest, ArrowsAndTrackComeFromTheirColumnByState)
{
    // The box is 18 by 18, so its last pixel (19, 19) lies 17 rows and columns beyond the first.
    const RECT box = {2, 2, 20, 20};
    struct Case {
        UINT item, state;
        int column, row; // source of the box's top-left pixel
    } cases[] = {
        {COOLSB_ITEM_ARROW_BEFORE, COOLSB_STATE_NORMAL, 43, 3},  {COOLSB_ITEM_ARROW_BEFORE, COOLSB_STATE_PRESSED, 66, 3},
        {COOLSB_ITEM_ARROW_AFTER, COOLSB_STATE_NORMAL, 43, 24},  {COOLSB_ITEM_ARROW_AFTER, COOLSB_STATE_PRESSED, 66, 24},
        {COOLSB_ITEM_TRACK_BEFORE, COOLSB_STATE_NORMAL, 6, 62},  {COOLSB_ITEM_TRACK_AFTER, COOLSB_STATE_PRESSED, 6, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " state " << c.state);
        m_target.Fill(RGB(1, 2, 3));
        EXPECT_EQ(COOLSB_SKIP_DEFAULT, Draw(COOLSB_STAGE_ITEMPREPAINT, COOLSB_BAR_VERT, c.item, c.state, box));
        EXPECT_EQ(c.column, SourceColumn(2, 2));
        EXPECT_EQ(c.row, SourceRow(2, 2));
        // An arrow is copied at its own size, so its last row is 17 further down. The track shows
        // the same source row at both ends of the box. The comparison relies on the track items
        // being numbered after the arrows.
        EXPECT_EQ(c.row + (c.item >= COOLSB_ITEM_TRACK_BEFORE ? 0 : 17), SourceRow(19, 19));
    }
}

TEST_F(ScrollSkinTest, AnswersSkipForItsOwnBarsAndLeavesOthersToTheKit)
{
    const RECT box = {0, 0, 18, 18};
    EXPECT_EQ(COOLSB_SKIP_DEFAULT, Draw(COOLSB_STAGE_PREPAINT, COOLSB_BAR_VERT, 0, 0, box));
    EXPECT_TRUE(Untouched()) << "pre-paint draws nothing";
    EXPECT_EQ(COOLSB_SKIP_DEFAULT, Draw(COOLSB_STAGE_ITEMPREPAINT, COOLSB_BAR_HORZ, COOLSB_ITEM_THUMB, 0, box));
    EXPECT_TRUE(Untouched()) << "the horizontal bar stays blank";
    // Zero is the answer that leaves the drawing to the kit, and again nothing may be painted.
    EXPECT_EQ(0, Draw(COOLSB_STAGE_ITEMPREPAINT, 2, COOLSB_ITEM_THUMB, 0, box));
    EXPECT_TRUE(Untouched());
    // This case comes last because it paints and the canvas is not refilled in between, so the
    // Untouched checks have to come before it. The corner is copied unscaled from (100, 100),
    // which puts source row 117 at target row 17.
    EXPECT_EQ(COOLSB_SKIP_DEFAULT, Draw(COOLSB_STAGE_ITEMPREPAINT, COOLSB_BAR_CORNER, 0, 0, box));
    EXPECT_EQ(100, SourceColumn(0, 0));
    EXPECT_EQ(100, SourceRow(0, 0));
    EXPECT_EQ(117, SourceRow(17, 17));
}

} // namespace
