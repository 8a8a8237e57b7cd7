// The generated skin: every file the skinned dialogs load is in the skin folder, found under
// the names the dialogs spell, with magenta where windows and buttons are cut away.
#include <gtest/gtest.h>

#include <string>

#include "SkinFixtures.h"

namespace {

// On a failed load the result stays all zero, so the callers take a width of 0 to mean that the
// file is missing or unreadable. LR_CREATEDIBSECTION keeps the file's own depth, which the check
// for 24 bits relies on.
BITMAP BitmapInfo(const std::string& path)
{
    BITMAP info = {};
    HBITMAP bitmap =
        (HBITMAP)LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (bitmap) {
        GetObjectA(bitmap, sizeof(info), &info);
        // The sizes have been copied out, but bmBits in the result points into the deleted bitmap
        // and must not be used.
        DeleteObject(bitmap);
    }
    return info;
}

// Window backgrounds, spelt as the dialogs spell them (the folders' case differs among them).
const char* const kBackgrounds[] = {
    "skin\\login\\login.bmp", "skin\\login\\logintip.bmp", "skin\\REGISTER\\register1.bmp", "skin\\about.bmp",
    "skin\\bindemail\\bindemail.bmp", "skin\\bindmobile\\bindmobile.bmp", "skin\\card.bmp", "skin\\Edit.bmp",
    "skin\\searchwizard.bmp", "skin\\phonebook\\phonebook.bmp", "skin\\combine.bmp", "skin\\import\\import.bmp",
    "skin\\Import\\ImportWizard.bmp", "skin\\search.bmp", "skin\\message.bmp", "skin\\systemmsg\\systemmsg.bmp",
    "skin\\ai\\AITIP.bmp", "skin\\zypanel.bmp", "skin\\zychatpanel.bmp", "skin\\phone\\phone.bmp",
    "skin\\sendsms.bmp", "skin\\qqchat\\QQchatpanel.bmp", "skin\\msnchat\\MSNchatpanel .bmp",
};

TEST(SkinArt, EveryWindowBackgroundHasCutCornersAndASolidMiddle)
{
    // Names go to the loader exactly as listed, including the space before the extension in the
    // last one. The file system ignores case, so folders spelt in two ways lead to the same place.
    for (const char* name : kBackgrounds) {
        const std::string path = ProgramFolder() + name;
        BITMAP info = BitmapInfo(path);
        // ASSERT ends the whole test at the first missing background. The pixel checks below need
        // real sizes, since a width of 0 would ask for column -1.
        ASSERT_GT(info.bmWidth, 100) << name;
        EXPECT_EQ(24, info.bmBitsPixel) << name;
        EXPECT_EQ(kMagenta, FilePixel(path, 0, 0)) << name;
        // Two opposite corners stand for all four.
        EXPECT_EQ(kMagenta, FilePixel(path, info.bmWidth - 1, info.bmHeight - 1)) << name;
        EXPECT_NE(kMagenta, FilePixel(path, info.bmWidth / 2, info.bmHeight / 2)) << name;
        // Column 10 of the top row is solid again, so the cut at the corner is at most ten pixels
        // wide there and the top edge is not transparent as a whole.
        EXPECT_NE(kMagenta, FilePixel(path, 10, 0)) << name;
    }
}

TEST(SkinArt, ButtonFamiliesShareASizeAndShowDistinctStates)
{
    // Each row holds normal, hover, pressed and focus, in that order; nullptr marks a family
    // without a focus image.
    const char* const families[][4] = {
        {"login\\button2_normal.bmp", "login\\button2_hover.bmp", "login\\button2_down.bmp", "login\\button2_focus.bmp"},
        {"login\\button4_normal.bmp", "login\\button4_hover.bmp", "login\\button4_down.bmp", "login\\button4_focus.bmp"},
        {"login\\MinimizeNormal.bmp", "login\\MinimizeHover.bmp", "login\\Minimizedown.bmp", nullptr},
        {"login\\CloseNormal.bmp", "login\\CloseHover.bmp", "login\\Closedown.bmp", nullptr},
        {"phone\\5-n.bmp", "phone\\5-h.bmp", "phone\\5-d.bmp", nullptr},
        {"phone\\accept-n.bmp", "phone\\accept-h.bmp", "phone\\accept-d.bmp", nullptr},
        {"qqchat\\sendnormal.bmp", "qqchat\\sendhover.bmp", "qqchat\\senddown.bmp", nullptr},
        {"msnchat\\close1normal.bmp", "msnchat\\close1hover.bmp", "msnchat\\close1down.bmp", nullptr},
    };
    for (const auto& family : families) {
        const std::string base = ProgramFolder() + "skin\\";
        BITMAP normal = BitmapInfo(base + family[0]);
        // The normal image sets the measure for the others, so without it the test stops.
        ASSERT_GT(normal.bmWidth, 0) << family[0];
        // Rounded buttons: the corner shows what lies behind.
        EXPECT_EQ(kMagenta, FilePixel(base + family[0], 0, 0)) << family[0];
        // The loop ends at nullptr, so the fourth image is compared only for the two login button
        // families.
        for (int i = 1; i < 4 && family[i]; ++i) {
            BITMAP other = BitmapInfo(base + family[i]);
            EXPECT_EQ(normal.bmWidth, other.bmWidth) << family[i];
            // Equal sizes matter beyond looks: the row comparison below uses the normal image's
            // width and middle row for both files.
            EXPECT_EQ(normal.bmHeight, other.bmHeight) << family[i];
        }
        // Hover and pressed differ from the normal state somewhere in the middle row.
        for (int i = 1; i < 3; ++i) {
            // One differing pixel is enough, and the scan stops there. Focus images are not
            // compared, as the loop covers only the second and third entries.
            bool differs = false;
            for (int x = 0; x < normal.bmWidth && !differs; ++x)
                differs = FilePixel(base + family[0], x, normal.bmHeight / 2) !=
                          FilePixel(base + family[i], x, normal.bmHeight / 2);
            EXPECT_TRUE(differs) << family[i];
        }
    }
}

TEST(SkinArt, FilesTheDialogsLoadBesideTheirBackgrounds)
{
    // For these files it is enough that they load; the few whose size matters are measured below.
    const char* const files[] = {
        "register\\dlgfill.bmp", "bindmobile\\bindmobilefill.bmp", "searchfill.bmp", "login\\OpenNormal.bmp",
        "login\\OpenDown.bmp", "login\\logintab1.bmp", "login\\logintab4.bmp", "phone\\xing-n.bmp",
        "phone\\jing-d.bmp", "phone\\c-h.bmp", "phone\\contact-n.bmp", "phone\\more-d.bmp", "phone\\reject-h.bmp",
        "qqchat\\fonthover.bmp", "qqchat\\closedown.bmp", "qqchat\\minimizenormal.bmp",
        "msnchat\\chatrecorderhover.bmp", "mainIcons.bmp", "sendsmsincons.bmp", "main\\default.bmp",
        "businessCard.bmp", "sbskin.bmp",
    };
    for (const char* name : files)
        EXPECT_GT(BitmapInfo(ProgramFolder() + "skin\\" + name).bmWidth, 0) << name;
    // The width must be exactly 300; a strip of another width would load and still fail here.
    EXPECT_EQ(25 * 12, BitmapInfo(ProgramFolder() + "skin\\mainIcons.bmp").bmWidth);
    EXPECT_EQ(46, BitmapInfo(ProgramFolder() + "skin\\main\\default.bmp").bmWidth);
    // The main window's scroll-bar parts are cut from up to (119, 118).
    EXPECT_GE(BitmapInfo(ProgramFolder() + "skin\\sbskin.bmp").bmWidth, 119);
    // Cutting parts up to (119, 118) needs at least that many columns and rows, so a larger
    // picture is also accepted.
    EXPECT_GE(BitmapInfo(ProgramFolder() + "skin\\sbskin.bmp").bmHeight, 118);
    // The login tabs are drawn at (22, 71) and reach to the last tab's right edge at 297.
    EXPECT_EQ(297 - 22, BitmapInfo(ProgramFolder() + "skin\\login\\logintab2.bmp").bmWidth);
}

TEST(SkinArt, MainWindowSkinHasNinePartsAndRoundedTopCorners)
{
    const std::string base = ProgramFolder() + "skin\\";
    // EXPECT lets the loop go on, so one run names each missing part.
    for (const char* part : {"BackgroundLT", "BackgroundT", "BackgroundRT", "BackgroundL", "BackgroundC", "BackgroundR",
                             "BackgroundLB", "BackgroundB", "BackgroundRB"})
        EXPECT_GT(BitmapInfo(base + part + ".bmp").bmWidth, 0) << part;
    // This one width also serves as the height and as the size of the right-hand piece, so both
    // corner pieces are taken to be squares of the same size.
    const int width = BitmapInfo(base + "left_top.bmp").bmWidth;
    ASSERT_GT(width, 0);
    EXPECT_EQ(kMagenta, FilePixel(base + "left_top.bmp", 0, 0));
    // The pixel diagonally opposite the cut corner faces the window's inside and must be solid.
    // For the right-hand piece below, the same two checks are mirrored.
    EXPECT_NE(kMagenta, FilePixel(base + "left_top.bmp", width - 1, width - 1));
    EXPECT_EQ(kMagenta, FilePixel(base + "right_top.bmp", width - 1, 0));
    EXPECT_NE(kMagenta, FilePixel(base + "right_top.bmp", 0, width - 1));
}

} // namespace
