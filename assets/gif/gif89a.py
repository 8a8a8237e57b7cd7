"""Writes GIF89a files: palette images, LZW-compressed, with per-frame delays and disposals."""

import struct


def lzw_compress(indices, min_code_size):
    """GIF-flavoured LZW: variable code width from min_code_size + 1 up to 12 bits, LSB first."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    acc = 0
    nbits = 0

    def emit(code, width):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    def fresh_table():
        return {bytes([i]): i for i in range(clear)}

    table = fresh_table()
    next_code = end + 1
    width = min_code_size + 1
    emit(clear, width)
    word = b""
    for index in indices:
        candidate = word + bytes([index])
        if candidate in table:
            word = candidate
            continue
        emit(table[word], width)
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear, width)
            table = fresh_table()
            next_code = end + 1
            width = min_code_size + 1
        word = bytes([index])
    if word:
        emit(table[word], width)
    emit(end, width)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for at in range(0, len(data), 255):
        chunk = data[at:at + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


class Frame:
    """One image of an animation: palette indices row by row over (left, top, width, height)."""

    def __init__(self, pixels, width, height, left=0, top=0, delay=10, disposal=1,
                 transparent=None):
        assert len(pixels) == width * height
        self.pixels = pixels
        self.width, self.height = width, height
        self.left, self.top = left, top
        self.delay, self.disposal = delay, disposal
        self.transparent = transparent


def encode(width, height, palette, frames, loop=True):
    """palette: list of (r, g, b), at most 256; frames: list of Frame."""
    bits = 1
    while (1 << bits) < len(palette):
        bits += 1
    table = list(palette) + [(0, 0, 0)] * ((1 << bits) - len(palette))
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0x80 | 0x70 | (bits - 1), 0, 0)
    for r, g, b in table:
        out += bytes((r, g, b))
    if loop and len(frames) > 1:
        out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    min_code_size = max(2, bits)
    for frame in frames:
        packed = (frame.disposal & 7) << 2
        if frame.transparent is not None:
            packed |= 1
        out += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, packed, frame.delay,
                           frame.transparent or 0, 0)
        out += struct.pack("<BHHHHB", 0x2C, frame.left, frame.top, frame.width, frame.height, 0)
        out.append(min_code_size)
        out += sub_blocks(lzw_compress(frame.pixels, min_code_size))
    out.append(0x3B)
    return bytes(out)
