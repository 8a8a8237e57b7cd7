// Skinned buttons, edits and combo boxes: which bitmap each state draws, hover tracking, the
// edit's border and disabled colours, and the combo box's arrow states.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GraphButtonEx.h"
#include "SkinButton.h"
#include "SkinComboBox.h"
#include "SkinDraw.h"
#include "SkinEdit.h"
#include "SkinFixtures.h"
#include "SkinPath.h"

#include "Dialog.h"
#include "Seams.h"

namespace {

// Each state has a solid colour of its own, so a single pixel tells which bitmap was drawn.
constexpr COLORREF kNormal = RGB(250, 0, 0);
constexpr COLORREF kHover = RGB(0, 250, 0);
constexpr COLORREF kFocus = RGB(250, 250, 0);
constexpr COLORREF kPressed = RGB(0, 0, 250);
constexpr int kWidth = 40, kHeight = 20;

// A parent dialog for the suite (hiding a top-level window is slow under a display without a
// window manager) and child controls created on it, each subclassed by its object.
class ControlHost : public ::testing::Test {
protected:
    // Runs once for each suite built on this fixture, so each gets a fresh parent in the same
    // static pointer; the suite before has already deleted its own. The template is static and
    // outlives the dialogs made from it.
    static void SetUpTestSuite()
    {
        static DialogTemplate tmpl(200, 120, WS_POPUP | WS_VISIBLE);
        // The suffix makes the argument a UINT; a plain 0 could also be read as a null template
        // name.
        s_parent = new CDialog(0u);
        s_parent->CreateIndirect(tmpl.Get());
        KeepOnTop(*s_parent);
    }
    static void TearDownTestSuite()
    {
        s_parent->DestroyWindow();
        delete s_parent;
    }
    void SetUp() override { ASSERT_NE(nullptr, s_parent->m_hWnd); }
    void TearDown() override {}

    // The id goes in the menu argument, which for a child window holds its control id. The callers
    // subclass the returned handle, so that messages go through the skinned class.
    HWND Child(LPCSTR cls, LPCSTR text, DWORD style, int x, int y, int w, int h, int id = 100)
    {
        return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, s_parent->m_hWnd,
                               (HMENU)(INT_PTR)id, GetModuleHandleA(nullptr), nullptr);
    }

    static CDialog* s_parent;
    // Bound when a test object is constructed, which is after SetUpTestSuite has made the parent;
    // the reference would otherwise come from a null pointer.
    CDialog& m_parent = *s_parent;
    TempDir m_dir;
};

CDialog* ControlHost::s_parent = nullptr;

class SkinButtonTest : public ControlHost {
protected:
    // Writes the four images but sets none of them, so that each test chooses what to load. The
    // button starts at 80 by 30, unlike the 40 by 20 images, which lets the resize be seen.
    void SetUp() override
    {
        ControlHost::SetUp();
        WriteSolidBitmapFile(m_dir.File("n.bmp"), kWidth, kHeight, kNormal);
        WriteSolidBitmapFile(m_dir.File("h.bmp"), kWidth, kHeight, kHover);
        WriteSolidBitmapFile(m_dir.File("f.bmp"), kWidth, kHeight, kFocus);
        // Pressed: only the left column, the rest lets the image below show.
        WriteBitmapFile(m_dir.File("p.bmp"), kWidth, kHeight, [](int x, int) { return x == 0 ? kPressed : kMagenta; });
        ASSERT_TRUE(m_button.SubclassWindow(Child("BUTTON", "", BS_PUSHBUTTON, 10, 10, 80, 30)));
    }
    // A second button, with all bitmaps set (the focus one only when asked).
    std::unique_ptr<CSkinButton> NewButton(bool withFocus)
    {
        auto button = std::make_unique<CSkinButton>();
        // At x = 100 this button lies clear of m_button, which covers x from 10 to 90, and has an
        // id of its own.
        button->SubclassWindow(Child("BUTTON", "", BS_PUSHBUTTON, 100, 10, 80, 30, 101));
        button->SetBitmaps(File("n.bmp").c_str(), File("h.bmp").c_str(), File("p.bmp").c_str(),
                           withFocus ? File("f.bmp").c_str() : nullptr);
        return button;
    }
    void TearDown() override
    {
        // The window goes while its object is still whole, so no late message reaches a destroyed
        // button.
        m_button.DestroyWindow();
        ControlHost::TearDown();
    }
    std::string File(const char* name) { return m_dir.File(name); }
    void SetAll()
    {
        m_button.SetBitmaps(File("n.bmp").c_str(), File("h.bmp").c_str(), File("p.bmp").c_str(),
                            File("f.bmp").c_str());
    }
    // Draws the button in state into a fresh canvas.
    void Draw(MemoryCanvas& canvas, UINT state) { DrawButton(m_button, canvas, state); }
    static void DrawButton(CSkinButton& button, MemoryCanvas& canvas, UINT state)
    {
        // DrawItem is called directly with a hand-filled structure. The test thus picks the state
        // bits itself and needs no real focus or mouse press, and the drawing goes to a canvas it
        // can read.
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.hwndItem = button.m_hWnd;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hDC = canvas.Dc();
        SetRect(&item.rcItem, 0, 0, kWidth, kHeight);
        button.DrawItem(&item);
    }

