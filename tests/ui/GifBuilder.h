// Builds GIF data block by block for tests, including damaged data. Image data uses plain LZW
// literals with a clear code often enough that the code width never grows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The constructor writes the header and the optional global colour table; each block call then
// appends to m_out and returns the builder, so blocks lie in the order of the calls. The palette
// size fixes m_bits, which later sets the code size of the images. Build hands out a copy and can
// leave off the trailer. Arguments are not checked, so a test can write a background index beyond
// the table or raw bytes that form no block.
class GifBuilder {
public:
    typedef std::vector<unsigned char> Bytes;

    // palette: 0x00RRGGBB entries, padded to a power of two (at least 2).
    GifBuilder(int width, int height, std::vector<uint32_t> palette, int backgroundIndex = 0)
    {
        Append("GIF89a");
        Word(width);
        Word(height);
        // Finds the smallest table that holds the palette: 3 colours give 2 bits, one colour gives
        // 1. The packed byte has three bits for bits - 1, so 256 colours is the limit.
        int bits = 1;
        while ((1u << bits) < palette.size())
            ++bits;
        m_bits = bits;
        if (palette.empty()) {
            m_out.push_back(0x70);
        } else {
            m_out.push_back(static_cast<unsigned char>(0x80 | 0x70 | (bits - 1)));
        }
        m_out.push_back(static_cast<unsigned char>(backgroundIndex));
        m_out.push_back(0);
        if (!palette.empty()) {
            // The table must be as long as the packed byte announces, so 3 colours get a black
            // fourth.
            palette.resize(size_t(1) << bits, 0);
            for (uint32_t rgb : palette) {
                m_out.push_back(static_cast<unsigned char>(rgb >> 16));
                m_out.push_back(static_cast<unsigned char>(rgb >> 8));
                m_out.push_back(static_cast<unsigned char>(rgb));
            }
        }
    }

    GifBuilder& Control(int delay, int disposal, int transparent = -1)
    {
        m_out.insert(m_out.end(), {0x21, 0xF9, 4});
        // Disposal sits in bits 2 to 4 and the transparency flag in bit 0: disposal 2 with a
        // transparent index gives 0x09.
        m_out.push_back(static_cast<unsigned char>((disposal & 7) << 2 | (transparent >= 0 ? 1 : 0)));
        Word(delay);
        m_out.push_back(static_cast<unsigned char>(transparent >= 0 ? transparent : 0));
        m_out.push_back(0);
        return *this;
    }

    // A frame of one colour.
    GifBuilder& Image(int left, int top, int width, int height, int index)
    {
        return Image(left, top, width, height, Bytes(size_t(width) * height, static_cast<unsigned char>(index)));
    }

    // Pixels are palette indices row by row, each below 1 << minCode; with minCode 2 a pixel of 4
    // would be read as the clear code.
    GifBuilder& Image(int left, int top, int width, int height, const Bytes& pixels)
    {
        m_out.push_back(0x2C);
        Word(left);
        Word(top);
        Word(width);
        Word(height);
        m_out.push_back(0);
        // GIF allows no code size below 2, and with 1 the run in Lzw would be 0, a division by
        // zero.
        int minCode = m_bits < 2 ? 2 : m_bits;
        m_out.push_back(static_cast<unsigned char>(minCode));
        SubBlocks(Lzw(pixels, minCode));
        return *this;
    }

    GifBuilder& Comment(const std::string& text)
    {
        m_out.insert(m_out.end(), {0x21, 0xFE});
        SubBlocks(Bytes(text.begin(), text.end()));
        return *this;
    }

    GifBuilder& Looping()
    {
        m_out.insert(m_out.end(), {0x21, 0xFF, 11});
        Append("NETSCAPE2.0");
        // A sub-block of 3 bytes: 1, then the 16-bit loop count, where 0 means forever. The last 0
        // ends the extension.
        m_out.insert(m_out.end(), {3, 1, 0, 0, 0});
        return *this;
    }

    GifBuilder& Raw(const Bytes& bytes)
    {
        m_out.insert(m_out.end(), bytes.begin(), bytes.end());
        return *this;
    }

    size_t Size() const { return m_out.size(); }

    Bytes Build(bool trailer = true) const
    {
        Bytes out = m_out;
        if (trailer)
            out.push_back(0x3B);
        return out;
    }

private:
    void Append(const char* text)
    {
        for (; *text; ++text)
            m_out.push_back(static_cast<unsigned char>(*text));
    }

    void Word(int value)
    {
        m_out.push_back(static_cast<unsigned char>(value));
        m_out.push_back(static_cast<unsigned char>(value >> 8));
    }

    void SubBlocks(const Bytes& data)
    {
        // 300 bytes become blocks of 255 and 45, each behind its count; empty data leaves just the
        // closing 0.
        for (size_t at = 0; at < data.size(); at += 255) {
            size_t n = data.size() - at < 255 ? data.size() - at : 255;
            m_out.push_back(static_cast<unsigned char>(n));
            m_out.insert(m_out.end(), data.begin() + at, data.begin() + at + n);
        }
        m_out.push_back(0);
    }

    static Bytes Lzw(const Bytes& pixels, int minCode)
    {
        const unsigned clear = 1u << minCode;
        const unsigned width = minCode + 1;
        // With minCode 2 the clear code is 4 and the first free code 6. Two literals add one
        // entry, so the next free code is 7; a third literal would move it to 8 and widen the
        // codes to 4 bits.
        const size_t run = clear - 2; // literals per clear, so the table never widens a code
        Bytes out;
        uint32_t acc = 0;
        unsigned bits = 0;
        auto emit = [&](unsigned code) {
            // Codes fill each byte from its low bit up. At most 7 bits are left over between
            // calls, so acc has ample room for the next code.
            acc |= code << bits;
            bits += width;
            while (bits >= 8) {
                out.push_back(static_cast<unsigned char>(acc));
                acc >>= 8;
                bits -= 8;
            }
        };
        for (size_t i = 0; i < pixels.size(); ++i) {
            if (i % run == 0)
                emit(clear);
            emit(pixels[i]);
        }
        emit(clear + 1);
        if (bits)
            out.push_back(static_cast<unsigned char>(acc));
        return out;
    }

    Bytes m_out;
    int m_bits = 1;
};
