// Sequence numbers are compared as signed 16-bit distances, so the buffer runs on across their wrap.
#include "JitterBuffer.h"

#include <string.h>

namespace {

int Distance(uint16_t from, uint16_t to) { return static_cast<int16_t>(static_cast<uint16_t>(to - from)); }

} // namespace

CJitterBuffer::CJitterBuffer(int prefill) : m_prefill(1) { SetPrefill(prefill); }

void CJitterBuffer::SetPrefill(int prefill)
{
    m_prefill = prefill < 1 ? 1 : prefill > SLOTS / 2 ? SLOTS / 2 : prefill;
}

void CJitterBuffer::Clear()
{
    for (Slot& slot : m_slots)
        slot.full = false;
    m_held = 0;
    m_playing = false;
}

bool CJitterBuffer::Put(uint16_t sequence, const uint8_t* payload, size_t size)
{
    if (size > MAX_FRAME)
        return false;
    if (m_playing) {
        const int ahead = Distance(m_next, sequence);
        if (ahead < 0)
            return false; // its turn has passed
        if (ahead >= SLOTS) {
            Clear(); // the sender jumped: start again from this frame
        }
    }
    Slot& slot = SlotOf(sequence);
    if (slot.full && slot.sequence == sequence)
        return false;
    if (slot.full && !m_playing && Distance(slot.sequence, sequence) < 0)
        return false; // older than what waits in its slot
    if (!slot.full)
        ++m_held;
    slot.full = true;
    slot.sequence = sequence;
    slot.size = size;
    memcpy(slot.bytes, payload, size);
    if (!m_playing && m_held >= m_prefill)
        StartAtOldest();
    return true;
}

void CJitterBuffer::StartAtOldest()
{
    bool found = false;
    for (const Slot& slot : m_slots)
        if (slot.full && (!found || Distance(slot.sequence, m_next) > 0)) {
            m_next = slot.sequence;
            found = true;
        }
    m_playing = found;
}

CJitterBuffer::Take CJitterBuffer::Get(uint8_t* payload, size_t* size)
{
    if (!m_playing)
        return EMPTY;
    if (m_held == 0) {
        m_playing = false; // ran dry: wait for the prefill again
        return EMPTY;
    }
    Slot& slot = SlotOf(m_next);
    const uint16_t sequence = m_next++;
    if (!slot.full || slot.sequence != sequence)
        return MISSING;
    memcpy(payload, slot.bytes, slot.size);
    *size = slot.size;
    slot.full = false;
    --m_held;
    return FRAME;
}