    CSkinButton m_button;
};

TEST_F(SkinButtonTest, StateChoosesHoverOverFocusOverNormal)
{
    struct Case {
        const char* name;
        bool focusImage;
        bool hover;
        UINT state;
        COLORREF expected;
    } cases[] = {
        {"at rest", true, false, 0, kNormal},
        {"focused", true, false, ODS_FOCUS, kFocus},
        {"default button", true, false, ODS_DEFAULT, kFocus},
        {"focused without a focus image", false, false, ODS_FOCUS, kNormal},
        {"hovered and focused", true, true, ODS_FOCUS, kHover},
        {"hovered", false, true, 0, kHover},
    };
    // A new button for each case keeps the hover of one from carrying over to the next, and lets
    // the focus image be left out.
    for (const Case& c : cases) {
        std::unique_ptr<CSkinButton> button = NewButton(c.focusImage);
        // Hover is the button's own state, set by this message; focus and the default mark come in
        // through the item's state bits instead.
        if (c.hover)
            button->SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(5, 5));
        MemoryCanvas canvas(kWidth, kHeight);
        DrawButton(*button, canvas, c.state);
        EXPECT_EQ(c.expected, canvas.At(20, 10)) << c.name;
        button->DestroyWindow();
    }
}

TEST_F(SkinButtonTest, PressedImageLiesOverTheCurrentOneAtTheTopLeftCorner)
{
    SetAll();
    MemoryCanvas canvas(kWidth, kHeight);
    // The pressed image is blue in column 0 and magenta elsewhere, so column 0 shows that it was
    // drawn and column 1 shows what lies beneath. That is the focus image, although ODS_FOCUS is
    // not set.
    Draw(canvas, ODS_SELECTED);
    EXPECT_EQ(kPressed, canvas.At(0, 5));
    EXPECT_EQ(kFocus, canvas.At(1, 5)); // pressed counts as active
    EXPECT_EQ(kFocus, canvas.At(20, 10));

    // With hover on, the image beneath changes to the hover one. The canvas can be used again
    // because the solid image covers all of it.
    m_button.SendMessage(WM_MOUSEHOVER, 0, 0);
    Draw(canvas, ODS_SELECTED);
    EXPECT_EQ(kPressed, canvas.At(0, 5));
    EXPECT_EQ(kHover, canvas.At(1, 5));
}

TEST_F(SkinButtonTest, HoverAndLeaveChangeTheImage)
{
    SetAll();
    MemoryCanvas canvas(kWidth, kHeight);
    m_button.SendMessage(WM_MOUSEHOVER, 0, 0);
    Draw(canvas, 0);
    EXPECT_EQ(kHover, canvas.At(20, 10));
    // Without the leave message the hover state would stay; the button does not work it out from
    // the pointer's position when it draws.
    m_button.SendMessage(WM_MOUSELEAVE);
    Draw(canvas, 0);
    EXPECT_EQ(kNormal, canvas.At(20, 10));
}

