// The notice button's blink.
#include "NoticeBlink.h"

const char CNoticeBlink::NORMAL_IMAGE[] = "main\\message-n.bmp";
const char CNoticeBlink::HIGHLIGHT_IMAGE[] = "main\\message-h.bmp";

NoticeBlinkStep CNoticeBlink::Next(bool pending)
{
    if (!pending)
        return {NORMAL_IMAGE, false};
    // The first pending tick shows the normal image and the second the highlight. Ticks without a
    // notice leave the phase alone, so blinking resumes where it stopped.
    m_phase = !m_phase;
    return {m_phase ? NORMAL_IMAGE : HIGHLIGHT_IMAGE, true};
}
