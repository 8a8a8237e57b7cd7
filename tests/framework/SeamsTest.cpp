// The default seams: the sound and file-dialog calls reach the system's own, whose libraries
// are loaded on the first call.
#include <gtest/gtest.h>

#include <cderr.h>

#include <thread>

#include "Seams.h"

namespace {

// The dialog's answer to a size it refuses (so no dialog opens), and the dialog error it left.
// On a thread of its own, where the error starts at 0: a call that never reached the system
// leaves it 0.
DWORD RefusalError(BOOL (*dialog)(OPENFILENAMEA*), BOOL* result)
{
    DWORD error = 0;
    std::thread([&] {
        OPENFILENAMEA ofn = {};
        ofn.lStructSize = 1;
        *result = dialog(&ofn);
        error = CommDlgExtendedError();
    }).join();
    return error;
}

} // namespace

TEST(DefaultSeams, SoundAndFileDialogsReachTheSystemsCalls)
{
    EXPECT_TRUE(ZyPlaySound(nullptr, nullptr, 0)); // stops any sound: true once the call is reached
    for (BOOL (*dialog)(OPENFILENAMEA*) : {&ZyGetOpenFileName, &ZyGetSaveFileName}) {
        BOOL result = TRUE;
        EXPECT_EQ(static_cast<DWORD>(CDERR_STRUCTSIZE), RefusalError(dialog, &result));
        EXPECT_FALSE(result);
    }
}
