#include <gtest/gtest.h>

#include "FakeClock.h"

TEST(Clock, SecondsSinceFollowsTheInstalledClock)
{
    FakeClock clock;
    ZyTimeStamp stamp;
    GetNow(&stamp);
    EXPECT_EQ(0, SecondsSince(&stamp));
    clock.Advance(999);
    EXPECT_EQ(0, SecondsSince(&stamp)) << "whole seconds only";
    clock.Advance(1);
    EXPECT_EQ(1, SecondsSince(&stamp));
    clock.Advance(119000);
    EXPECT_EQ(120, SecondsSince(&stamp));
}

TEST(Clock, TickCountMovesWithTheFakeAndReturnsToTheSystem)
{
    DWORD before;
    {
        FakeClock clock;
        before = ZyTickCount();
        clock.Advance(5000);
        EXPECT_EQ(before + 5000, ZyTickCount());
    }
    // The system clock is back: its calendar time is now, not the fake's 2023 start.
    ZyTimeStamp now;
    GetNow(&now);
    EXPECT_GT(now, 1700000000LL + 86400LL * 365);
}

TEST(Clock, SystemStampMatchesTheCalendar)
{
    ZyTimeStamp stamp;
    GetNow(&stamp);
    SYSTEMTIME st;
    GetSystemTime(&st);
    // 2020-01-01 is 1577836800; the stamp must be a plausible present.
    EXPECT_GT(stamp, 1577836800LL);
    EXPECT_GE(st.wYear, 2020);
}
