// G.711: a sign, a 3-bit segment and a 4-bit step within the segment; A-law codes have their
// even bits inverted, mu-law codes all bits.
#include "G711.h"

namespace {

// The number of the highest set bit of value (value > 0).
int HighestBit(int value)
{
    int bit = 0;
    while (value >>= 1)
        ++bit;
    return bit;
}

const int kUlawBias = 0x84;
const int kUlawClip = 32635;

} // namespace

uint8_t LinearToAlaw(int16_t sample)
{
    int value = sample >> 3; // 13 bits
    uint8_t sign = 0x80;
    if (value < 0) {
        sign = 0x00;
        value = -value - 1;
    }
    int code;
    if (value < 32) {
        code = value >> 1;
    } else {
        const int segment = HighestBit(value) - 4;
        code = segment << 4 | ((value >> segment) & 0x0F);
    }
    return static_cast<uint8_t>((sign | code) ^ 0x55);
}

int16_t AlawToLinear(uint8_t code)
{
    code ^= 0x55;
    const int segment = (code >> 4) & 0x07;
    const int step = code & 0x0F;
    int value = step << 4 | 8;
    if (segment > 0)
        value = (value + 0x100) << (segment - 1);
    return static_cast<int16_t>(code & 0x80 ? value : -value);
}

uint8_t LinearToUlaw(int16_t sample)
{
    int value = sample;
    uint8_t sign = 0;
    if (value < 0) {
        sign = 0x80;
        value = -value;
    }
    if (value > kUlawClip)
        value = kUlawClip;
    value += kUlawBias;
    const int segment = HighestBit(value) - 7;
    const int step = (value >> (segment + 3)) & 0x0F;
    return static_cast<uint8_t>(~(sign | segment << 4 | step));
}

int16_t UlawToLinear(uint8_t code)
{
    code = static_cast<uint8_t>(~code);
    const int segment = (code >> 4) & 0x07;
    const int step = code & 0x0F;
    const int value = (((step << 3) + kUlawBias) << segment) - kUlawBias;
    return static_cast<int16_t>(code & 0x80 ? -value : value);
}
