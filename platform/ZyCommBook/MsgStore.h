// CMsgStore: the user-to-user messages of one user, per peer, in the order they were stored.
#pragma once
#include "DbRecordset.h"
#include <mutex>

class CSqlDb;

class CMsgStore {
public:
    enum { FLAG_RECEIVED = 1, FLAG_SENT = 2 };

    CMsgStore(CSqlDb& db, std::recursive_mutex& lock) : m_db(db), m_lock(lock) {}

    // The user the messages belong to (the writer of sent messages).
    void SetOwner(int reserved, const char* uid);
    // flag 1 received from peer, 2 sent to peer; stamped with the current local time.
    bool AddMessage(int reserved, int flag, const char* peer, const char* peerName, const char* text, int, int);
    // The messages exchanged with peer, columns "lsh", "flag", "fromid", "fromname", "dt",
    // "content", "peer", "peername": the last count of them (-1 all), oldest first when
    // ascending is 1, else newest first.
    bool SelectMessages(CDbRecordset& rs, int reserved, const char* peer, int count, int ascending, int, int);

    static const char* Schema();

private:
    CSqlDb& m_db;
    std::recursive_mutex& m_lock;
    CString m_owner;
};
