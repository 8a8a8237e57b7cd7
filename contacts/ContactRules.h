// The contact tree's rules that need no window: the cut of a shown name and the icons of a
// contact's row, read from the contact's row of the store.
#pragma once
#include "CString.h"

class CDbRecordset;

// The longest name a tree row shows, in bytes.
constexpr int CONTACT_NAME_LIMIT = 8;

// A name longer than CONTACT_NAME_LIMIT bytes cut to at most that many without splitting a
// two-byte character (a byte of 130 or more starts one); shorter names as they are.
CString TruncateName(const char* name);

// Indices of the tree's small-icon strip.
enum ContactIcon {
    ICON_NONE = -1,
    ICON_OFFLINE_FLAG = 0,
    ICON_ONLINE_FLAG = 1,
    ICON_NO_MOBILE = 2,
    ICON_MOBILE = 3,
    ICON_NO_MAIL = 4,
    ICON_MAIL = 5,
    ICON_MAIL_SET = 6, // the mail icon of the per-account rule
    ICON_ZY_ONLINE = 7,
    ICON_ZY_OFFLINE = 9,
    ICON_MSN_ONLINE = 10,
    ICON_MSN_OFFLINE = 13,
    ICON_QQ_ONLINE = 14,
    ICON_QQ_OFFLINE = 17,
};

// The four icons of a row: online flag, mobile, mail and status.
struct ContactRowIcons {
    int online, mobile, mail, status;
};
ContactRowIcons ContactIconsOf(const CDbRecordset& row);

// The rules per account; first chooses account 1 of a pair, else account 2. The service
// account has no pair.
bool ContactIsZyOnline(const CDbRecordset& row);
int ContactZyIcon(const CDbRecordset& row);
int ContactMsnIcon(const CDbRecordset& row, bool first);
int ContactQqIcon(const CDbRecordset& row, bool first);
int ContactMailIcon(const CDbRecordset& row, bool first);
int ContactMobileIcon(const CDbRecordset& row, bool first);

// The main window's contact actions (DoContactAction).
enum ContactAction {
    ACTION_CALL = 0,
    ACTION_SMS = 1,
    ACTION_MAIL = 2,
    ACTION_MESSAGE = 3,
    ACTION_MSN_CHAT = 4,
    ACTION_QQ_CHAT = 5,
    ACTION_OTHER = 6,
    ACTION_CHAT_RECORD = 7,
};
// The action of a click on a row's icon slot (0 to 3) whose status icon is statusIcon.
int ContactActionForIcon(int slot, int statusIcon);
