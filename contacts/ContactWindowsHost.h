// What the contact card, the contact editor and the add-contact chooser ask of the main
// window: its stores, its actions and the windows they lead to. The main window registers
// itself once; until then every opener does nothing and no store is there.
#pragma once
#include "CString.h"

class CContactDb;
class CGlobalDb;

class IContactWindowsHost {
public:
    virtual ~IContactWindowsHost() = default;

    // The user's address book and the machine-wide store (regions); null while there is none.
    virtual CContactDb* GetContactBook() = 0;
    virtual CGlobalDb* GetGlobalBook() = 0;
    // The session's login state: 0 offline, 7 signed out by the service.
    virtual int GetLoginState() = 0;
    // The main window's contact actions (ContactAction); first 1 takes the first of a pair of
    // columns. True when the action was carried out.
    virtual bool DoContactAction(int id, int action, int first) = 0;
    virtual void RefreshContacts() = 0;
    // Raises the contact's open editor or opens one (ShowContactEditor does both).
    virtual void OpenContactEditor(int id) = 0;
    // Creates, shows and raises the modeless friend-search wizard.
    virtual void OpenFriendSearch() = 0;
    // The account validator for kind (AccountKind); false with the text to show.
    virtual bool CheckAccount(int kind, const char* value, CString& error) = 0;
    // The address of a page of the service's web site: the site's root with path appended.
    virtual CString GetServicePage(const char* path) = 0;
};

void SetContactWindowsHost(IContactWindowsHost* host);
// The registered host; null before any.
IContactWindowsHost* ContactWindowsHost();
