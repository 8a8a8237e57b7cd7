// The tests' side of the dovecot fixture (dovecot-fixture.sh): its port, its users and the
// mail in their Maildirs, all in the build tree's "pop3" folder beside the program folder.
// Each object makes users of its own, so that test programs share one server safely.
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>

#include "zycommon.h"

class TestMailbox {
public:
    TestMailbox()
    {
        char app[MAX_PATH];
        GetAppDir(app, MAX_PATH);
        m_folder = std::string(app) + "..\\pop3\\";
        std::FILE* file = std::fopen((m_folder + "port").c_str(), "r");
        unsigned port = 0;
        if (file) {
            if (std::fscanf(file, "%u", &port) != 1)
                port = 0;
            std::fclose(file);
        }
        m_port = static_cast<unsigned short>(port);
    }

    // 0 when the fixture is not running.
    unsigned short Port() const { return m_port; }

    // A new user with its password and an empty Maildir; returns the user name.
    std::string AddUser(const std::string& password)
    {
        static LONG counter = 0;
        char name[64];
        // Process ids repeat between runs under Wine: the clock keeps the names apart.
        std::snprintf(name, sizeof name, "u%lu_%lu_%ld", GetCurrentProcessId(), GetTickCount(),
                      InterlockedIncrement(&counter));
        const std::string maildir = m_folder + "mail\\" + name;
        for (const char* sub : {"", "\\tmp", "\\new", "\\cur"})
            CreateDirectoryA((maildir + sub).c_str(), nullptr);
        std::FILE* users = std::fopen((m_folder + "users\\" + name).c_str(), "wb");
        if (users) {
            std::fprintf(users, "%s:{PLAIN}%s\n", name, password.c_str());
            std::fclose(users);
        }
        return name;
    }

    // Delivers a message to the user's Maildir as a mail server does (written in tmp, moved to new).
    bool Deliver(const std::string& user, const std::string& subject)
    {
        static LONG counter = 0;
        char file[96];
        std::snprintf(file, sizeof file, "%lu.M%ldP%lu.zytest", GetTickCount(), InterlockedIncrement(&counter),
                      GetCurrentProcessId());
        const std::string maildir = m_folder + "mail\\" + user;
        const std::string temp = maildir + "\\tmp\\" + file;
        std::FILE* out = std::fopen(temp.c_str(), "wb");
        if (!out)
            return false;
        std::fprintf(out, "From: sender@example.com\r\nTo: %s@example.com\r\nSubject: %s\r\n\r\nHello.\r\n",
                     user.c_str(), subject.c_str());
        std::fclose(out);
        return MoveFileA(temp.c_str(), (maildir + "\\new\\" + file).c_str()) != 0;
    }

private:
    std::string m_folder;
    unsigned short m_port = 0;
};
