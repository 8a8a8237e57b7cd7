// A small jitter buffer of one voice stream: frames are kept by RTP sequence number and taken
// out in order, one per playback period; a missing frame is reported so the decoder can hide it.
#pragma once
#include <stddef.h>
#include <stdint.h>

class CJitterBuffer {
public:
    enum { SLOTS = 16, MAX_FRAME = 320 };
    enum Take { FRAME, MISSING, EMPTY };

    // Playback starts once prefill frames are held (1 to SLOTS / 2).
    explicit CJitterBuffer(int prefill = 2);
    void SetPrefill(int prefill);
    // False for a frame already held, one whose time has passed, or one larger than MAX_FRAME.
    // A frame too far ahead of the playback starts the stream again from it.
    bool Put(uint16_t sequence, const uint8_t* payload, size_t size);
    // FRAME: the next frame is copied into payload (room for MAX_FRAME), its size into size.
    // MISSING: the next frame never came; its turn passes. EMPTY: nothing to play (yet).
    Take Get(uint8_t* payload, size_t* size);
    void Clear();
    int Held() const { return m_held; }

private:
    struct Slot {
        bool full = false;
        uint16_t sequence = 0;
        size_t size = 0;
        uint8_t bytes[MAX_FRAME];
    };

    Slot& SlotOf(uint16_t sequence) { return m_slots[sequence % SLOTS]; }
    void StartAtOldest();

    Slot m_slots[SLOTS];
    int m_prefill;
    int m_held = 0;
    bool m_playing = false;
    uint16_t m_next = 0; // the sequence number whose turn is next while playing
};
