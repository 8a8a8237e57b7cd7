// The contact table's columns, the plain contact record and the change notice codes, shared
// by the store and the client.
#pragma once
#include <windows.h>

enum BookColumnId {
    IDKEY, GROUPNO, GROUPNAME, SORTID, NIKENAME, PYBM, SEX, BIRTHDAY, AREA, COMPANY,
    PICTURE, ZYUID, ZYSTATUS, HOMEPHONE1, HOMEPHONE2, OFFICEPHONE1, OFFICEPHONE2, MOBILE1, MOBILE2, QQ1,
    QQ2, QQ1STATUS, QQ2STATUS, FROMQQ1, FROMQQ2, MSN1, MSN2, MSN1STATUS, MSN2STATUS, FROMMSN1,
    FROMMSN2, EMAIL1, EMAIL2, SMOBILE1, SMOBILE2, SPHONE1, SPHONE2, SEMAIL1, SEMAIL2, NATIP,
    NETIP, NATPORT, NETPORT, NATTYPE, RESERV1, RESERV2, RESERV3, RESERV4, RESERV5, FROMSRC,
    COLUMN_UUID, // the "UUID" column; the plain name is a Windows type
    BOOK_COLUMN_COUNT
};

struct BookColumn {
    char name[48];
    char type;       // 'n' number, 's' text
    int size;        // largest text in bytes, 0 for numbers
    int flag1, flag2, flag3;
    char def[48];    // default text, empty for none
};

extern const BookColumn g_bookColumns[BOOK_COLUMN_COUNT];

// One contact, as the contact tree and the phone window read it.
struct ContactRecord {
    int id;
    unsigned __int64 zyuid;
    char nikename[33];
    char company[161];
    int fromsrc;
    int qq1, qq2;
    char msn1[49], msn2[49];
    char mobile1[17], mobile2[17];
    char email1[49], email2[49];
    char phone1[33], phone2[33];
};

class CDbRecordset;
// Fills record from the current row of a contact select; zero when rs is at its end.
void FillContactRecord(const CDbRecordset& rs, ContactRecord* record);

// Posted to registered windows after each change: wParam the code, lParam the value.
#define WM_BOOK_CHANGED (WM_USER + 32)

enum BookChangeCode {
    BOOK_ALL_CODES = -1,
    BOOK_CONTACT_ADDED = 0x1001,    // new contact id
    BOOK_CONTACT_DELETED = 0x1002,  // contact id
    BOOK_CONTACT_CHANGED = 0x1003,  // contact id
    BOOK_SESSION = 0x2001,          // 0 logged in elsewhere, 1 and 2 other loss of the session
    BOOK_CONTACT_STATUS = 0x2002,   // contact id: presence changed
    BOOK_GROUP_ADDED = 0x3001,      // group number
    BOOK_GROUP_DELETED = 0x3002,    // group number
    BOOK_GROUP_CHANGED = 0x3003,    // group number; 0 after changes to many contacts at once
    BOOK_BATCH_ADDED = 0x4001,      // first new contact id
};
