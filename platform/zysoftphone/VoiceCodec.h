// The codecs of the engine, all on 20 ms frames of 160 samples at 8000 samples a second.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <memory>

#include "VoiceEngine.h"

enum { VOICE_FRAME_SAMPLES = 160, VOICE_SAMPLE_RATE = 8000, VOICE_FRAME_MS = 20 };

class CVoiceCodec {
public:
    virtual ~CVoiceCodec() = default;
    virtual uint8_t PayloadType() const = 0;
    // The bytes of one 20 ms frame.
    virtual size_t FrameBytes() const = 0;
    // pcm: VOICE_FRAME_SAMPLES samples in, FrameBytes() bytes out.
    virtual void Encode(const int16_t* pcm, uint8_t* out) = 0;
    virtual void Decode(const uint8_t* frame, int16_t* pcm) = 0;
    // A frame that never came: the decoder's guess at it.
    virtual void Conceal(int16_t* pcm) = 0;
};

// Codec numbers as SetCodec takes them: 0 G.711 (A-law), 2 G.729; null for any other (G.723 is
// not served).
std::unique_ptr<CVoiceCodec> MakeVoiceCodec(int number);
