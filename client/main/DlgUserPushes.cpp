// The main window's protocol events: the service's pushes for the whole client (presence,
// friend requests and their outcomes, notices, incoming SMS, a removal), the upgrade offers,
// the notice button with its blink, and the address-book synchronisation's answers.
#include "DlgUser.h"

#include <stdio.h>
#include <stdlib.h>

#include <utility>

#include "ClientSession.h"
#include "ContactDb.h"
#include "DlgLogin.h"
#include "DlgLoginTip.h"
#include "DlgSysMsg.h"
#include "KeyValueRecord.h"
#include "LoginSession.h"
#include "MainFrm.h"
#include "PushNotices.h"
#include "PushRules.h"
#include "Request.h"
#include "Respond.h"
#include "Seams.h"
#include "SkinPath.h"
#include "SoundTable.h"
#include "UpgradeOffer.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "ZyCommands.h"
#include "resource.h"

namespace {
// OnIncomingSms looks the SMS window up by this text, so it has to stay equal to that window's
// title.
const char SMS_WINDOW_TITLE[] = "手机通信";
const char MESSAGE_CAPTION[] = "ZY2005提醒您";

// Keeps the low 16 bits, so 81925 (0x14005) reads as 0x4005. Text that does not start with a
// number gives 0, which the callers take as success.
int RetCode(const zylib::CRespond& answer) { return atoi(answer.GetField(FIELD_RETCODE)) & 0xFFFF; }

// The login's progress tip, when the login window has one.
HWND LoginTipWindow()
{
    CMainFrame* frame = GetMainFrame();
    CDlgLogin* login = frame ? frame->m_pDlgLogin : nullptr;
    return login && login->m_pTip ? login->m_pTip->m_hWnd : nullptr;
}

// A pushed user id as the store's decimal text; false when the push's id is malformed.
bool PushedUidText(const CString& pushed, CString* text)
{
    // text is left as it was when the id is malformed, so callers must check the result before
    // using it.
    unsigned __int64 uid = 0;
    if (!ParsePushedUid(pushed, &uid))
        return false;
    *text = UserNumberText(uid);
    return true;
}

CString Decimal(int value)
{
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    return text;
}
} // namespace

// Registers this window's handle for each command, so it has to run once the window and the
// session's client both exist. Without a client it returns quietly and nothing is subscribed.
void CDlgUser::SubscribePushes()
{
    CZyClient* client = GetSession().m_pZyClient;
    if (!client)
        return;
    static const int commands[] = {CMD_FRIEND_REQUEST, CMD_ADD_FRIEND_RESULT, CMD_FRIEND_STATUS, CMD_FRIEND_STATES,
                                   CMD_SERVICE_MESSAGE, CMD_SYSTEM_NOTICE,    CMD_GET_SERVER,    CMD_SMS_RECEIVED,
                                   CMD_DELETE_FRIEND,  CMD_CHECK_VERSION,     CMD_RELAY_SESSION, CMD_BOOK_UPLOADED};
    for (int command : commands)
        client->Subscribe(command, m_hWnd);
}

// Hands the login answer to the upgrade offer, whose windows get the main window and, if there is
// one, the login tip. The offer's result is returned to the sender of the message, so it must not
// be replaced by a plain 0.
LRESULT CDlgUser::OnLoginUpgrade(zylib::CRespond& answer)
{
    CUpgradeOfferWindows ui(m_hWnd, LoginTipWindow());
    CUpgradeOffer offer(ui);
    const int result = offer.OnLoginAnswer(atoi(answer.GetField(FIELD_RETCODE)), atoi(answer.GetField(FIELD_UPGRADETYPE)),
                                           answer.GetField(FIELD_DOWNURL));
    // The session flag is only ever raised here; an answer without an upgrade leaves an earlier
    // one standing.
    if (offer.IsUpgradePending())
        GetSession().SetUpgradePending(true);
    return result;
}

// Uses the same offer as the login answer, but without a login tip, a return code or any effect on
// the session's pending flag.
LRESULT CDlgUser::OnVersionCheck(zylib::CRespond& answer)
{
    CUpgradeOfferWindows ui(m_hWnd, nullptr);
    CUpgradeOffer(ui).OnVersionCheck(atoi(answer.GetField(FIELD_UPGRADETYPE)), answer.GetField(FIELD_DOWNURL));
    return 0;
}

// Another user removed the signed-in user from his friends: his contacts lose the user id.
LRESULT CDlgUser::OnFriendRemoved(zylib::CRespond& answer)
{
    const unsigned __int64 sender = answer.GetFromID();
    CContactDb* book = GetSession().m_pContactDb;
    // The signed-in user's own id is refused too, so an echoed removal cannot clear the id from
    // his own entry.
    if (RetCode(answer) != 0 || sender == 0 || sender == g_ownProfile.uid || !book)
        return 0;
    book->ClearUpdate();
    // Only the user id is emptied; the contact itself stays in the book with its other fields.
    book->SetUpdateField(ZYUID, "");
    if (book->UpdateByUid(UserNumberText(sender), 1))
        RefreshContacts();
    return 0;
}

