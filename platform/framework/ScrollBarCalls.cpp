// The replaceable table of scroll-bar calls.
#include "ScrollBarCalls.h"

#include <atomic>

namespace {

// Keeps the table in use behind one atomic pointer, so a swap replaces all seven calls together
// and no caller can read a half-changed table.
const ZyScrollBarCalls kSystemCalls = {::ShowScrollBar, ::SetScrollInfo,  ::GetScrollInfo, ::SetScrollPos,
                                       ::GetScrollPos,  ::SetScrollRange, ::GetScrollRange};

std::atomic<const ZyScrollBarCalls*> g_calls{&kSystemCalls};

} // namespace

const ZyScrollBarCalls& ZySystemScrollBarCalls() { return kSystemCalls; }

const ZyScrollBarCalls& ZyScrollBarCallsInUse() { return *g_calls.load(); }

void ZySetScrollBarCalls(const ZyScrollBarCalls* calls) { g_calls.store(calls ? calls : &kSystemCalls); }
