// The phone window's dial pad, keys and picker rows, and its call states against the local
// service with a second user: offline, not found, refusal, busy, no answer, the time-outs,
// ringing and its notice, and which relay and status answers count.
#include <cstring>

#include "DlgChoiceFriend.h"
#include "PhoneAnimations.h"
#include "PhoneFixture.h"
#include "Seams.h"
#include "TransferHeader.h"

namespace {

// --- Dial pad and keys ---

TEST_F(PhoneFixture, DigitsFollowTheStatusTextAndStopAtEighteen)
{
    // The field opens on a prompt, which is status text and not a number, so the first digit
    // replaces it and the later ones append.
    EXPECT_EQ("请输入呼叫号码", phone->GetNumberText());
    phone->OnDigit('1');
    EXPECT_EQ("1", phone->GetNumberText()); // the prompt is cleared first
    for (int i = 0; i < 20; ++i)
        phone->OnDigit('2');
    // Of the twenty presses of '2' seventeen fit behind the '1', which makes 18 characters; the
    // last three are dropped without disturbing what is there.
    EXPECT_EQ(CString("1") + CString('2', 17), phone->GetNumberText());
    // Going from 18 to 17 characters leaves room for one more, so the check on '*' and '#' below
    // cannot pass just because the field is full.
    phone->OnBtnBackspace();
    EXPECT_EQ(17, phone->GetNumberText().GetLength());
    phone->OnDigit('*');
    phone->OnDigit('#');
    EXPECT_EQ(17, phone->GetNumberText().GetLength()); // '*' and '#' only sound
}

// Every row puts "12" in the field and presses a single key. Digits of both key blocks append,
// backspace and delete each take the last digit, and shifted digits, letters and function keys
// leave the number alone.
TEST_F(PhoneFixture, KeysOfTheKeyboard)
{
    struct {
        UINT key;
        bool shift;
        const char* after; // the number field after "12" and the key
    } const cases[] = {
        {'5', false, "125"},      {VK_NUMPAD7, false, "127"}, {VK_NUMPAD0, false, "120"},
        {VK_BACK, false, "1"},    {VK_DELETE, false, "1"},    {'3', true, "12"},
        {'8', true, "12"},        {'A', false, "12"},         {VK_F5, false, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // With false the text is only placed in the field and nothing is dialled. Reloading it for
        // every row keeps one key's effect out of the next row.
        phone->OnChooseContact("12", false);
        phone->OnKeyDown(c.key, c.shift);
        EXPECT_EQ(c.after, phone->GetNumberText());
    }
    // Esc hangs up, whatever the field shows.
    phone->OnKeyDown(VK_ESCAPE, false);
    // This text ends in dots, unlike the prompt the window starts with, and the comparison is
    // exact.
    EXPECT_EQ("请输入呼叫号码...", phone->GetNumberText());
    // The message is built by hand and never queued. TRUE from PreTranslateMessage means it has
    // been dealt with and must not be dispatched any further.
    MSG key = {phone->GetSafeHwnd(), WM_KEYDOWN, '9', 0};
    EXPECT_TRUE(phone->PreTranslateMessage(&key)); // every key is the window's own
}

TEST_F(PhoneFixture, CallWithAStatusTextInTheFieldDoesNothing)
{
    phone->OnChooseContact("对方不在线...", false);
    phone->OnBtnCall();
    EXPECT_EQ(PHONE_IDLE, phone->GetState());
    // Reading only the leading digits would give 10001 and start a call, so the call button has to
    // judge the field as a whole.
    phone->OnChooseContact("10001正在呼入", false); // digits first, yet no number
    phone->OnBtnCall();
    EXPECT_EQ(PHONE_IDLE, phone->GetState());
}

TEST_F(PhoneFixture, PickerRowGivesItsNumberAndADoubleClickDials)
{
    // The number is the part before the bracket, here 8001; the name behind it must not reach the
    // field.
    const char row[] = "8001(张三)";
    // SendMessage returns only after the window has handled the row, so the pointer to this local
    // array stays good throughout and the result can be checked on the next line. The last
    // argument is 0 for a plain pick and 1 for a double click, which dials as well.
    phone->SendMessage(WM_FRIEND_PICKED, reinterpret_cast<WPARAM>(row), 0);
    EXPECT_EQ("8001", phone->GetNumberText());
    EXPECT_EQ(PHONE_IDLE, phone->GetState());
    phone->SendMessage(WM_FRIEND_PICKED, reinterpret_cast<WPARAM>(row), 1);
    EXPECT_EQ(PHONE_QUERYING, phone->GetState());
    EXPECT_EQ(8001u, phone->GetPeerUid());
    // During a call the field carries the call's status, so a pick from the list must not
    // overwrite it.
    phone->OnChooseContact("9000", false); // not while calling
    EXPECT_NE("9000", phone->GetNumberText());
}

TEST_F(PhoneFixture, ContactsButtonDocksThePickerAtTheRightEdgeAndHidesIt)
{
    phone->ShowWindow(SW_SHOW);
    phone->OnBtnContacts();
    CDlgChoiceFriend* picker = phone->GetPicker();
    ASSERT_NE(nullptr, picker);
    EXPECT_EQ(PICK_ONLINE_USERS, picker->m_nMode);
    EXPECT_TRUE(picker->IsWindowVisible());
    // Both rectangles are read afresh at every call, so the same check serves before and after the
    // move. Docked means that the picker's left edge touches the phone's right edge and their tops
    // are level.
    auto docked = [&] {
        CRect own, panel;
        phone->GetWindowRect(&own);
        picker->GetWindowRect(&panel);
        return own.right == panel.left && own.top == panel.top;
    };
    EXPECT_TRUE(docked());
    // SWP_NOSIZE makes the two zero sizes count for nothing, so this only moves the window.
    phone->SetWindowPos(nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(docked()); // it follows the phone
    phone->OnBtnContacts();
    EXPECT_FALSE(picker->IsWindowVisible());
    phone->OnBtnContacts();
    // The same pointer shows that the second press merely hid the picker and the third brought
    // that window back instead of making another.
    EXPECT_EQ(picker, phone->GetPicker());
    EXPECT_TRUE(picker->IsWindowVisible());
    phone->OnBtnClose();
    EXPECT_FALSE(picker->IsWindowVisible());
    EXPECT_FALSE(phone->IsWindowVisible());
}

// --- The caller's states ---

TEST_F(PhoneFixture, PeerOfflineGoesStraightToIdle)
{
    // CallUser sets the state and the text before it returns. The service's answer needs the
    // message loop, so the querying state can still be seen on the next line. Other() is not
    // called here, which leaves the called user offline.
    phone->CallUser(kOther);
    EXPECT_EQ(PHONE_QUERYING, phone->GetState());
    EXPECT_EQ("呼叫 10000...", phone->GetNumberText());
    ASSERT_TRUE(WaitForState(PHONE_IDLE));
    EXPECT_EQ("对方不在线...", phone->GetNumberText());
    // The status text stays after the call, but it does not get in the way of the next number: the
    // first digit replaces it.
    phone->OnDigit('7');
    EXPECT_EQ("7", phone->GetNumberText());
}

TEST_F(PhoneFixture, NumberNobodyHasIsNotFoundAndResetAtTheNextTick)
{
    // Unlike an offline peer, an unknown number passes through the ended state first, and a tick
    // is needed to get back to idle. That tick resets the state but leaves the text for the user
    // to read.
    phone->CallUser(99999);
    ASSERT_TRUE(WaitForState(PHONE_ENDED));
    EXPECT_EQ("呼叫号码未找到...", phone->GetNumberText());
    Tick();
    EXPECT_EQ(PHONE_IDLE, phone->GetState());
    EXPECT_EQ("呼叫号码未找到...", phone->GetNumberText());
}

TEST_F(PhoneFixture, OnlinePeerIsInvitedWithTheCallGuid)
{
    // Called for its effect: the second user has to be online before the call, or the status query
    // would end it.
    Other();
    // Counted before the call, so that the wait below reacts to a new signal and not to one that
    // was already there.
    const size_t before = SignalsAtOther();
    phone->CallUser(kOther);
    ASSERT_TRUE(WaitForState(PHONE_INVITING));
    ASSERT_TRUE(WaitForSignalAtOther(before));
    EXPECT_EQ("2", LastSignalAtOther("type"));
    EXPECT_EQ("0", LastSignalAtOther("subtype"));
    // The invitation's text is one line, "guid:", the call's id and a line end. The id is 32
    // characters long, two hex digits for each of its 16 bytes.
    EXPECT_EQ("guid:" + std::string(phone->GetCallGuidText()) + "\r\n", LastSignalAtOther("message"));
    EXPECT_EQ(32, phone->GetCallGuidText().GetLength());
}

// Each answer of the called user to an invitation, and what the caller shows.
TEST_F(PhoneFixture, RefusalBusyAndStopEndTheInvitation)
{
    struct {
        int subtype;
        const char* status;
    } const cases[] = {{PHONE_SIGNAL_REFUSE, "对方拒绝接听..."}, {PHONE_SIGNAL_BUSY, "对方正忙..."},
                       {PHONE_SIGNAL_STOP, "对方停止通话..."}};
    // The second user signs in once and stays online for all rows.
    Other();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subtype);
        // Each row is a new call on the same phone, so it also proves that the row before left
        // nothing behind that blocks calling.
        phone->CallUser(kOther);
        ASSERT_TRUE(WaitForState(PHONE_INVITING));
        ASSERT_TRUE(Other().SendMessage(kOwn, "", 2, c.subtype));
        ASSERT_TRUE(WaitForState(PHONE_ENDED));
        EXPECT_EQ(c.status, phone->GetNumberText());
        Tick();
        EXPECT_EQ(PHONE_IDLE, phone->GetState());
        EXPECT_EQ(c.status, phone->GetNumberText()); // until the next digit
        // The reset also restores the caller's role and clears the peer, with 0 standing for
        // nobody.
        EXPECT_TRUE(phone->IsCaller());
        EXPECT_EQ(0u, phone->GetPeerUid());
    }
}

TEST_F(PhoneFixture, SignalsOfAnyoneButThePeerAreIgnored)
{
    Other();
    phone->CallUser(kOther);
    ASSERT_TRUE(WaitForState(PHONE_INVITING));
    // The signals are handed straight to the window, so they have been handled when the call
    // returns and the unchanged state below is no matter of timing. From the peer, the first would
    // move the call on and the second would end it.
    phone->OnSignal(kThird, PHONE_SIGNAL_ACCEPT, "");
    phone->OnSignal(kThird, PHONE_SIGNAL_STOP, "");
    // Here the sender is right, but subtype 4 has no effect on an invitation.
    phone->OnSignal(kOther, 4, "");
    EXPECT_EQ(PHONE_INVITING, phone->GetState());
}

TEST_F(PhoneFixture, NoAnswerWithinFifteenSecondsStopsThePeerRinging)
{
    Other();
    const size_t invited = SignalsAtOther();
    phone->CallUser(kOther);
    ASSERT_TRUE(WaitForState(PHONE_INVITING));
    // The invitation must have arrived before the signals are counted again below. Arriving later,
    // it would be taken for the stop that this test waits for.
    ASSERT_TRUE(WaitForSignalAtOther(invited));
    clock.Advance(PHONE_STEP_TIMEOUT_MS);
    Tick();
    EXPECT_EQ(PHONE_INVITING, phone->GetState()); // 15000 ms is not more than 15000 ms
    const size_t before = SignalsAtOther();
    clock.Advance(1);
    Tick();
    EXPECT_EQ(PHONE_IDLE, phone->GetState()); // ended, and reset in the same tick
    EXPECT_EQ("无人接听...", phone->GetNumberText());
    ASSERT_TRUE(WaitForSignalAtOther(before));
    // Giving up is also told to the peer, since its phone would otherwise go on ringing for a call
    // that no longer exists.
    EXPECT_EQ("3", LastSignalAtOther("subtype"));
}

TEST_F(PhoneFixture, UnansweredStatusQueryTimesOut)
{
    // With a loss of 100 the query gets no answer, so only the clock can end the call.
    session.Service().SetLoss(100, 1);
    phone->CallUser(kOther);
    // The clock moves after CallUser, because the step's time is measured from there. One
    // millisecond past the limit is enough.
    clock.Advance(PHONE_STEP_TIMEOUT_MS + 1);
    Tick();
    EXPECT_EQ(PHONE_IDLE, phone->GetState());
    EXPECT_EQ("网络故障...", phone->GetNumberText());
}

TEST_F(PhoneFixture, StatusAnswersOfAnotherKindDoNotEndTheQuery)
{
    // The query is still open when the answer below is handed over. Its return code would end the
    // call as not found, so it is the type alone that keeps the state at querying.
    phone->CallUser(kOther);
    PhoneStatusAnswer card;
    card.type = 8;
    card.retcode = PHONE_NO_SUCH_USER;
    phone->OnStatusAnswer(card);
    EXPECT_EQ(PHONE_QUERYING, phone->GetState());
}

// --- The called side ---

TEST_F(PhoneFixture, InvitationRingsWithANoticeThatGoesWhenTheCallerStops)
{
    const char guid[] = "00112233445566778899AABBCCDDEEFF";
    ASSERT_TRUE(Other().SendMessage(kOwn, (std::string("guid:") + guid + "\r\n").c_str(), 2, PHONE_SIGNAL_INVITE));
    ASSERT_TRUE(WaitForState(PHONE_RINGING));
    EXPECT_FALSE(phone->IsCaller());
    EXPECT_EQ(kOther, phone->GetPeerUid());
    EXPECT_EQ("10000正在呼入", phone->GetNumberText());
    EXPECT_EQ(guid, phone->GetCallGuidText());
    EXPECT_TRUE(host.notices.HasAny(NOTICE_CALL));
    EXPECT_FALSE(phone->IsWindowVisible()); // the notice leads the user to it

    // The stop carries no guid; the phone knows it by its sender, the peer of the ringing call.
    ASSERT_TRUE(Other().SendMessage(kOwn, "", 2, PHONE_SIGNAL_STOP));
    ASSERT_TRUE(WaitForState(PHONE_ENDED));
    EXPECT_EQ("对方停止通话...", phone->GetNumberText());
    // The notice is already gone in the ended state, before any tick resets the phone.
    EXPECT_FALSE(host.notices.HasAny(NOTICE_CALL));
}

// The window is made hidden at start-up: its animations wait until it shows, and then show
// the call's state of that moment.
TEST_F(PhoneFixture, AnimationsStartWhenTheWindowShows)
{
    // The files have to be in place before the window is first shown, since that is when they are
    // loaded.
    CopyPhoneAnimations(session.AppPath());
    EXPECT_FALSE(phone->Animation().IsLoaded());
    EXPECT_FALSE(phone->Logo().IsLoaded());
    phone->OnSignal(kOther, PHONE_SIGNAL_INVITE, "guid:00112233445566778899AABBCCDDEEFF\r\n");
    ASSERT_EQ(PHONE_RINGING, phone->GetState());
    EXPECT_FALSE(phone->Animation().IsLoaded());

    phone->ShowWindow(SW_SHOWNORMAL); // as the main window shows it
    EXPECT_TRUE(phone->Animation().IsPlaying());
    // The frame count tells which file was loaded: four frames for ringing, two for idle.
    EXPECT_EQ(4u, phone->Animation().GetFrameCount()); // PhoneRing.gif, not the idle one
    EXPECT_TRUE(phone->Logo().IsPlaying());

    phone->OnBtnHangUp();
    Tick(); // back to idle, shown at once in the visible window
    ASSERT_EQ(PHONE_IDLE, phone->GetState());
    EXPECT_EQ(2u, phone->Animation().GetFrameCount()); // PhoneNormal.gif
    EXPECT_TRUE(phone->Animation().IsPlaying());
}

// However the ringing ends, its notice goes with it.
TEST_F(PhoneFixture, RingingNoticeIsErasedWhenTheUserHangsUpOrTheRingingTimesOut)
{
    // Both passes use one phone, so the first has to finish at idle before the second can ring.
    for (bool hangUp : {true, false}) {
        SCOPED_TRACE(hangUp);
        const size_t before = SignalsAtOther();
        ASSERT_TRUE(Other().SendMessage(kOwn, "guid:00112233445566778899AABBCCDDEEFF\r\n", 2, 0));
        ASSERT_TRUE(WaitForState(PHONE_RINGING));
        if (hangUp) {
            phone->OnBtnHangUp();
            ASSERT_TRUE(WaitForSignalAtOther(before));
            EXPECT_EQ("2", LastSignalAtOther("subtype")); // a refusal: no call was talking yet
        } else {
            // The limit itself still counts as ringing. Only the one millisecond added below makes
            // it a missed call.
            clock.Advance(PHONE_RING_LIMIT_MS);
            Tick();
            EXPECT_EQ(PHONE_RINGING, phone->GetState());
            clock.Advance(1);
            Tick();
            EXPECT_EQ("未接来电...", phone->GetNumberText());
        }
        EXPECT_FALSE(host.notices.HasAny(NOTICE_CALL));
        Tick();
        EXPECT_EQ(PHONE_IDLE, phone->GetState());
    }
}

TEST_F(PhoneFixture, InvitationWhileBusyIsAnsweredBusyAndChangesNothing)
{
    ASSERT_TRUE(Other().SendMessage(kOwn, "guid:00112233445566778899AABBCCDDEEFF\r\n", 2, 0));
    ASSERT_TRUE(WaitForState(PHONE_RINGING));
    // A third user with a connection of its own, so the answer can be read from that user's window
    // and not from the peer's.
    ServiceClient third(session.Service());
    ASSERT_TRUE(third.SignIn(kThird, "third789"));
    ASSERT_TRUE(third.SendMessage(kOwn, "guid:FFEEDDCCBBAA99887766554433221100\r\n", 2, 0));
    ASSERT_TRUE(third.Window().PumpUntil([&] { return third.Window().Count(CMD_USER_MESSAGE) > 0; }));
    EXPECT_EQ("5", std::string(third.Window().Last(CMD_USER_MESSAGE)->fields.at("subtype").GetString()));
    EXPECT_EQ(PHONE_RINGING, phone->GetState());
    EXPECT_EQ(kOther, phone->GetPeerUid());
    // The second invitation's guid must not replace the first, because accepting sends back the
    // guid kept here.
    EXPECT_EQ("00112233445566778899AABBCCDDEEFF", phone->GetCallGuidText());
}

TEST_F(PhoneFixture, AcceptedCallWithoutARelayAnswerTimesOut)
{
    const size_t before = SignalsAtOther();
    ASSERT_TRUE(Other().SendMessage(kOwn, "guid:00112233445566778899AABBCCDDEEFF\r\n", 2, 0));
    ASSERT_TRUE(WaitForState(PHONE_RINGING));
    // The call button accepts while the phone rings; there is no separate button for it.
    phone->OnBtnCall();
    EXPECT_EQ(PHONE_ACCEPTED, phone->GetState());
    ASSERT_TRUE(WaitForSignalAtOther(before));
    EXPECT_EQ("1", LastSignalAtOther("subtype"));
    // The acceptance repeats the caller's guid, which ties it to that invitation.
    EXPECT_EQ("guid:00112233445566778899AABBCCDDEEFF\r\n", LastSignalAtOther("message"));
    clock.Advance(PHONE_STEP_TIMEOUT_MS + 1);
    Tick();
    EXPECT_EQ(PHONE_IDLE, phone->GetState());
    EXPECT_EQ("网络故障...", phone->GetNumberText());
}

TEST_F(PhoneFixture, RelayThatNeverPairsTimesOutFifteenSecondsAfterTheAccept)
{
    const char guid[] = "00112233445566778899AABBCCDDEEFF";
    ASSERT_TRUE(Other().SendMessage(kOwn, (std::string("guid:") + guid + "\r\n").c_str(), 2, 0));
    ASSERT_TRUE(WaitForState(PHONE_RINGING));
    phone->OnBtnCall();
    // This request names the same guid as the call. The relay answer that follows takes the phone
    // from accepted to connecting.
    ASSERT_TRUE(Other().AskRelay(2, kOwn, guid)); // the caller asks, but never connects
    ASSERT_TRUE(WaitForState(PHONE_CONNECTING));
    EXPECT_EQ(0x7F000001u, phone->GetRelayAddress());
    // A tick without any time passing must not end the step.
    Tick();
    EXPECT_EQ(PHONE_CONNECTING, phone->GetState());
    clock.Advance(PHONE_STEP_TIMEOUT_MS + 1);
    Tick();
    EXPECT_EQ(PHONE_IDLE, phone->GetState());
    EXPECT_EQ("网络故障...", phone->GetNumberText());
}

// --- Which relay answers count ---

TEST(PhoneRelayAnswerText, NumbersOutOfTheirRangeAreRefused)
{
    const char guid[] = "00112233445566778899AABBCCDDEEFF";
    // The address is a decimal 32-bit number: 2130706433 is 0x7F000001. 4294967295 is the largest
    // that fits, and 4294967296 would become 0 if it were cut to 32 bits. Zero, signs, dots,
    // trailing blanks and empty text are refused too.
    const struct {
        const char *ip, *port, *key;
        bool numbers;
    } cases[] = {
        {"2130706433", "4000", "7", true},  {"4294967295", "65535", "4294967295", true},
        {"4294967296", "4000", "7", false}, {"0", "4000", "7", false},          {"2130706433", "65536", "7", false},
        {"2130706433", "0", "7", false},    {"2130706433", "4000", "4294967296", false},
        {"127.0.0.1", "4000", "7", false},  {"", "4000", "7", false},           {"2130706433", "-1", "7", false},
        {"2130706433", "4000 ", "7", false}, {"99999999999999999999999", "4000", "7", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ip) + " " + c.port + " " + c.key);
        const PhoneRelayAnswer a = ReadRelayAnswer("2", guid, c.ip, c.port, c.key);
        EXPECT_EQ(c.numbers, a.numbers);
        // Bad numbers do not spoil the type and the guid, so such an answer can still be matched
        // to its call and end it.
        EXPECT_EQ(2, a.type);
        EXPECT_TRUE(a.hasGuid);
    }
    EXPECT_EQ(0x7F000001u, ReadRelayAnswer("2", guid, "2130706433", "4000", "7").ip);
    // Four hex digits are too few for a guid, and a type that is no number reads as -1, which
    // matches no real type.
    EXPECT_FALSE(ReadRelayAnswer("2", "0011", "2130706433", "4000", "7").hasGuid);
    EXPECT_EQ(-1, ReadRelayAnswer("x", guid, "2130706433", "4000", "7").type);
}

