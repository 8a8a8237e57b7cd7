"""Writes the progress bar's track and fill bitmaps: 173 x 18, 24 bits, green where transparent."""

import struct
import sys

WIDTH, HEIGHT = 173, 18
KEY = (0x00, 0xFF, 0x00)


def inside_capsule(x, y, top, bottom):
    """A bar with round ends between rows top and bottom, over the whole width."""
    r = (bottom - top) / 2.0
    cy = top + r
    cx = min(max(x + 0.5, r), WIDTH - r)
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r


def track(x, y):
    if not inside_capsule(x, y, 2, 16):
        return KEY
    if not inside_capsule(x, y, 3, 15):
        return (0x9A, 0xA8, 0xB8)  # rim
    shade = 0xE4 + (y - 3) * 2
    return (shade, shade, min(shade + 8, 0xFF))


def fill(x, y):
    if not inside_capsule(x, y, 3, 15):
        return KEY
    light = max(0, 7 - abs(y - 7)) * 10
    return (0x2F + light // 2, 0x7F + light, min(0xD8 + light, 0xFF))


def write_bmp(path, pixel):
    stride = (WIDTH * 3 + 3) & ~3
    rows = bytearray()
    for y in reversed(range(HEIGHT)):
        row = bytearray()
        for x in range(WIDTH):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        rows += row + b"\0" * (stride - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + rows)


def main(argv):
    if len(argv) != 3 or any(a.startswith("-") for a in argv[1:]):
        print("usage: make_progress_bmp.py TRACK.bmp FILL.bmp\n" + __doc__, file=sys.stderr)
        return 2
    write_bmp(argv[1], track)
    write_bmp(argv[2], fill)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