TEST_F(SkinButtonTest, PressedCaptionMovesOnePixelRightAndDown)
{
    WriteSolidBitmapFile(File("white.bmp"), kWidth, kHeight, RGB(255, 255, 255));
    // Only the normal image is set, so the pressed state adds no picture, and everything that is
    // not white belongs to the caption.
    m_button.SetBitmaps(File("white.bmp").c_str(), nullptr, nullptr, nullptr);
    m_button.SetWindowText("Ab");
    m_button.SetTextColor(RGB(0, 0, 0));
    MemoryCanvas rest(kWidth, kHeight), pressed(kWidth, kHeight);
    Draw(rest, 0);
    Draw(pressed, ODS_SELECTED);
    RECT a = rest.Extent(RGB(255, 255, 255)), b = pressed.Extent(RGB(255, 255, 255));
    // If no caption were drawn, the two extents would say nothing about a shift.
    ASSERT_LT(a.left, a.right);
    EXPECT_EQ(a.left + 1, b.left);
    EXPECT_EQ(a.top + 1, b.top);
    EXPECT_TRUE(rest.Contains(RGB(0, 0, 0)));

    MemoryCanvas disabled(kWidth, kHeight);
    Draw(disabled, ODS_DISABLED);
    // A disabled caption takes the system's grey and not the colour set above, hence no black
    // pixel may remain.
    EXPECT_TRUE(disabled.Contains(GetSysColor(COLOR_GRAYTEXT)));
    EXPECT_FALSE(disabled.Contains(RGB(0, 0, 0)));
}

TEST_F(SkinButtonTest, TakesTheNormalBitmapSizeAndBecomesOwnerDrawn)
{
    SetAll();
    CRect rect;
    m_button.GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates; in the parent's, the top left corner is still (10,
    // 10) and only the size went from 80 by 30 to 40 by 20.
    m_parent.ScreenToClient(&rect);
    EXPECT_EQ(CRect(10, 10, 10 + kWidth, 10 + kHeight), rect);
    // Button kinds are numbers in the low bits of the style and not separate flags, so they must
    // be masked out before comparing.
    EXPECT_EQ((DWORD)BS_OWNERDRAW, m_button.GetStyle() & BS_TYPEMASK);
}

TEST_F(SkinButtonTest, FailedLoadKeepsTheBitmapHeldBefore)
{
    SetAll();
    // The missing file must not empty the button: the normal bitmap loaded by SetAll is still
    // drawn afterwards.
    m_button.SetBitmaps(File("gone.bmp").c_str(), nullptr, nullptr, nullptr);
    MemoryCanvas canvas(kWidth, kHeight);
    Draw(canvas, 0);
    EXPECT_EQ(kNormal, canvas.At(20, 10));
}

TEST_F(SkinButtonTest, SmallLoginButtonGetsItsFocusImage)
{
    CString saved = g_strSkinPath;
    // The skin folder is a global, pointed at the generated skin for this one call and restored
    // straight after it. Drawing later still works, so the path matters only while the bitmaps are
    // being set.
    g_strSkinPath = (ProgramFolder() + "skin\\").c_str();
    const std::string skin = ProgramFolder() + "skin\\login\\";
    // No focus image is passed, yet the drawing below shows one: SetBitmaps finds the matching
    // file itself for this button.
    m_button.SetBitmaps((skin + "button2_normal.bmp").c_str(), (skin + "button2_hover.bmp").c_str(),
                        (skin + "button2_down.bmp").c_str(), nullptr);
    g_strSkinPath = saved;

    CRect client;
    m_button.GetClientRect(&client);
    MemoryCanvas canvas(client.Width(), client.Height());
    DRAWITEMSTRUCT item = {};
    item.itemState = ODS_FOCUS;
    item.hDC = canvas.Dc();
    // The button has taken the size of the image, so its client area, and not kWidth by kHeight,
    // is the area to draw.
    item.rcItem = client;
    m_button.DrawItem(&item);
    // The focus image's outline is two pixels wide; the normal one's, one.
    const int y = client.Height() / 2;
    EXPECT_EQ(FilePixel(skin + "button2_focus.bmp", 1, y), canvas.At(1, y));
    EXPECT_NE(FilePixel(skin + "button2_normal.bmp", 1, y), canvas.At(1, y));
}

