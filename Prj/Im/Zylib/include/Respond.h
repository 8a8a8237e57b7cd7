// zylib::CRespond: a decoded answer or push, shared by reference count between the library's
// worker and the windows it is delivered to.
#pragma once
#include <windows.h>

#include <map>

#include "CString.h"
#include "ZylibApi.h"
#include "zycommon.h"

class CKeyValueRecord;
class CPacketReader;

namespace zylib {

class ZYLIB_API CRespond : public CErrorInfo {
public:
    typedef std::map<CString, CString> TextMap;
    typedef std::map<CString, CKeyValueRecord*> GroupMap;

    // A new answer holding one reference for its creator.
    static CRespond* Create();

    void AddRef(int n);
    // Drops one reference; the last one deletes the answer.
    void Release();

    // Fills the answer from a datagram by the command's answer fields.
    bool Decode(CPacketReader* reader);

    CString GetField(const char* name) const;
    bool GetFieldString(const char* name, char* buffer, int size) const;
    bool GetFieldInt(const char* name, int* value) const;
    const CKeyValueRecord* GetGroup(const char* name) const;
    bool HasField(const char* name) const;
    void Clear();

    unsigned __int64 GetFromID() const;
    unsigned __int64 GetToID() const;
    unsigned short GetCommand() const { return m_nCommand; }
    // The packet's sequence: an answer's is its request's; 0 for a transport event.
    unsigned short GetSequence() const;
    const TextMap& GetTexts() const { return m_texts; }
    // Answers alive in the process (a diagnostic for leaks and double releases).
    static long LiveCount();

    unsigned __int64 m_nFromID; // the packet's sender id, read directly by the client
    unsigned __int64 m_nToID;

protected:
    CRespond();
    ~CRespond() override;
    // Copies fields, groups and ids into a new answer with its own count and lock.
    CRespond(const CRespond& other);
    CRespond& operator=(const CRespond& other);

private:
    void CopyFields(const CRespond& other);

    TextMap m_texts;
    GroupMap m_groups;
    unsigned short m_nCommand;
    unsigned short m_nSequence;
    long m_nRefCount;
    CRITICAL_SECTION m_lock;
};

} // namespace zylib
