// Reading the "emailinfo" record.
#include "MailServerConfig.h"

#include <cstdlib>

namespace {
// Turns a key=value record into the fields of MailServerConfig: Parse reads the keys through Text
// and Number, then derives the two flags from the mail type.
CString Text(const MailRecord& record, const char* key)
{
    auto it = record.find(key);
    return it == record.end() ? CString() : it->second;
}

// A missing or non-numeric value gives 0, so a record without "ET" has mail type 0,
// MAIL_TYPE_POP3_AND_WEB, and turns both flags on.
int Number(const MailRecord& record, const char* key) { return std::atoi(Text(record, key)); }
} // namespace

bool MailServerConfig::Parse(const MailRecord* record)
{
    if (!record)
        return false;
    pop3Enabled = false;
    version = Number(*record, "VE");
    mailType = Number(*record, "ET");
    webMailType = Number(*record, "WT");
    account = Text(*record, "EA");
    pop3Servers = Text(*record, "PS");
    webUrl = Text(*record, "WU");
    webData = Text(*record, "WD");
    const char* const reservedKeys[] = {"RE1", "RE2", "RE3", "RE4"};
    for (int i = 0; i < 4; ++i)
        reserved[i] = Text(*record, reservedKeys[i]);
    pop3Enabled = mailType == MAIL_TYPE_POP3_AND_WEB || mailType == MAIL_TYPE_POP3;
    if (mailType == MAIL_TYPE_POP3_AND_WEB || mailType == MAIL_TYPE_WEB)
        webMailEnabled = true;
    return true;
}
