// Answers: decoding, field access, reference counting.
#include "Respond.h"

#include <cstdlib>

#include "CommandTable.h"
#include "FieldCodec.h"
#include "KeyValueRecord.h"
#include "PacketReader.h"

#include <atomic>

namespace zylib {

namespace {
// Counts the answers alive: each constructor adds one and the destructor takes one off, atomically
// because the per-object lock does not cover it. An answer starts with one reference, is filled by
// Decode and is deleted by the Release that drops the last reference. It owns the records in
// m_groups; the getters look values up by name without taking the lock, which guards the reference
// count alone.
std::atomic<long> g_liveAnswers{0};
}

long CRespond::LiveCount() { return g_liveAnswers; }

CRespond::CRespond() : m_nFromID(0), m_nToID(0), m_nCommand(0), m_nSequence(0), m_nRefCount(1)
{
    ++g_liveAnswers;
    InitializeCriticalSection(&m_lock);
}

// A copy starts with its own lock and one reference, whatever the count of other.
CRespond::CRespond(const CRespond& other) : CErrorInfo(other), m_nFromID(0), m_nToID(0), m_nCommand(0), m_nSequence(0), m_nRefCount(1)
{
    ++g_liveAnswers;
    InitializeCriticalSection(&m_lock);
    CopyFields(other);
}

CRespond& CRespond::operator=(const CRespond& other)
{
    // Without this test, assigning an answer to itself would delete the records in Clear before
    // copying them.
    if (this != &other) {
        CErrorInfo::operator=(other);
        Clear();
        CopyFields(other);
    }
    return *this;
}

void CRespond::CopyFields(const CRespond& other)
{
    m_texts = other.m_texts;
    // Each record is duplicated because both answers delete their own in Clear; a shared pointer
    // value would be freed twice.
    for (const auto& group : other.m_groups)
        m_groups.emplace(group.first, new CKeyValueRecord(*group.second));
    m_nCommand = other.m_nCommand;
    m_nSequence = other.m_nSequence;
    m_nFromID = other.m_nFromID;
    m_nToID = other.m_nToID;
}

CRespond::~CRespond()
{
    Clear();
    DeleteCriticalSection(&m_lock);
    --g_liveAnswers;
}

CRespond* CRespond::Create() { return new CRespond; }

void CRespond::AddRef(int n)
{
    EnterCriticalSection(&m_lock);
    m_nRefCount += n;
    LeaveCriticalSection(&m_lock);
}

void CRespond::Release()
{
    EnterCriticalSection(&m_lock);
    // The result is taken under the lock, so just one caller sees 0, and the member is not read
    // again once another thread may have deleted the object.
    const long left = --m_nRefCount;
    LeaveCriticalSection(&m_lock);
    // Deleted after the lock is left: the lock is part of the object.
    if (left == 0)
        delete this;
}

bool CRespond::Decode(CPacketReader* reader)
{
    // Set before decoding, so the header values are there even when DecodeFields fails.
    m_nCommand = reader->GetCommand();
    m_nSequence = reader->GetSequence();
    m_nFromID = reader->GetFromID();
    m_nToID = reader->GetToID();
    Clear();
    // Holding the snapshot keeps the field definitions alive if the table is reloaded meanwhile.
    const std::shared_ptr<const CommandSet> defs = CCommandTable::Instance()->Snapshot();
    return DecodeFields(m_nCommand, defs->GetResponseFields(m_nCommand), *reader, m_texts, m_groups, *this);
}

CString CRespond::GetField(const char* name) const
{
    auto it = m_texts.find(CString(name));
    // A missing field looks like an empty one here; HasField tells them apart.
    return it == m_texts.end() ? CString() : it->second;
}

bool CRespond::GetFieldString(const char* name, char* buffer, int size) const
{
    if (!buffer || size <= 0)
        return false;
    // A missing field leaves an empty string. Longer text is cut to size - 1 characters and
    // terminated: "hello" with size 4 gives "hel".
    buffer[0] = '\0';
    auto it = m_texts.find(CString(name));
    if (it == m_texts.end())
        return false;
    lstrcpynA(buffer, it->second, size);
    return true;
}

bool CRespond::GetFieldInt(const char* name, int* value) const
{
    auto it = m_texts.find(CString(name));
    *value = it == m_texts.end() ? 0 : atoi(it->second);
    // Missing and non-numeric fields both give 0, but for a missing one the result is false.
    return it != m_texts.end();
}

const CKeyValueRecord* CRespond::GetGroup(const char* name) const
{
    auto it = m_groups.find(CString(name));
    // The answer keeps ownership; the pointer ends with the next Clear, Decode or final Release.
    return it == m_groups.end() ? nullptr : it->second;
}

bool CRespond::HasField(const char* name) const
{
    CString key(name);
    return m_texts.count(key) || m_groups.count(key);
}

void CRespond::Clear()
{
    // The map holds raw pointers, so the records must be deleted before it is emptied.
    for (auto& group : m_groups)
        delete group.second;
    m_groups.clear();
    m_texts.clear();
}

unsigned __int64 CRespond::GetFromID() const { return m_nFromID; }
unsigned short CRespond::GetSequence() const { return m_nSequence; }

unsigned __int64 CRespond::GetToID() const { return m_nToID; }

} // namespace zylib