// The answer to our own reply comes as this command too, without a requester: no request.
LRESULT CDlgUser::OnFriendRequest(zylib::CRespond& answer)
{
    const NoticeRecord notice = FriendRequestNotice(CAnswerFields(answer));
    // The uid is 0 for a missing id and for a malformed one, so both are dropped here.
    if (notice.uid != 0)
        AddNotice(notice);
    return 0;
}

LRESULT CDlgUser::OnFriendStatus(zylib::CRespond& answer)
{
    ShowFriendStatus(answer.GetField(FIELD_ZYUID), static_cast<unsigned short>(atoi(answer.GetField(FIELD_STATUS))));
    return 0;
}

// The store's change notice redraws the contact's rows in the tree.
void CDlgUser::ShowFriendStatus(const char* uidText, unsigned short status)
{
    CString uid;
    // A malformed id ends here, before the sound, so a bad push is neither heard nor stored.
    if (!PushedUidText(uidText, &uid))
        return;
    // The sound follows the push alone: it plays for status 1 whether or not the book holds that
    // user.
    if (status == 1)
        PlayNamedSound(SOUND_USER_ONLINE, false, false);
    if (CContactDb* book = GetSession().m_pContactDb)
        book->SetPresence(uid, status);
}

// DescribeAddFriendResult makes both decisions: what goes into the book and how the user hears of
// it. The book is changed first, so the new contact is already listed when the message appears.
LRESULT CDlgUser::OnAddFriendResult(zylib::CRespond& answer)
{
    const CKeyValueRecord* basic = answer.GetGroup(FIELD_FRIENDBASICINFO);
    // Without the basic-info group the nickname is empty and the message starts directly with its
    // sentence.
    const AddFriendOutcome outcome =
        DescribeAddFriendResult(atoi(answer.GetField(FIELD_RESULT)), basic ? basic->Get(KEY_NIKENAME) : CString());
    CContactDb* book = GetSession().m_pContactDb;
    CString uid;
    switch (outcome.action) {
    case ADD_FRIEND_WITH_CARD:
        InsertFriend(answer, true);
        break;
    case ADD_FRIEND_BASIC:
        InsertFriend(answer, false);
        break;
    case ADD_FRIEND_IF_ABSENT:
        // The service reports the user as already a friend, so he is inserted only if the local
        // book lacks him. A malformed id inserts nothing, since his absence could not be checked.
        if (book && PushedUidText(answer.GetField(FIELD_FRIENDUID), &uid) && book->FindContactByUid(uid) == 0)
            InsertFriend(answer, true);
        break;
    case ADD_FRIEND_NOTHING:
        break;
    }
    if (outcome.notice) {
        // The defaults of NoticeRecord make this a plain text notice for the notice window, with
        // no sender.
        NoticeRecord notice;
        notice.text = outcome.text;
        AddNotice(notice);
    } else if (!outcome.text.IsEmpty()) {
        ZyMessageBox(m_hWnd, outcome.text, MESSAGE_CAPTION, MB_OK);
    }
    return 0;
}

// Builds one new contact from the answer's groups. With card false it gets the basic fields alone
// and so no user id; with card true it also gets the id, the status and the phone and mail fields.
// A missing group leaves its fields unset and the contact is still inserted.
void CDlgUser::InsertFriend(zylib::CRespond& answer, bool card)
{
    CContactDb* book = GetSession().m_pContactDb;
    if (!book)
        return;
    // Pairs each store column with the key of the same value in the pushed record; a further field
    // needs only a new pair.
    static const std::pair<int, const char*> basicFields[] = {{NIKENAME, KEY_NIKENAME}, {SEX, KEY_GENDER},
                                                              {BIRTHDAY, KEY_BIRTHDAY}, {COMPANY, KEY_COMPANY},
                                                              {AREA, KEY_AREA},         {PICTURE, KEY_PICTURE}};
    static const std::pair<int, const char*> commFields[] = {{MOBILE1, KEY_MPHONE1},   {MOBILE2, KEY_MPHONE2},
                                                             {EMAIL1, KEY_EMAIL1},     {EMAIL2, KEY_EMAIL2},
                                                             {HOMEPHONE1, KEY_PHONE1}, {HOMEPHONE2, KEY_PHONE2}};
    // The field set belongs to the shared book object, so it is cleared before filling; a value
    // left from another insertion would otherwise enter this contact.
    book->ClearNew();
    if (const CKeyValueRecord* basic = answer.GetGroup(FIELD_FRIENDBASICINFO))
        for (const auto& field : basicFields)
            book->SetNewField(field.first, basic->Get(field.second));
    if (card) {
        CString uid;
        // A malformed id leaves ZYUID unset but does not stop the insertion.
        if (PushedUidText(answer.GetField(FIELD_FRIENDUID), &uid))
            book->SetNewField(ZYUID, uid);
        book->SetNewField(ZYSTATUS, Decimal(atoi(answer.GetField(FIELD_TYPE))));
        if (const CKeyValueRecord* comm = answer.GetGroup(FIELD_CARDCOMMINFO))
            for (const auto& field : commFields)
                book->SetNewField(field.first, comm->Get(field.second));
    }
    book->InsertNew(1, 1, 1);
    RefreshContacts();
}

