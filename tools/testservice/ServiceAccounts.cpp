// The account file of the local service and the friendships between its accounts.
#include "ServiceAccounts.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// Each conversion runs twice, first for the size and then for the text; the length -1 makes both
// count the terminating null. A conversion that fails gives size 0, and the one-character buffer
// then yields an empty string.
CString Utf8ToGbk(const std::string& text)
{
    int wide = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring w(wide > 0 ? wide : 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &w[0], wide);
    int n = WideCharToMultiByte(936, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 1, '\0');
    WideCharToMultiByte(936, 0, w.c_str(), -1, &out[0], n, nullptr, nullptr);
    return CString(out.c_str());
}

// Returns 0 for anything but a plain decimal number that fits 64 bits, so 0 itself cannot be an id
// and callers use it as the failure value.
unsigned __int64 ParseUid(const char* text)
{
    const size_t n = strlen(text);
    if (n == 0 || n > 20 || strspn(text, "0123456789") != n)
        return 0;
    unsigned __int64 value = 0;
    for (const char* p = text; *p; ++p) {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        // Tested before multiplying, as the product would wrap. With 1844674407370955161 read so
        // far, a last digit 5 passes and gives the largest value; for 6 the limit drops to
        // 1844674407370955160 and the text is refused.
        if (value > (~0ULL - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    return value;
}

const char* CServiceAccounts::DefaultGroup() { return "我的好友"; }

namespace {

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = text.find_first_not_of(" \t", at)) != std::string::npos) {
        const size_t end = text.find_first_of(" \t", at);
        words.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        // After the last word this is npos, from which the next search finds nothing, and the loop
        // ends.
        at = end;
    }
    return words;
}

} // namespace

// Reads sections of the form [uid] followed by key=value lines. The first bad line stops the
// reading, and the accounts read until then stay in the map without being linked.
bool CServiceAccounts::Load(const char* path, std::string& error)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        error = std::string("accounts file not found: ") + path;
        return false;
    }
    ServiceAccount* current = nullptr;
    char buffer[1024];
    int lineNo = 0;
    bool ok = true;
    while (ok && fgets(buffer, sizeof(buffer), f)) {
        ++lineNo;
        const std::string line = Trim(buffer);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[' && line.back() == ']') {
            const unsigned __int64 uid = ParseUid(line.substr(1, line.size() - 2).c_str());
            ok = uid != 0;
            if (ok) {
                current = &m_accounts[uid];
                current->uid = uid;
            }
            continue;
        }
        const size_t eq = line.find('=');
        // A field needs an account header before it and a non-empty key. The limit counts the
        // bytes after the sign, before trimming and conversion: "nickname=Li" has 11 - 8 - 1 = 2.
        ok = current && eq != std::string::npos && eq > 0 && line.size() - eq - 1 <= MAX_FIELD;
        if (!ok)
            break;
        const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (key == "password")
            current->password = value.c_str();
        else if (key == "nickname")
            current->nickname = Utf8ToGbk(value);
        else if (key == "mobile")
            current->mobiles.push_back(value.c_str());
        else if (key == "played")
            current->played = value == "yes";
        else if (key == "group") {
            std::vector<std::string> words = Words(value);
            ok = !words.empty();
            // The first word names the group, the rest are friend ids, which may belong to
            // accounts further down the file; Link sorts that out at the end. A group without
            // friends is not created.
            for (size_t i = 1; ok && i < words.size(); ++i) {
                const unsigned __int64 friendUid = ParseUid(words[i].c_str());
                ok = friendUid != 0 && friendUid != current->uid;
                if (ok)
                    AddToGroup(*current, Utf8ToGbk(words[0]), friendUid);
            }
        } else
            current->profile[key.c_str()] = Utf8ToGbk(value);
    }
    fclose(f);
    if (!ok) {
        error = std::string(path) + ":" + std::to_string(lineNo) + ": not an account line";
        return false;
    }
    Link();
    return true;
}

void CServiceAccounts::Add(const ServiceAccount& account)
{
    m_accounts[account.uid] = account;
    Link(account.uid);
}

void CServiceAccounts::MakeFriends(unsigned __int64 a, unsigned __int64 b, const CString& group)
{
    auto first = m_accounts.find(a), second = m_accounts.find(b);
    if (a == b || first == m_accounts.end() || second == m_accounts.end())
        return;
    AddToGroup(first->second, group, b);
    AddToGroup(second->second, group, a);
}

// A friend is added to one group at most: an id already listed in any group is left where it is.
// The limit counts the friends of all groups together.
void CServiceAccounts::AddToGroup(ServiceAccount& account, const CString& group, unsigned __int64 friendUid)
{
    for (ServiceGroup& g : account.groups)
        if (std::find(g.friends.begin(), g.friends.end(), friendUid) != g.friends.end())
            return;
    if (FriendsOf(account.uid).size() >= MAX_FRIENDS)
        return;
    for (ServiceGroup& g : account.groups)
        if (g.name == group) {
            g.friends.push_back(friendUid);
            return;
        }
    account.groups.push_back(ServiceGroup{group, {friendUid}});
}

void CServiceAccounts::Link()
{
    for (auto& entry : m_accounts)
        Link(entry.first);
}

void CServiceAccounts::Link(unsigned __int64 uid)
{
    // Unknown friends go first, so the indexing below finds an existing account and adds none to
    // the map, which the other Link may be walking.
    for (ServiceGroup& g : m_accounts[uid].groups)
        g.friends.erase(std::remove_if(g.friends.begin(), g.friends.end(),
                                       [this](unsigned __int64 id) { return !m_accounts.count(id); }),
                        g.friends.end());
    // If A lists B but B does not list A, B gets A in the default group, unless B's list is full.
    // The list walked is a copy.
    for (unsigned __int64 friendUid : FriendsOf(uid))
        if (!AreFriends(friendUid, uid))
            AddToGroup(m_accounts[friendUid], DefaultGroup(), uid);
}

const ServiceAccount* CServiceAccounts::Find(unsigned __int64 uid) const
{
    auto it = m_accounts.find(uid);
    return it == m_accounts.end() ? nullptr : &it->second;
}

ServiceAccount* CServiceAccounts::Find(unsigned __int64 uid)
{
    auto it = m_accounts.find(uid);
    return it == m_accounts.end() ? nullptr : &it->second;
}

// Looks only in a's groups, so before linking the answer can differ when the arguments are
// swapped.
bool CServiceAccounts::AreFriends(unsigned __int64 a, unsigned __int64 b) const
{
    const std::vector<unsigned __int64> friends = FriendsOf(a);
    return std::find(friends.begin(), friends.end(), b) != friends.end();
}

std::vector<unsigned __int64> CServiceAccounts::FriendsOf(unsigned __int64 uid) const
{
    std::vector<unsigned __int64> friends;
    if (const ServiceAccount* account = Find(uid))
        for (const ServiceGroup& g : account->groups)
            friends.insert(friends.end(), g.friends.begin(), g.friends.end());
    return friends;
}

std::vector<unsigned __int64> CServiceAccounts::Users() const
{
    std::vector<unsigned __int64> users;
    for (const auto& entry : m_accounts)
        users.push_back(entry.first);
    return users;
}