TEST_F(SkinButtonTest, ShowsTheHandCursor)
{
    // A true result ends the handling of WM_SETCURSOR; otherwise default processing could set
    // another cursor. LoadCursor returns the same shared handle for a system cursor each time, so
    // handles can be compared.
    EXPECT_TRUE(m_button.SendMessage(WM_SETCURSOR, (WPARAM)m_button.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(LoadCursor(nullptr, IDC_HAND), GetCursor());
}

class SkinEditTest : public ControlHost {
protected:
    // Each test makes its own edit because the styles differ, and one such as ES_MULTILINE cannot
    // be changed once the control exists.
    void Make(DWORD style)
    {
        ASSERT_TRUE(m_edit.SubclassWindow(Child("EDIT", "", style, 20, 20, 100, 22)));
    }
    void TearDown() override
    {
        m_edit.DestroyWindow();
        ControlHost::TearDown();
    }
    CSkinEdit m_edit;
};

TEST_F(SkinEditTest, DisabledEraseIsGreyEnabledEraseTouchesNothing)
{
    Make(0);
    MemoryCanvas canvas(100, 22, RGB(1, 2, 3));
    // The true result tells Windows that the background is done, though no pixel was touched; the
    // canvas keeps its unusual colour to prove that.
    EXPECT_TRUE(m_edit.SendMessage(WM_ERASEBKGND, (WPARAM)canvas.Dc()));
    EXPECT_EQ(RGB(1, 2, 3), canvas.At(50, 10));
    m_edit.EnableWindow(FALSE);
    EXPECT_TRUE(m_edit.SendMessage(WM_ERASEBKGND, (WPARAM)canvas.Dc()));
    EXPECT_EQ(SKINEDIT_DISABLED_COLOR, canvas.At(50, 10));
    // The last pixel of the 100 by 22 area shows that the grey fills all of it.
    EXPECT_EQ(SKINEDIT_DISABLED_COLOR, canvas.At(99, 21));
}

// Draws the border into a canvas whose origin is (8, 8), so that pixels outside the client
// area show.
void DrawBorderAt(CSkinEdit& edit, MemoryCanvas& canvas)
{
    // Moving the origin lets drawing at negative coordinates land on the canvas. It is moved back
    // afterwards because reading a pixel goes through the same origin.
    SetViewportOrgEx(canvas.Dc(), 8, 8, nullptr);
    edit.DrawBorder(CDC::FromHandle(canvas.Dc()));
    SetViewportOrgEx(canvas.Dc(), 0, 0, nullptr);
}

TEST_F(SkinEditTest, BorderLiesTwoPixelsOutLeftAndTopOneBelowNoneRight)
{
    Make(0);
    CRect client;
    m_edit.GetClientRect(&client);
    // 16 more pixels each way leave a margin of 8 on all sides, matching the origin at (8, 8).
    MemoryCanvas canvas(client.Width() + 16, client.Height() + 16);
    DrawBorderAt(m_edit, canvas);
    // Takes client coordinates, so (-2, 10) reads canvas pixel (6, 18).
    auto at = [&](int x, int y) { return canvas.At(x + 8, y + 8); };
    const COLORREF b = SKIN_BORDER_COLOR;
    EXPECT_EQ(b, at(-2, 10));
    EXPECT_EQ(b, at(30, -2));
    // client.right is the first column outside the client area, so on this side the line touches
    // it with no gap.
    EXPECT_EQ(b, at(client.right, 10));
    EXPECT_EQ(b, at(30, client.bottom + 1));
    // On the left and below, one free pixel lies between the client area and the line; on the
    // right, the last client column must stay clear.
    EXPECT_NE(b, at(-1, 10));
    EXPECT_NE(b, at(client.right - 1, 10));
    EXPECT_NE(b, at(30, client.bottom));
}

TEST_F(SkinEditTest, PaintedBorderReachesTheParentRoundTheControl)
{
    Make(0);
    // RDW_UPDATENOW paints before the call returns, so the pixels can be read at once; RDW_FRAME
    // includes the part outside the client area.
    m_edit.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    CRect rect;
    m_edit.GetWindowRect(&rect);
    m_parent.ScreenToClient(&rect);
    // The border lies outside the edit's own window, so it has to be read from the parent's DC, in
    // the parent's coordinates.
    HDC dc = GetDC(m_parent.m_hWnd);
    EXPECT_EQ(SKIN_BORDER_COLOR, GetPixel(dc, rect.left - 2, rect.top + 5));
    EXPECT_EQ(SKIN_BORDER_COLOR, GetPixel(dc, rect.left + 5, rect.bottom + 1));
    ReleaseDC(m_parent.m_hWnd, dc);
}

TEST_F(SkinEditTest, WithScrollBarTheBorderIsTheWindowOutline)
{
    // The scroll bar and the border make the window larger than its client area, which is what
    // separates the two outlines here.
    Make(WS_VSCROLL | WS_BORDER | ES_MULTILINE);
    CRect window;
    m_edit.GetWindowRect(&window);
    // Relative to the client area, the window's left and top come out negative, because the frame
    // lies outside it.
    m_edit.ScreenToClient(&window);
    MemoryCanvas canvas(window.Width() + 16, window.Height() + 16);
    DrawBorderAt(m_edit, canvas);
    auto at = [&](int x, int y) { return canvas.At(x + 8, y + 8); };
    EXPECT_EQ(SKIN_BORDER_COLOR, at(window.left, 10));
    // The line is at window.right itself, the first column past the window, and likewise at
    // window.bottom; left and top lie on the window's own edge.
    EXPECT_EQ(SKIN_BORDER_COLOR, at(window.right, 10));
    EXPECT_EQ(SKIN_BORDER_COLOR, at(20, window.top));
    EXPECT_EQ(SKIN_BORDER_COLOR, at(20, window.bottom));
}

TEST_F(SkinEditTest, TypingIsNeverFiltered)
{
    Make(0);
    // The cast to BYTE keeps a character above 127 from being sign-extended into a huge WPARAM.
    // The edit is used as constructed, so this also fixes the default: no filter until a derived
    // class sets one.
    for (char ch : std::string("a1;#"))
        m_edit.SendMessage(WM_CHAR, (BYTE)ch, 1);
    CString text;
    m_edit.GetWindowText(text);
    EXPECT_STREQ("a1;#", text);
}

// A field that takes digits only, as the dialogs' number fields set it.
class DigitEdit : public CSkinEdit {
public:
    // The filter is a list of allowed characters, set by the derived class in its constructor
    // before any window is attached.
    DigitEdit() { m_strAllowed = "0123456789"; }
};

// An empty result means that the clipboard could not be opened or holds no text. The clipboard
// owns the handle, so the text is copied while locked, before closing, and the handle is not
// freed.
std::string ClipboardText()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

TEST_F(ControlHost, EditFilterBeepsAtOtherCharactersAndLetsCopyBackspaceAndPastePass)
{
    DigitEdit edit;
    ASSERT_TRUE(edit.SubclassWindow(Child("EDIT", "", 0, 20, 20, 100, 22)));
    std::vector<UINT> beeps;
    // Beeps are recorded instead of sounded, so the test can count them and see their type.
    ZySeamScope<ZyMessageBeepSeam> beepScope(ZyMessageBeepHook(), [&](UINT type) {
        beeps.push_back(type);
        return TRUE;
    });
    auto type = [&](char ch) { edit.SendMessage(WM_CHAR, (BYTE)ch, 1); };
    auto text = [&] {
        CString t;
        edit.GetWindowText(t);
        return std::string(t);
    };

    for (char ch : std::string("1a2;3"))
        type(ch);
    EXPECT_EQ("123", text());
    // One beep for the letter and one for the semicolon; 0xFFFFFFFF asks MessageBeep for the
    // simple beep.
    EXPECT_EQ((std::vector<UINT>{0xFFFFFFFF, 0xFFFFFFFF}), beeps);

    // Backspace, Ctrl+C and Ctrl+V also arrive as WM_CHAR, with codes 8, 3 and 22. None is a
    // digit, so the filter has to let them through by a separate rule.
    type(8); // Backspace
    EXPECT_EQ("12", text());
    edit.SendMessage(EM_SETSEL, 0, -1);
    type(3); // Ctrl+C
    EXPECT_EQ("12", ClipboardText());
    // The caret moves to the end, dropping the selection; otherwise the paste would replace "12"
    // with itself and the text would not change.
    edit.SendMessage(EM_SETSEL, 2, 2);
    type(22); // Ctrl+V
    EXPECT_EQ("1212", text());
    // Still the two beeps from before: the control characters added none.
    EXPECT_EQ(2u, beeps.size());
    edit.DestroyWindow();
}

class SkinComboTest : public ControlHost {
protected:
    void SetUp() override
    {
        ControlHost::SetUp();
        // The arrows are held in one global set and not in each combo box, so they must be loaded
        // before a box is asked for its arrow.
        ASSERT_TRUE(SetComboArrowBitmaps(IDB_COMBO_ARROW_NORMAL, IDB_COMBO_ARROW_DROPPED, IDB_COMBO_ARROW_HOVER,
                                         IDB_COMBO_ARROW_DISABLED));
        // For a drop-down box the height of 200 includes the list; the visible field is much
        // lower.
        ASSERT_TRUE(m_combo.SubclassWindow(Child("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, 20, 20, 120, 200)));
        m_combo.AddString("one");
        m_combo.AddString("two");
    }
    void TearDown() override
    {
        m_combo.DestroyWindow();
        ControlHost::TearDown();
    }
    CSkinComboBox m_combo;
};

TEST_F(SkinComboTest, ArrowFollowsDroppedHoverEnabledDisabled)
{
    // Addresses are compared, not pixels: the box hands out a pointer into the global set, so the
    // choice of state is tested without painting.
    EXPECT_EQ(&g_comboArrowBitmaps.m_bmpNormal, m_combo.GetArrowBitmap());
    m_combo.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 5));
    EXPECT_EQ(&g_comboArrowBitmaps.m_bmpHover, m_combo.GetArrowBitmap());
    // An open list comes before hover. Hover is remembered meanwhile, so closing the list brings
    // back the hover arrow and not the normal one.
    m_combo.ShowDropDown(TRUE);
    EXPECT_EQ(&g_comboArrowBitmaps.m_bmpDropped, m_combo.GetArrowBitmap());
    m_combo.ShowDropDown(FALSE);
    EXPECT_EQ(&g_comboArrowBitmaps.m_bmpHover, m_combo.GetArrowBitmap());
    m_combo.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(&g_comboArrowBitmaps.m_bmpNormal, m_combo.GetArrowBitmap());
    m_combo.EnableWindow(FALSE);
    EXPECT_EQ(&g_comboArrowBitmaps.m_bmpDisabled, m_combo.GetArrowBitmap());
}

TEST_F(SkinComboTest, PaintDrawsTheBorderWhiteCellAndArrowAtTheTop)
{
    // Index -1 means the selection field. In a field 30 high, a centred arrow of 16 pixels would
    // span 7 to 23, so the extra height tells it from one placed at 2 to 18.
    m_combo.SetItemHeight(-1, 24); // a selection field about 30 pixels high
    m_combo.Invalidate();
    // Paints at once; Invalidate alone would leave the pixels as they were until a message loop
    // ran.
    m_combo.UpdateWindow();
    CRect client;
    m_combo.GetClientRect(&client);
    ASSERT_GE(client.Height(), 28);
    // The arrow's cell is as wide as the thumb of a horizontal scroll bar, a system value, so the
    // test asks for it and does not assume a number.
    const int thumb = GetSystemMetrics(SM_CXHTHUMB);
    HDC dc = GetDC(m_combo.m_hWnd);
    EXPECT_EQ(SKIN_BORDER_COLOR, GetPixel(dc, 0, client.Height() / 2));
    EXPECT_EQ(SKIN_BORDER_COLOR, GetPixel(dc, client.right - 1, client.Height() / 2));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, client.right - thumb, client.bottom - 2));
    // The arrow lies in the band from y = 2 to y = 18, not centred.
    auto arrowIn = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = client.right - thumb; x < client.right - 2; ++x)
                if (GetPixel(dc, x, y) != RGB(255, 255, 255))
                    return true;
        return false;
    };
    EXPECT_TRUE(arrowIn(2, 18));
    // Nothing but white may follow below the band; the last row is left out because it belongs to
    // the border, as the two right-hand columns are left out above.
    EXPECT_FALSE(arrowIn(18, client.bottom - 1));
    ReleaseDC(m_combo.m_hWnd, dc);
}

