// Test fixture: the main window's side of the contact windows reduced to one address book;
// every opener and action does nothing (OpenContactEditor may be overridden to record).
#pragma once
#include "ContactWindowsHost.h"

class BookOnlyHost : public IContactWindowsHost {
public:
    explicit BookOnlyHost(CContactDb* book = nullptr) : book(book) {}

    CContactDb* GetContactBook() override { return book; }
    CGlobalDb* GetGlobalBook() override { return nullptr; }
    int GetLoginState() override { return 1; }
    bool DoContactAction(int, int, int) override { return false; }
    void RefreshContacts() override {}
    void OpenContactEditor(int) override {}
    void OpenFriendSearch() override {}
    bool CheckAccount(int, const char*, CString&) override { return true; }
    CString GetServicePage(const char* path) override { return CString("http://127.0.0.1/") + path; }

    CContactDb* book;
};
