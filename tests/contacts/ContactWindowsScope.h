// The contact windows' surroundings for a test or a demo: the build's program folder with its
// skin set, and a host in the main window's place; the paths and the host are put back when
// the scope ends, after the windows it outlives.
#pragma once
#include "ContactWindowsHost.h"
#include "SkinFixtures.h"
#include "SkinPath.h"

class ContactWindowsScope {
public:
    explicit ContactWindowsScope(IContactWindowsHost& host) : m_savedApp(g_strAppPath), m_savedSkin(g_strSkinPath)
    {
        g_strAppPath = ProgramFolder().c_str();
        g_strSkinPath = g_strAppPath + "skin\\";
        SetContactWindowsHost(&host);
    }
    ~ContactWindowsScope()
    {
        SetContactWindowsHost(nullptr);
        g_strAppPath = m_savedApp;
        g_strSkinPath = m_savedSkin;
    }
    ContactWindowsScope(const ContactWindowsScope&) = delete;
    ContactWindowsScope& operator=(const ContactWindowsScope&) = delete;

private:
    CString m_savedApp, m_savedSkin;
};
