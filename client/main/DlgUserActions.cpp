// The main window's contact actions and the windows of one contact.
#include "DlgUser.h"

#include <cstdio>

#include "AccountFormat.h"
#include "ClientSession.h"
#include "ContactDb.h"
#include "ContactRules.h"
#include "PushRules.h"

// Reads the contact afresh from the book on each call, so a contact deleted meanwhile gives false.
// first chooses between the two stored numbers or addresses, and actions not handled here go on to
// RunChatAction with the same record.
bool CDlgUser::DoContactAction(int id, int action, int first)
{
    CContactDb* book = GetSession().m_pContactDb;
    char key[16];
    // The longest int, "-2147483648", takes 11 characters and a terminator, so 16 bytes never cut
    // the key.
    std::snprintf(key, sizeof key, "%d", id);
    CDbRecordset contact;
    if (!book || !book->SelectContactByKey(contact, key))
        return false;
    const bool one = first != 0;
    switch (action) {
    case ACTION_CALL: {
        const unsigned __int64 uid = contact.GetFieldUint64(ZYUID, 0);
        // NeedsLogin() returning true lets the action go on. It is asked last, so a contact
        // without a user id stops before it.
        if (!uid || !NeedsLogin())
            return false;
        m_openers->CallUser(uid);
        return true;
    }
    case ACTION_SMS: {
        const CString number = contact.GetField(one ? MOBILE1 : MOBILE2);
        if (number.IsEmpty() || !NeedsLogin())
            return false;
        OpenSmsWindow(number, id);
        return true;
    }
    case ACTION_MAIL: {
        const CString address = contact.GetField(one ? EMAIL1 : EMAIL2);
        return !address.IsEmpty() && m_openers->OpenMail(address);
    }
    case ACTION_OTHER:
        // Stops at the first way that opens and ignores first: a contact with no user id and no
        // MSN1 but a QQ1 number ends in the QQ chat.
        return RunChatAction(contact, ACTION_MESSAGE, true) || RunChatAction(contact, ACTION_MSN_CHAT, true) ||
               RunChatAction(contact, ACTION_QQ_CHAT, true);
    default:
        return RunChatAction(contact, action, one);
    }
}

bool CDlgUser::RunChatAction(const CDbRecordset& contact, int action, bool first)
{
    const unsigned __int64 uid = contact.GetFieldUint64(ZYUID, 0);
    switch (action) {
    case ACTION_MESSAGE:
        if (!uid || !NeedsLogin())
            return false;
        m_openers->OpenLeaveMessage(uid, contact.GetField(NIKENAME), false);
        return true;
    case ACTION_CHAT_RECORD:
        // Unlike ACTION_MESSAGE, the record is opened without asking NeedsLogin().
        if (!uid)
            return false;
        m_openers->OpenLeaveMessage(uid, contact.GetField(NIKENAME), true);
        return true;
    case ACTION_MSN_CHAT: {
        const CString account = contact.GetField(first ? MSN1 : MSN2);
        return !account.IsEmpty() && m_openers->OpenMsnChat(account);
    }
    case ACTION_QQ_CHAT: {
        const int number = contact.GetFieldInt(first ? QQ1 : QQ2, 0);
        return number != 0 && m_openers->OpenQqChat(number);
    }
    default:
        return false;
    }
}

void CDlgUser::OpenSmsWindow(const char* recipient, int contactId) { m_openers->OpenSmsWindow(recipient, contactId); }

void CDlgUser::OpenContactEditor(int id) { m_openers->OpenContactEditor(id); }

// Inserts a contact only when the number is valid and the query both succeeds and finds nothing. A
// phone number is first put through SmsSenderNumber, as IncomingSmsNotice does, so both work on
// the same form.
bool CDlgUser::AddToBookIfUnknown(const char* number, int kind)
{
    CContactDb* book = GetSession().m_pContactDb;
    const bool phone = kind == BOOK_NUMBER_PHONE;
    const CString value = phone ? SmsSenderNumber(number) : CString(number ? number : "");
    unsigned __int64 uid = 0;
    if (!book || value.IsEmpty() || !AllDigits(value) || (!phone && (!ParsePushedUid(value, &uid) || uid == 0)))
        return false;
    CDbRecordset found;
    // A failed query also finds no rows, so QueryFailed() must be asked as well, or a database
    // error would lead to a duplicate contact.
    if ((phone ? book->SelectContactsByMobile(found, value) : book->SelectContactByUid(found, value)) ||
        found.QueryFailed())
        return false;
    book->ClearNew();
    book->SetNewField(phone ? MOBILE1 : ZYUID, value);
    // The number doubles as the nickname, so the new contact has a name to show.
    book->SetNewField(NIKENAME, value);
    return book->InsertNew(1, 1, 1);
}
