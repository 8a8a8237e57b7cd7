// CGlobalDb: the machine-wide database: remembered logins, settings, the users' own profile
// rows (contact columns, keyed by ZYUID) and the region tables.
#pragma once
#include "BookDb.h"

class CGlobalDb : public CBookDb {
public:
    // path: the database file; null for "Global.data" in the program folder.
    explicit CGlobalDb(const char* path = nullptr);
    ~CGlobalDb() override;

    bool IsOpen() const { return m_book.IsOpen(); }

    // Remembers a login of an account kind. The password is kept, protected for the current
    // Windows user, only when remember is not 0; a salted, iterated hash of it is always
    // kept for CheckLoginPwd. A login saved again replaces the earlier one and comes first.
    bool SaveLogin(int usertype, const char* zyuid, const char* loginid, const char* password, int reserved,
                   int remember);
    // Rows of one kind, latest first (only loginid when it is not empty); columns "usertype",
    // "zyuid", "loginid", "loginpwd" (the protected text, empty when not remembered),
    // "rememberpwd" and "lasttime".
    bool SelectLoginHistory(CDbRecordset& rs, int usertype, const char* loginid = "");
    bool ClearLoginHistory();
    // The remembered password of a "loginpwd" text; false (and out empty) when there is none.
    bool DecryptLoginPwd(const char* loginid, const char* stored, char* out, int size);
    // True when password is the one of the last saved login of that kind and id.
    bool CheckLoginPwd(int usertype, const char* loginid, const char* password);

    // Regions: nations ("name", "national"), provinces of a nation ("name", "province"),
    // cities of a province ("name", "city"); numbers are decimal texts of the codes.
    bool SelectNations(CDbRecordset& rs);
    bool SelectProvinces(CDbRecordset& rs, const char* nation);
    bool SelectCities(CDbRecordset& rs, const char* nation, const char* province);
    // The three names of a 7-digit code NNNPPCC; false for an unknown or malformed code.
    bool LookupRegion(const char* code, char* nation, char* province, char* city, int size = 240);

private:
    bool CreateSchema();
    bool CreateTables();
    bool FillRegions(); // inside the set-up's transaction
};
