// What the contact tree asks of the window that owns it: the windows its clicks and menus
// open, the contact actions, and the one protocol request it makes. Each is one opener, so
// that the tree knows none of those windows.
#pragma once
#include "CString.h"

// The import dialogs a link row opens.
enum ContactImportKind {
    IMPORT_QQ_MSN,   // "导入QQ/MSN", modal
    IMPORT_MOBILE,   // "导入手机", modal
    IMPORT_FILE,     // "导入文件", a new modeless window
};

class IContactTreeHost {
public:
    virtual ~IContactTreeHost() = default;

    // The session's login state: 0 offline.
    virtual int GetLoginState() = 0;
    // The main window's contact actions (ContactAction); first 1 takes the first of a pair of
    // columns. True when the action was carried out.
    virtual bool DoContactAction(int id, int action, int first) = 0;
    // Rebuilds the tree after a change of its order.
    virtual void RefreshContacts() = 0;
    virtual void OpenContactEditor(int id) = 0;
    // The waiting messages of a user.
    virtual void OpenChatWithQueued(unsigned __int64 uid) = 0;
    // Raises the open leave-message window of the user, or creates one with the peer's name.
    virtual void OpenLeaveMessage(unsigned __int64 uid, const char* name) = 0;
    // Starts sending a file to the user: the file choice, then the send window.
    virtual void SendFileTo(unsigned __int64 uid) = 0;
    virtual void OpenImportDialog(ContactImportKind kind) = 0;
    // Creates and shows the add-contact window (none of its titles is open).
    virtual void CreateAddContactWindow() = 0;
    // The modal group-name dialog; name holds the text to start with and receives the input.
    // True on OK.
    virtual bool AskGroupName(const char* caption, const char* prompt, CString& name) = 0;
    // Tells the service the friend is removed; the answer is not awaited.
    virtual void SendDeleteFriend(unsigned __int64 friendUid) = 0;
};