class ColorComboBoxTest : public ControlHost {};

TEST_F(ColorComboBoxTest, WritesEachItemInItsColour)
{
    CBSColorComboBox combo;
    ASSERT_TRUE(combo.SubclassWindow(
        Child("COMBOBOX", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 5, 5, 120, 100, 101)));
    int index = combo.AddString("WWW");
    // The colour travels as the item's data. CBS_HASSTRINGS makes this possible: without it, an
    // owner-drawn box would keep the string pointer there.
    combo.SetItemData(index, RGB(200, 0, 0));

    MemoryCanvas canvas(60, 20);
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_COMBOBOX;
    item.hDC = canvas.Dc();
    SetRect(&item.rcItem, 0, 0, 60, 20);
    // Windows uses -1 when there is no item to draw; the box must then draw no text in an item's
    // colour. The same canvas serves afterwards as proof that the colour comes from the real item.
    item.itemID = (UINT)-1;
    combo.DrawItem(&item);
    EXPECT_FALSE(canvas.Contains(RGB(200, 0, 0)));
    SetBkMode(canvas.Dc(), TRANSPARENT);
    item.itemID = index;
    combo.DrawItem(&item);
    EXPECT_TRUE(canvas.Contains(RGB(200, 0, 0)));
    combo.DestroyWindow();
}

