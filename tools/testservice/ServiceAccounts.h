// Accounts of the local service: password, nickname, profile fields, mobile numbers and the
// friends in groups (friendship is mutual). Read from a UTF-8 file of blocks:
//   [10000]
//   password=demo123
//   nickname=演示用户
//   gender=0                     any other key is a profile field
//   mobile=13800000000           one line per number
//   group=我的好友 10001 10002    a group and the friends in it
//   played=yes                   the service plays this user (always online)
#pragma once
#include <map>
#include <vector>

#include "CString.h"

struct ServiceGroup {
    CString name; // GBK
    std::vector<unsigned __int64> friends;
};

struct ServiceAccount {
    unsigned __int64 uid = 0;
    CString password;
    CString nickname; // GBK
    std::map<CString, CString> profile; // GBK
    std::vector<CString> mobiles;
    std::vector<ServiceGroup> groups;
    bool played = false;
};

// UTF-8 text in GBK.
CString Utf8ToGbk(const std::string& text);

class CServiceAccounts {
public:
    enum { MAX_FIELD = 255, MAX_FRIENDS = 400 };
    static const char* DefaultGroup(); // "我的好友"

    // False when the file cannot be read or a line is malformed; error names the line.
    bool Load(const char* path, std::string& error);
    void Add(const ServiceAccount& account);
    // Makes a and b friends, each in the named group of the other (created when missing).
    void MakeFriends(unsigned __int64 a, unsigned __int64 b, const CString& group);

    const ServiceAccount* Find(unsigned __int64 uid) const;
    ServiceAccount* Find(unsigned __int64 uid);
    bool Exists(unsigned __int64 uid) const { return Find(uid) != nullptr; }
    bool AreFriends(unsigned __int64 a, unsigned __int64 b) const;
    std::vector<unsigned __int64> FriendsOf(unsigned __int64 uid) const;
    std::vector<unsigned __int64> Users() const;

private:
    void AddToGroup(ServiceAccount& account, const CString& group, unsigned __int64 friendUid);
    // Makes listed friendships mutual and drops unknown ids: of every account, of one.
    void Link();
    void Link(unsigned __int64 uid);

    std::map<unsigned __int64, ServiceAccount> m_accounts;
};

// A user id from decimal digits only (1 to 20 of them, no sign, no blanks); 0 when not one.
unsigned __int64 ParseUid(const char* text);
