/*
 * Checks that GetAppDir gives the running program's folder, ending in a backslash, and fails when
 * the buffer cannot hold it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "zycommon.h"

TEST(AppDir, IsTheFolderOfTheRunningProgramWithTrailingBackslash)
{
    char dir[MAX_PATH];
    ASSERT_TRUE(GetAppDir(dir, sizeof dir));
    std::string d(dir);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ('\\', d.back());

    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    // The folder must be a prefix of the program's full path.
    EXPECT_EQ(0, std::strncmp(exe, dir, d.size()));
    EXPECT_EQ(nullptr, std::strchr(exe + d.size(), '\\')) << "the program lies directly in it";
}

TEST(AppDir, RefusesABufferTooSmall)
{
    char dir[4] = "abc";
    EXPECT_FALSE(GetAppDir(dir, sizeof dir));
}
