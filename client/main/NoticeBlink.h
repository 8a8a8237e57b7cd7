// CNoticeBlink: the notice button's images, one step per tick of the blink timer.
#pragma once

struct NoticeBlinkStep {
    const char* image; // under the skin folder
    bool redraw;       // the button is redrawn at once
};

class CNoticeBlink {
public:
    static const char NORMAL_IMAGE[];
    static const char HIGHLIGHT_IMAGE[];
    // pending: a notice for the notice window waits.
    NoticeBlinkStep Next(bool pending);

private:
    bool m_phase = false;
};