TEST(GraphButtonEx, LoadsArrowResourcesAndReportsAMissingOne)
{
    // The bitmaps can be loaded and inspected without creating a window for the button.
    CGraphButtonEx button;
    EXPECT_TRUE(button.SetBitmaps(IDB_COMBO_ARROW_NORMAL, IDB_COMBO_ARROW_DROPPED, IDB_COMBO_ARROW_HOVER,
                                  IDB_COMBO_ARROW_DISABLED));
    for (CBitmap* b : {&button.m_bmpNormal, &button.m_bmpDropped, &button.m_bmpHover, &button.m_bmpDisabled}) {
        ASSERT_NE(nullptr, b->m_hObject);
        EXPECT_EQ(CSize(16, 16), b->GetSize());
    }
    // One failed load makes the result false but does not stop the rest: normal and hover are held
    // afterwards, and the failed one is empty and does not keep the arrow from the call before.
    EXPECT_FALSE(button.SetBitmaps(IDB_COMBO_ARROW_NORMAL, 9999, IDB_COMBO_ARROW_HOVER, 0));
    EXPECT_NE(nullptr, button.m_bmpNormal.m_hObject);
    EXPECT_EQ(nullptr, button.m_bmpDropped.m_hObject);
    EXPECT_NE(nullptr, button.m_bmpHover.m_hObject);
    // Here normal fails, and the one loaded by the previous call is gone; dropped is left empty
    // too, although its id is valid.
    EXPECT_FALSE(button.SetBitmaps(9999, IDB_COMBO_ARROW_DROPPED, 0, 0));
    EXPECT_EQ(nullptr, button.m_bmpNormal.m_hObject);
    EXPECT_EQ(nullptr, button.m_bmpDropped.m_hObject);
    // An id of 0 means that no bitmap is wanted and does not count as a failure.
    EXPECT_TRUE(button.SetBitmaps(IDB_COMBO_ARROW_NORMAL, 0, 0, 0));
}