// Builds a well-formed answer that the tests then make wrong in one respect. The guid must be
// valid hex text, because hasGuid is set without looking at it.
PhoneRelayAnswer RelayAnswer(const CString& guid, int type = 2)
{
    PhoneRelayAnswer a;
    a.type = type;
    a.hasGuid = true;
    ParseGuidHex(guid, a.guid);
    a.ip = 0x0A000001;
    a.port = 9;
    a.sessionKey = 1;
    a.numbers = true;
    return a;
}

TEST_F(PhoneFixture, OnlyTheCallsRelayAnswerCountsItsAddressToo)
{
    Other();
    phone->CallUser(kOther);
    ASSERT_TRUE(WaitForState(PHONE_INVITING));
    phone->OnRelayAnswer(RelayAnswer("FFEEDDCCBBAA99887766554433221100")); // another transfer's
    phone->OnRelayAnswer(RelayAnswer(phone->GetCallGuidText(), 3));       // a book's
    EXPECT_EQ(0u, phone->GetRelayAddress());
    phone->OnRelayAnswer(RelayAnswer(phone->GetCallGuidText()));
    EXPECT_EQ(0x0A000001u, phone->GetRelayAddress());
    EXPECT_EQ(PHONE_INVITING, phone->GetState()); // kept, but this call is not at that step
}

TEST_F(PhoneFixture, RelayAnswerWithNumbersOutOfRangeEndsTheAcceptedCall)
{
    ASSERT_TRUE(Other().SendMessage(kOwn, "guid:00112233445566778899AABBCCDDEEFF\r\n", 2, 0));
    ASSERT_TRUE(WaitForState(PHONE_RINGING));
    phone->OnBtnCall();
    PhoneRelayAnswer bad = RelayAnswer("00112233445566778899AABBCCDDEEFF");
    bad.numbers = false;
    // The guid and type fit this call, so the answer is not ignored as a stranger's would be. No
    // tick has run yet, hence ended and not idle.
    phone->OnRelayAnswer(bad);
    EXPECT_EQ(PHONE_ENDED, phone->GetState());
    EXPECT_EQ("网络故障...", phone->GetNumberText());
}

} // namespace
