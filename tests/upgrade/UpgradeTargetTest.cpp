// Which file the upgrade tool may open.
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "UpgradeTarget.h"

namespace {

// Checks which paths the upgrade tool accepts, using real files in a temporary folder and a signer
// check that goes by file name. IsAllowedUpgradeTarget calls FakeSigner, which leaves the path it
// was given in this global for a test to compare. The last test calls the real Authenticode check
// instead.
std::string g_lastAsked;

// Files with "signed" in their name carry the build's signer; others someone else's.
CString FakeSigner(const char* path)
{
    g_lastAsked = path;
    CString name(path);
    // The whole path is searched, not just the file name, so no folder above the test files may
    // have "signed" in its name, or other.exe would pass as well.
    return CString(name.MakeLower().Find("signed") >= 0 ? ZY_UPGRADE_SIGNER : "Someone Else");
}

TEST(UpgradeTarget, OnlyAPlainFileOfTheUpgradeFolderWithTheBuildsSignerIsAllowed)
{
    TempDir root;
    const std::string folder = root.File("upgrade\\");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((folder + "sub").c_str(), nullptr));
    // The name satisfies FakeSigner, so only being a folder can get this one refused. The same
    // holds for the files in the wrong place and the missing one: each has a matching signer and
    // fails for its own reason.
    ASSERT_TRUE(CreateDirectoryA((folder + "signed dir.exe").c_str(), nullptr));
    for (const char* name : {"upgrade\\signed setup.exe", "upgrade\\other.exe", "upgrade\\sub\\signed.exe",
                             "signed outside.exe"})
        ASSERT_TRUE(WriteWholeFile(root.File(name), "MZ"));

    struct Case {
        std::string target;
        bool allowed;
    } cases[] = {
        {folder + "signed setup.exe", true},
        {folder + "SIGNED SETUP.EXE", true},   // file names are not case-sensitive
        {folder + "other.exe", false},         // another signer
        {folder + "sub\\signed.exe", false},   // not directly inside
        {root.File("signed outside.exe"), false},
        {folder + "..\\signed outside.exe", false},
        {folder + "signed dir.exe", false},    // a folder
        {folder + "signed missing.exe", false},
        {folder, false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.allowed, IsAllowedUpgradeTarget(c.target.c_str(), folder.c_str(), ZY_UPGRADE_SIGNER, FakeSigner))
            << c.target;
}

TEST(UpgradeTarget, TheSignerIsAskedAboutTheFullPathAndMustMatchExactly)
{
    TempDir root;
    const std::string folder = root.File("upgrade\\");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(folder + "signed.exe", "MZ"));
    // No folder "sub" exists in this test, so the path is accepted only if the dots are resolved
    // in the text.
    ASSERT_TRUE(IsAllowedUpgradeTarget((folder + "sub\\..\\signed.exe").c_str(), folder.c_str(), ZY_UPGRADE_SIGNER,
                                       FakeSigner));
    EXPECT_EQ(folder + "signed.exe", g_lastAsked);
    // The same file was accepted above; only the expected signer differs.
    EXPECT_FALSE(IsAllowedUpgradeTarget((folder + "signed.exe").c_str(), folder.c_str(), "ZY Software", FakeSigner));
    EXPECT_FALSE(IsAllowedUpgradeTarget((folder + "signed.exe").c_str(), folder.c_str(), "", FakeSigner));
}

TEST(UpgradeTarget, AnUnsignedOrMissingFileHasNoAuthenticodeSigner)
{
    TempDir root;
    ASSERT_TRUE(CopyFileA((FixtureDir() + "zy_upgrade_marker.exe").c_str(), root.File("marker.exe").c_str(), FALSE));
    EXPECT_STREQ("", AuthenticodeSigner(root.File("marker.exe").c_str()));
    EXPECT_STREQ("", AuthenticodeSigner(root.File("missing.exe").c_str()));
}

} // namespace