// System notices are not queued: each opens its window at once.
LRESULT CDlgUser::OnSystemNotice(zylib::CRespond& answer)
{
    const CString text = SystemNoticeText(CAnswerFields(answer));
    if (!text.IsEmpty())
        CDlgSysMsg::OpenSystemText(text);
    return 0;
}

LRESULT CDlgUser::OnServiceMessage(zylib::CRespond& answer)
{
    NoticeRecord notice;
    if (ServiceMessageNotice(CAnswerFields(answer), &notice))
        AddNotice(notice);
    return 0;
}

// The friends' presence after a good login.
LRESULT CDlgUser::OnFriendsList(zylib::CRespond& answer)
{
    // The group is read as raw bytes with a length and parsed into id and status pairs. Presence
    // goes straight to the book instead of through ShowFriendStatus, so friends already online do
    // not each play the online sound.
    const CKeyValueRecord* list = answer.GetGroup(FIELD_FRIENDSLIST);
    CContactDb* book = GetSession().m_pContactDb;
    if (RetCode(answer) != 0 || !list || !book)
        return 0;
    for (const FriendState& entry : ParseFriendsList(list->GetData(), list->GetLength()))
        book->SetPresence(UserNumberText(entry.uid), entry.status);
    return 0;
}

LRESULT CDlgUser::OnBookTransfer(zylib::CRespond& answer) { return m_bookSync.OnBookTransfer(answer); }

LRESULT CDlgUser::OnBookCommitted(zylib::CRespond& answer) { return m_bookSync.OnBookCommitted(answer); }

// An open SMS window takes the push itself.
LRESULT CDlgUser::OnIncomingSms(zylib::CRespond& answer)
{
    // A notice is queued only when no SMS window could be raised, so the same message is not
    // announced twice.
    if (!RaiseWindowByTitle(SMS_WINDOW_TITLE))
        AddNotice(IncomingSmsNotice(CAnswerFields(answer)));
    return 0;
}

void CDlgUser::AddAssistantNotice(const char* text) { AddNotice(AssistantNotice(text)); }

// One notice for the notice window per click.
void CDlgUser::OnBtnNotices()
{
    NoticeRecord notice;
    // Taking removes the notice, so the next click gets the following one. Once the last is gone,
    // HasAny(NOTICE_WINDOW) turns false and the blinking ends. Calls, SMS and chats stay in the
    // list.
    if (m_notices.TakeFirstOf(NOTICE_WINDOW, &notice))
        CDlgSysMsg::OpenNotice(notice);
}

void CDlgUser::NoticeBlinkTick()
{
    const NoticeBlinkStep step = m_noticeBlink.Next(m_notices.HasAny(NOTICE_WINDOW));
    CSkinButton* button = nullptr;
    // BUTTON_SKINS and m_buttons run in parallel: the index found by id in the first selects the
    // button in the second, so their order must agree.
    for (int i = 0; i < BUTTON_COUNT; ++i)
        if (BUTTON_SKINS[i].id == IDC_USER_NOTICES)
            button = &m_buttons[i];
    // The blink timer can tick while the button has no window, and then there is nothing to paint.
    // The phase has already moved on by then.
    if (!button || !button->m_hWnd)
        return;
    const CString image = CString(g_strSkinPath) + step.image;
    button->SetBitmaps(image, image, image, nullptr);
    // While a notice waits, each tick repaints at once; otherwise the normal image is set again
    // without a forced repaint.
    if (step.redraw)
        button->RedrawWindow();
}

// Shows the new contacts first, then asks the service for the friends' states of the signed-in
// user. If there is no client or the request cannot be built, the tree is still refreshed.
void CDlgUser::OnBookReplaced()
{
    RefreshContacts();
    CRequest states;
    CZyClient* client = GetSession().m_pZyClient;
    if (client && BuildFriendStatesRequest(states, g_ownProfile.uid))
        client->Send(states, 0);
}

void CDlgUser::BookSyncTick()
{
    CClientSession& session = GetSession();
    // Begin runs once per signed-in user, not once per login. If 8001 drops and comes back online,
    // the ids match and the running synchronisation goes on; if 8002 signs in next, it starts anew
    // for him.
    if (session.m_nLoginState == LOGIN_STATE_ONLINE && g_ownProfile.uid != m_nBookSyncUid) {
        m_nBookSyncUid = g_ownProfile.uid;
        m_bookSync.Begin(session.m_pContactDb, session.m_pZyClient, m_nBookSyncUid);
    }
    // Called on every tick with the current state, also when offline, so the synchronisation sees
    // a lost login as well.
    m_bookSync.SyncBookTick(session.m_nLoginState);
}
