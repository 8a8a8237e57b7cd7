// Name cut and icon rules of the contact tree's rows.
#include "ContactRules.h"

#include "BookColumns.h"
#include "DbRecordset.h"

// Cuts contact names to the width of a tree row and derives icons and click actions from a
// contact's store row. StatusIcon ranks the accounts and picks one status icon, and ContactIconsOf
// adds the online, mobile and mail icons to it. ContactActionForIcon later turns that status icon
// back into an action, so a new status icon needs a case there too. The functions keep no state
// and depend only on their arguments.
CString TruncateName(const char* name)
{
    const int length = (int)strlen(name);
    if (length <= CONTACT_NAME_LIMIT)
        return CString(name, length);
    int i = 0;
    while (i < length) {
        const unsigned char byte = (unsigned char)name[i];
        if (byte >= 130) {
            // A two-byte character must start at byte 6 or earlier to fit into eight. After seven
            // single-byte letters it is dropped whole and the result has seven bytes.
            if (i > CONTACT_NAME_LIMIT - 2)
                break;
            i += 2;
        } else {
            if (i > CONTACT_NAME_LIMIT - 1)
                break;
            i += 1;
        }
    }
    return CString(name, i);
}

namespace {

bool Has(const CDbRecordset& row, int column) { return !row.GetField(column).IsEmpty(); }
bool NonZero(const CDbRecordset& row, int column) { return row.GetFieldInt(column, 0) != 0; }

bool MsnOnline(const CDbRecordset& row, bool first)
{
    // The status counts only while the account itself is filled in, so a status left behind
    // without an account is ignored.
    return Has(row, first ? MSN1 : MSN2) && NonZero(row, first ? MSN1STATUS : MSN2STATUS);
}
bool QqOnline(const CDbRecordset& row, bool first)
{
    return Has(row, first ? QQ1 : QQ2) && NonZero(row, first ? QQ1STATUS : QQ2STATUS);
}

// An online account wins over an offline one, in the order ZY, MSN, QQ. A contact with a ZYUID
// that is offline there but online on MSN1 shows the MSN icon. Second accounts are not looked at.
int StatusIcon(const CDbRecordset& row)
{
    if (Has(row, ZYUID)) {
        if (NonZero(row, ZYSTATUS))
            return ICON_ZY_ONLINE;
        if (MsnOnline(row, true))
            return ICON_MSN_ONLINE;
        if (QqOnline(row, true))
            return ICON_QQ_ONLINE;
        return ICON_ZY_OFFLINE;
    }
    if (MsnOnline(row, true))
        return ICON_MSN_ONLINE;
    if (QqOnline(row, true))
        return ICON_QQ_ONLINE;
    if (Has(row, MSN1))
        return ICON_MSN_OFFLINE;
    if (Has(row, QQ1))
        return ICON_QQ_OFFLINE;
    return ICON_NONE;
}

} // namespace

ContactRowIcons ContactIconsOf(const CDbRecordset& row)
{
    ContactRowIcons icons;
    icons.status = StatusIcon(row);
    // The flag follows the ZY status alone: a contact online only on MSN still gets the offline
    // flag.
    icons.online = icons.status == ICON_ZY_ONLINE ? ICON_ONLINE_FLAG : ICON_OFFLINE_FLAG;
    icons.mobile = ContactMobileIcon(row, true);
    icons.mail = Has(row, EMAIL1) ? ICON_MAIL : ICON_NO_MAIL;
    return icons;
}

bool ContactIsZyOnline(const CDbRecordset& row) { return Has(row, ZYUID) && NonZero(row, ZYSTATUS); }

int ContactZyIcon(const CDbRecordset& row) { return NonZero(row, ZYSTATUS) ? ICON_ZY_ONLINE : ICON_ZY_OFFLINE; }

int ContactMsnIcon(const CDbRecordset& row, bool first)
{
    // Only the status is tested here, not whether the account is filled in, unlike MsnOnline.
    return NonZero(row, first ? MSN1STATUS : MSN2STATUS) ? ICON_MSN_ONLINE : ICON_MSN_OFFLINE;
}

int ContactQqIcon(const CDbRecordset& row, bool first)
{
    return NonZero(row, first ? QQ1STATUS : QQ2STATUS) ? ICON_QQ_ONLINE : ICON_QQ_OFFLINE;
}

int ContactMailIcon(const CDbRecordset& row, bool first)
{
    return Has(row, first ? EMAIL1 : EMAIL2) ? ICON_MAIL_SET : ICON_NO_MAIL;
}

int ContactMobileIcon(const CDbRecordset& row, bool first)
{
    return Has(row, first ? MOBILE1 : MOBILE2) ? ICON_MOBILE : ICON_NO_MOBILE;
}

int ContactActionForIcon(int slot, int statusIcon)
{
    // Slots 0 to 2 have the same numbers as the call, SMS and mail actions, so the slot is
    // returned as the action. Slot 3 is decided by its icon.
    if (slot >= ACTION_CALL && slot <= ACTION_MAIL)
        return slot;
    switch (statusIcon) {
    case ICON_ZY_ONLINE:
    case ICON_ZY_OFFLINE:
        return ACTION_MESSAGE;
    case ICON_MSN_ONLINE:
    case ICON_MSN_OFFLINE:
        return ACTION_MSN_CHAT;
    case ICON_QQ_ONLINE:
    case ICON_QQ_OFFLINE:
        return ACTION_QQ_CHAT;
    default:
        return ACTION_OTHER;
    }
}
