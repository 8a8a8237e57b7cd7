// MailServerConfig: the bound mailbox's server settings, as the service sends them in the
// record "emailinfo" of the login and binding answers.
#pragma once
#include <map>

#include "CString.h"

// The entries of a key=value record (CKeyValueRecord::Entries of the protocol library).
typedef std::map<CString, CString> MailRecord;

// Mail types ("ET").
enum { MAIL_TYPE_POP3_AND_WEB = 0, MAIL_TYPE_POP3 = 1, MAIL_TYPE_WEB = 2 };

struct MailServerConfig {
    int version = 0;     // "VE", kept
    int mailType = 0;    // "ET"
    int webMailType = 0; // "WT": first argument of the web-mail login
    CString account;     // "EA", kept
    CString pop3Servers; // "PS": names separated by ","; empty: the part of the address after "@"
    CString webUrl;      // "WU"
    CString webData;     // "WD"
    CString reserved[4]; // "RE1" to "RE4"
    bool pop3Enabled = true;
    bool webMailEnabled = false; // once set, never cleared

    // False for no record (nothing changes). Else every key is read (a missing one as "") and
    // the two flags follow "ET"; true.
    bool Parse(const MailRecord* record);
};