TEST(DrawTransparentBitmap, StretchesTheWholeBitmapAndSkipsMagenta)
{
    MemoryCanvas source(2, 2);
    SetPixel(source.Dc(), 0, 0, RGB(10, 10, 10));
    SetPixel(source.Dc(), 1, 0, kMagenta);
    SetPixel(source.Dc(), 0, 1, RGB(30, 30, 30));
    SetPixel(source.Dc(), 1, 1, RGB(40, 40, 40));
    // The source's bitmap is still selected in its own DC, and a bitmap can be selected in only
    // one DC at a time, so a copy is needed for drawing. Attach makes the CBitmap its owner.
    HBITMAP copy = (HBITMAP)CopyImage(GetCurrentObject(source.Dc(), OBJ_BITMAP), IMAGE_BITMAP, 0, 0, 0);
    CBitmap bitmap;
    bitmap.Attach(copy);

    MemoryCanvas canvas(30, 30, RGB(99, 99, 99));
    // The 2 by 2 picture is stretched to 20 by 20, so each source pixel becomes a block of 10 by
    // 10: (14, 14) lies in the top left block, (25, 14) in the magenta one at the top right, where
    // the canvas colour must remain.
    CRect target(10, 10, 30, 30);
    DrawTransparentBitmap(CDC::FromHandle(canvas.Dc()), &target, &bitmap);
    EXPECT_EQ(RGB(99, 99, 99), canvas.At(5, 5));
    EXPECT_EQ(RGB(10, 10, 10), canvas.At(14, 14));
    EXPECT_EQ(RGB(99, 99, 99), canvas.At(25, 14));
    EXPECT_EQ(RGB(30, 30, 30), canvas.At(14, 25));
    EXPECT_EQ(RGB(40, 40, 40), canvas.At(25, 25));

    CBitmap empty;
    // With no bitmap attached the call draws nothing, so the pixel from the drawing before is
    // unchanged.
    DrawTransparentBitmap(CDC::FromHandle(canvas.Dc()), &target, &empty);
    EXPECT_EQ(RGB(10, 10, 10), canvas.At(14, 14));
}

} // namespace
