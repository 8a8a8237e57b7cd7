// The offered-version decisions: type x answer x dialog result -> return value, quit, tip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DlgNewVerDownLoad.h"
#include "UpgradeOffer.h"

namespace {

// Plays the user and the dialogs for CUpgradeOffer. A test sets the answer, the dialog result and
// the tip's visibility before the call, and afterwards reads what was asked, told, downloaded,
// hidden, shown or quit from the lists and counters.
class RecordingUi : public CUpgradeOfferUi {
public:
    bool answer = false;
    INT_PTR dialogResult = IDCANCEL;
    bool tipVisible = true;

    std::vector<std::string> asked;
    std::vector<std::string> told;
    struct Download {
        std::string url;
        int endMode;
        bool ask;
    };
    std::vector<Download> downloads;
    int quits = 0;
    int tipHides = 0;
    int tipShows = 0;

    bool Ask(const char* question) override
    {
        asked.push_back(question);
        return answer;
    }
    void Tell(const char* text) override { told.push_back(text); }
    INT_PTR RunDownload(const CString& url, int endMode, bool ask) override
    {
        // The address is copied into a std::string, so it can still be compared after the caller's
        // CString is gone.
        downloads.push_back({url.GetString(), endMode, ask});
        return dialogResult;
    }
    // Returns whether the tip was visible before this call, which is how the offer can know if
    // there is a tip to bring back. The counter rises even when the tip was already hidden.
    bool HideLoginTip() override
    {
        ++tipHides;
        bool was = tipVisible;
        tipVisible = false;
        return was;
    }
    void ShowLoginTip() override
    {
        ++tipShows;
        tipVisible = true;
    }
    // Only counts, so control returns to the offer and its return value can be checked after a
    // quit.
    void Quit() override { ++quits; }
};

const char kUrl[] = "http://127.0.0.1/zy/setup.exe";

TEST(LoginUpgradeTest, Matrix)
{
    // In rows without a download the endMode of 0 is a filler that is not compared.
    struct Case {
        int type;
        bool yes;
        INT_PTR dialog;
        // Of these rows only a recommended upgrade that was accepted and whose dialog ended with
        // IDOK returns 1. A mandatory one returns 0 and quits whatever the answer or the dialog
        // result.
        int result;
        int quits;
        size_t downloads;
        int endMode;
        bool tipShownAgain;
        // Pending does not mean downloaded: it stays true for a mandatory upgrade that was
        // declined and for a recommended one whose dialog was cancelled. Declining a recommended
        // upgrade leaves it false.
        bool pending;
    } cases[] = {
        {UPGRADE_MANDATORY, true, IDOK, 0, 1, 1, CDlgNewVerDownLoad::END_WITH_OK, false, true},
        {UPGRADE_MANDATORY, true, IDCANCEL, 0, 1, 1, CDlgNewVerDownLoad::END_WITH_OK, false, true},
        {UPGRADE_MANDATORY, false, IDOK, 0, 1, 0, 0, false, true},
        {UPGRADE_RECOMMENDED, true, IDOK, 1, 1, 1, CDlgNewVerDownLoad::END_WITH_CANCEL, false, true},
        {UPGRADE_RECOMMENDED, true, IDCANCEL, 0, 0, 1, CDlgNewVerDownLoad::END_WITH_CANCEL, true, true},
        {UPGRADE_RECOMMENDED, false, IDOK, 0, 0, 0, 0, true, false},
        {UPGRADE_NONE, true, IDOK, 0, 0, 0, 0, false, false},
        {0x100 | UPGRADE_MANDATORY, false, IDOK, 0, 1, 0, 0, false, true}, // only the low 8 bits count
        {7, true, IDOK, 0, 0, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " yes " << c.yes << " dialog " << c.dialog);
        // A new recorder and offer for each row, so that counters and the pending state do not
        // carry over.
        RecordingUi ui;
        ui.answer = c.yes;
        ui.dialogResult = c.dialog;
        CUpgradeOffer offer(ui);
        EXPECT_EQ(c.result, offer.OnLoginAnswer(0, c.type, kUrl));
        EXPECT_EQ(c.quits, ui.quits);
        // Has to stop the test on a mismatch, because the first download is indexed next.
        ASSERT_EQ(c.downloads, ui.downloads.size());
        if (c.downloads) {
            EXPECT_EQ(kUrl, ui.downloads[0].url);
            EXPECT_EQ(c.endMode, ui.downloads[0].endMode);
            // The login path passes false for ask, where a version check passes true.
            EXPECT_FALSE(ui.downloads[0].ask);
        }
        EXPECT_EQ(c.tipShownAgain ? 1 : 0, ui.tipShows);
        // Masks the type as the offer does. Type 7 is none of the named ones, yet the tip is
        // hidden once and then shown again.
        EXPECT_EQ((c.type & 0xFF) == UPGRADE_NONE ? 0 : 1, ui.tipHides);
        EXPECT_EQ(c.pending, offer.IsUpgradePending());
    }
}

TEST(LoginUpgradeTest, RetcodeOrHiddenTipLeavesEverythingAlone)
{
    RecordingUi ui;
    ui.answer = true;
    CUpgradeOffer offer(ui);
    // The return code is judged by its low 16 bits: 0x10005 leaves 5, a failure, so even a
    // mandatory upgrade is neither asked about nor quits.
    EXPECT_EQ(0, offer.OnLoginAnswer(0x10005, UPGRADE_MANDATORY, kUrl)); // low 16 bits 5
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(0, ui.quits);

    ui.tipVisible = false;
    ui.answer = false;
    // 0x10000 leaves 0 in the low 16 bits, which counts as success, so this time the question
    // comes.
    EXPECT_EQ(0, offer.OnLoginAnswer(0x10000, UPGRADE_RECOMMENDED, kUrl));
    // Comparing the whole list checks the wording and also that the question came once; the failed
    // call before added nothing.
    EXPECT_EQ(std::vector<std::string>{CUpgradeOffer::RECOMMENDED_QUESTION}, ui.asked);
    EXPECT_EQ(0, ui.tipShows); // it was not visible, so it is not brought back
}

TEST(VersionCheckTest, AsksAndDownloadsWithTheQuestionBeforeInstallNeverQuits)
{
    struct Case {
        int type;
        bool yes;
        const char* question;
        size_t downloads;
        int endMode;
    } cases[] = {
        {UPGRADE_MANDATORY, true, CUpgradeOffer::MANDATORY_QUESTION, 1, CDlgNewVerDownLoad::END_WITH_OK},
        {UPGRADE_MANDATORY, false, CUpgradeOffer::MANDATORY_QUESTION, 0, 0},
        {UPGRADE_RECOMMENDED, true, CUpgradeOffer::RECOMMENDED_QUESTION, 1, CDlgNewVerDownLoad::END_WITH_CANCEL},
        {UPGRADE_RECOMMENDED, false, CUpgradeOffer::RECOMMENDED_QUESTION, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " yes " << c.yes);
        RecordingUi ui;
        ui.answer = c.yes;
        // With IDOK an accepted recommended upgrade would quit on the login path; here the same
        // result must not.
        ui.dialogResult = IDOK;
        CUpgradeOffer offer(ui);
        offer.OnVersionCheck(c.type, kUrl);
        EXPECT_EQ(std::vector<std::string>{c.question}, ui.asked);
        ASSERT_EQ(c.downloads, ui.downloads.size());
        if (c.downloads) {
            EXPECT_EQ(c.endMode, ui.downloads[0].endMode);
            EXPECT_TRUE(ui.downloads[0].ask);
        }
        EXPECT_EQ(0, ui.quits);
        // A version check leaves the login tip alone, whatever the type or answer.
        EXPECT_EQ(0, ui.tipHides);
    }
}

TEST(VersionCheckTest, UpToDateNamesTheWebSite)
{
    RecordingUi ui;
    CUpgradeOffer offer(ui);
    offer.OnVersionCheck(UPGRADE_NONE, "");
    ASSERT_EQ(1u, ui.told.size());
    EXPECT_NE(std::string::npos, ui.told[0].find("ZY官方网站http://"));
    // Depends on this source being compiled to GBK strings. In UTF-8 the full stop would take
    // three bytes and could not equal a two-byte tail.
    EXPECT_EQ("。", ui.told[0].substr(ui.told[0].size() - 2)); // GBK: two bytes
    EXPECT_TRUE(ui.asked.empty());
}

} // namespace
