// G.711 A-law on the recommendation's tables; G.729 through bcg729 (two 10 ms frames a packet,
// no silence suppression).
#include "VoiceCodec.h"

#include <string.h>

extern "C" {
#include <bcg729/decoder.h>
#include <bcg729/encoder.h>
}

#include "G711.h"
#include "Rtp.h"

namespace {

class CG711Codec : public CVoiceCodec {
public:
    uint8_t PayloadType() const override { return RTP_PT_PCMA; }
    size_t FrameBytes() const override { return VOICE_FRAME_SAMPLES; }
    void Encode(const int16_t* pcm, uint8_t* out) override
    {
        for (int i = 0; i < VOICE_FRAME_SAMPLES; ++i)
            out[i] = LinearToAlaw(pcm[i]);
    }
    void Decode(const uint8_t* frame, int16_t* pcm) override
    {
        for (int i = 0; i < VOICE_FRAME_SAMPLES; ++i)
            pcm[i] = AlawToLinear(frame[i]);
    }
    // Nothing is kept of earlier frames, so a lost one is played as silence.
    void Conceal(int16_t* pcm) override { memset(pcm, 0, VOICE_FRAME_SAMPLES * sizeof(int16_t)); }
};

class CG729Codec : public CVoiceCodec {
public:
    enum { SUBFRAME_SAMPLES = 80, SUBFRAME_BYTES = 10 };

    // The 0 turns voice activity detection off, so each 10 ms frame comes out as a full 10 bytes
    // and Encode need not look at length.
    CG729Codec() : m_encoder(initBcg729EncoderChannel(0)), m_decoder(initBcg729DecoderChannel()) {}
    ~CG729Codec() override
    {
        closeBcg729EncoderChannel(m_encoder);
        closeBcg729DecoderChannel(m_decoder);
    }
    uint8_t PayloadType() const override { return RTP_PT_G729; }
    size_t FrameBytes() const override { return 2 * SUBFRAME_BYTES; }
    void Encode(const int16_t* pcm, uint8_t* out) override
    {
        for (int i = 0; i < 2; ++i) {
            uint8_t length = 0;
            bcg729Encoder(m_encoder, pcm + i * SUBFRAME_SAMPLES, out + i * SUBFRAME_BYTES, &length);
        }
    }
    void Decode(const uint8_t* frame, int16_t* pcm) override
    {
        for (int i = 0; i < 2; ++i)
            bcg729Decoder(m_decoder, frame + i * SUBFRAME_BYTES, SUBFRAME_BYTES, 0, 0, 0, pcm + i * SUBFRAME_SAMPLES);
    }
    void Conceal(int16_t* pcm) override
    {
        const uint8_t none[SUBFRAME_BYTES] = {};
        // The erasure flag of 1 makes the decoder extrapolate from earlier frames; going through
        // m_decoder also keeps its state in step for the next real frame.
        for (int i = 0; i < 2; ++i)
            bcg729Decoder(m_decoder, none, SUBFRAME_BYTES, 1, 0, 0, pcm + i * SUBFRAME_SAMPLES);
    }

private:
    bcg729EncoderChannelContextStruct* m_encoder;
    bcg729DecoderChannelContextStruct* m_decoder;
};

} // namespace

std::unique_ptr<CVoiceCodec> MakeVoiceCodec(int number)
{
    switch (number) {
    case VOICE_CODEC_G711: return std::unique_ptr<CVoiceCodec>(new CG711Codec);
    case VOICE_CODEC_G729: return std::unique_ptr<CVoiceCodec>(new CG729Codec);
    default: return nullptr;
    }
}
