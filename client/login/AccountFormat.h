// Account kinds of the service and the one validator of account texts (and passwords)
// that every window runs before it sends an account anywhere.
#pragma once
#include <cstdint>

// Kind codes: the "usertype" of login and user queries, the type of an account binding.
enum AccountKind {
    ACCOUNT_ZY = 0,     // the service's own user number
    ACCOUNT_EMAIL = 3,
    ACCOUNT_QQ = 4,
    ACCOUNT_MSN = 5,
    ACCOUNT_MOBILE = 7,
    ACCOUNT_PHS = 8,    // 小灵通
};

// Codes written by CheckAccountFormat when it refuses.
enum AccountFormatError {
    ACCOUNT_ERR_EMPTY = 0x8120101,
    ACCOUNT_ERR_NOT_DIGIT = 0x8120102,
    ACCOUNT_ERR_LENGTH = 0x8120103,       // kind 0 length, or an invalid QQ number
    ACCOUNT_ERR_MOBILE = 0x8120104,
    ACCOUNT_ERR_PHS = 0x8120105,
    ACCOUNT_ERR_KIND = 0x8120106,
    ACCOUNT_ERR_ADDRESS = 0x8120107,
    ACCOUNT_ERR_NO_PASSWORD = 0x8120108,
    ACCOUNT_ERR_PASSWORD = 0x8120109,
};

// What each kind is: its label on the login window's tabs (nullptr: no tab) and its rules.
struct AccountKindInfo {
    int kind;
    const char* loginLabel;
    bool digitsOnly;      // else the address syntax
    int minLength;        // 0: no length rule of its own
    int maxLength;
    bool passwordChecked; // a password is checked when the caller asks for it
    int minPassword;      // 0: any length but empty
    int maxPassword;
};

extern const AccountKindInfo g_accountKinds[];
extern const int g_accountKindCount;

// The table entry of kind, or nullptr for a kind the service does not know.
const AccountKindInfo* FindAccountKind(int kind);

// The value of a QQ number text as the unsigned 32-bit number it is. Leading digits are read
// in decimal up to the first non-digit; a value above 4294967295 saturates to 0xFFFFFFFF,
// which is never a valid QQ number.
uint32_t QQNumberValue(const char* text);

// True when every character of text is a decimal digit (also for the empty text).
bool AllDigits(const char* text);

// Checks account (and, with checkPassword, password) for kind. true: acceptable, code and
// text untouched. false: *code gets the cause and text (size characters with its NUL, double-
// byte characters kept whole) the message to show. password may be null without checkPassword.
bool CheckAccountFormat(int kind, const char* account, const char* password, int* code,
                        char* text, int size, bool checkPassword);
