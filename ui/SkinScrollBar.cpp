// Scroll-bar parts cut from the skin bitmap.
#include "SkinScrollBar.h"

#include "SkinDraw.h"

// Answers the scroll-bar kit's paint notices by stretching pieces of one skin bitmap onto the bar.
// LoadScrollBarSkin has to run first, since Stretch reads from the device context it creates.
// DrawSkinScrollBar then picks the source by bar, item and pressed state, and splits the thumb so
// that its two body slices take up the varying length while caps and grip keep their height.
HDC g_hSkinScrollDC = nullptr;

namespace {

// Source rectangles as (x, y, width, height), [pressed] for the item state 1.
constexpr RECT kArrowUp[2] = {{43, 3, 18, 18}, {66, 3, 18, 18}};
constexpr RECT kArrowDown[2] = {{43, 24, 18, 18}, {66, 24, 18, 18}};
constexpr RECT kTrack = {6, 62, 18, 1};
constexpr RECT kThumb[THUMB_SLICE_COUNT][2] = {
    {{101, 1, 18, 1}, {101, 23, 18, 1}},   // top cap
    {{101, 2, 18, 5}, {101, 24, 18, 5}},   // upper body
    {{101, 7, 18, 8}, {101, 29, 18, 8}},   // grip
    {{101, 15, 18, 5}, {101, 37, 18, 5}},  // lower body
    {{101, 20, 18, 1}, {101, 42, 18, 1}},  // bottom cap
};
constexpr RECT kCornerBox = {100, 100, 18, 18};
constexpr int kGripHeight = 8;

// The target has real edges, but the source carries its width and height in right and bottom, so
// only the target's extents are subtracted.
void Stretch(HDC dc, const RECT& target, const RECT& source)
{
    ::StretchBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top,
                 g_hSkinScrollDC, source.left, source.top, source.right, source.bottom, SRCCOPY);
}

const RECT* PartSource(UINT item, int pressed)
{
    switch (item) {
    case COOLSB_ITEM_ARROW_BEFORE:
        return &kArrowUp[pressed];
    case COOLSB_ITEM_ARROW_AFTER:
        return &kArrowDown[pressed];
    case COOLSB_ITEM_TRACK_BEFORE:
    case COOLSB_ITEM_TRACK_AFTER:
        return &kTrack;
    // Any other item gives null, and DrawSkinScrollBar then paints nothing for it.
    default:
        return nullptr;
    }
}

} // namespace

void LoadScrollBarSkin(LPCSTR path)
{
    HDC screen = ::GetDC(nullptr);
    g_hSkinScrollDC = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    if (HBITMAP skin = LoadSkinBitmapFile(path, true))
        ::SelectObject(g_hSkinScrollDC, skin);
}

void SkinThumbSlices(const RECT& thumb, bool pressed, SkinSlice (&out)[THUMB_SLICE_COUNT])
{
    const int t = thumb.top, b = thumb.bottom, h = b - t;
    // The 10 is two caps of 1 plus the grip of 8. A thumb from 0 to 50 has a body of 20: upper
    // body 1 to 21, grip 21 to 29, lower body 29 to 49, bottom cap 49 to 50.
    const int body = (h - 10) / 2;
    const int grip = t + (h - kGripHeight) / 2;
    const int tops[THUMB_SLICE_COUNT] = {t, t + 1, grip, grip + kGripHeight, b - 1};
    const int heights[THUMB_SLICE_COUNT] = {1, body, kGripHeight, body, 1};
    for (int i = 0; i < THUMB_SLICE_COUNT; ++i) {
        out[i].target = RECT{thumb.left, tops[i], thumb.right, tops[i] + heights[i]};
        out[i].source = kThumb[i][pressed ? 1 : 0];
    }
}

LRESULT DrawSkinScrollBar(const NMCOOLSBCUSTOMDRAW* draw)
{
    if (draw->drawStage == COOLSB_STAGE_PREPAINT)
        return COOLSB_SKIP_DEFAULT;
    if (draw->bar == COOLSB_BAR_CORNER) {
        Stretch(draw->hdc, draw->rect, kCornerBox);
        return COOLSB_SKIP_DEFAULT;
    }
    // The horizontal bar is claimed without drawing, so the kit does not paint it either.
    if (draw->bar == COOLSB_BAR_HORZ)
        return COOLSB_SKIP_DEFAULT;
    if (draw->bar != COOLSB_BAR_VERT)
        return 0;
    const int pressed = draw->state == COOLSB_STATE_PRESSED ? 1 : 0;
    if (draw->item == COOLSB_ITEM_THUMB) {
        SkinSlice slices[THUMB_SLICE_COUNT];
        SkinThumbSlices(draw->rect, pressed != 0, slices);
        for (const SkinSlice& slice : slices)
            Stretch(draw->hdc, slice.target, slice.source);
    } else if (const RECT* source = PartSource(draw->item, pressed)) {
        Stretch(draw->hdc, draw->rect, *source);
    }
    return COOLSB_SKIP_DEFAULT;
}
