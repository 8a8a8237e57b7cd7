#!/usr/bin/env python3
"""Writes the client's icon files (16x16 and 32x32, 32-bit with alpha) into FOLDER: a round badge
in the colour of its kind with a white "Z", as plain placeholder art; and the small pictograms
of the number picker's rows (8x12).

usage: gen_icons.py FOLDER | --list
"""
import os
import struct
import sys

# file name: badge colour (r, g, b); the resource numbers are in res/resource.h.
ICONS = {
    "online.ico": (46, 139, 224),   # 220: online, second login-blink phase
    "sms.ico": (142, 68, 173),      # 221: SMS notice
    "call.ico": (39, 174, 96),      # 222: call notice
    "app.ico": (243, 156, 18),      # 223: the application, chat notice
    "offline.ico": (149, 165, 166),  # 225: offline, first login-blink phase
    "notice.ico": (231, 76, 60),    # 226: notice
}
SIZES = (16, 32)

# file name: the pictogram's rows, "." transparent; the resource numbers are in
# contacts/ContactsResource.h.
PICTOGRAM_COLOURS = {"#": (52, 78, 132), "*": (150, 208, 248), "o": (255, 255, 255)}
PICTOGRAMS = {
    "pickmobile.ico": [   # 218: a mobile number
        ".######.",
        "#......#",
        "#.****.#",
        "#.****.#",
        "#.****.#",
        "#......#",
        "#.o.o..#",
        "#......#",
        "#.o.o..#",
        "#......#",
        "#..oo..#",
        ".######.",
    ],
    "pickphone.ico": [    # 217: a fixed phone
        "........",
        "........",
        ".######.",
        "##....##",
        "#......#",
        "..####..",
        ".######.",
        "########",
        "##o.o.##",
        "##.o.o##",
        "########",
        "........",
    ],
}


def badge(size, colour):
    """Rows (top first) of (r, g, b, a): an anti-aliased disc with a white Z."""
    rows = []
    centre = (size - 1) / 2
    radius = size / 2 - 0.5
    margin = size * 0.3
    stroke = max(1.0, size / 10)
    for y in range(size):
        row = []
        for x in range(size):
            # coverage of the disc, sampled 4x4 per pixel
            inside = sum((x - centre + (i + 0.5) / 4 - 0.5) ** 2 + (y - centre + (j + 0.5) / 4 - 0.5) ** 2
                         <= radius ** 2 for i in range(4) for j in range(4))
            alpha = round(255 * inside / 16)
            r, g, b = colour
            in_box = margin <= x <= size - 1 - margin and margin <= y <= size - 1 - margin
            top = abs(y - margin) < stroke / 2 + 0.5
            bottom = abs(y - (size - 1 - margin)) < stroke / 2 + 0.5
            # the diagonal from the top-right to the bottom-left corner of the box
            t = (y - margin) / (size - 1 - 2 * margin)
            diagonal = abs(x - (size - 1 - margin - t * (size - 1 - 2 * margin))) < stroke / 2 + 0.5
            if in_box and (top or bottom or diagonal):
                r, g, b = 255, 255, 255
            row.append((r, g, b, alpha))
        rows.append(row)
    return rows


def pictogram(pattern):
    """Rows of (r, g, b, a) of a pattern of PICTOGRAM_COLOURS characters."""
    return [[PICTOGRAM_COLOURS[ch] + (255,) if ch in PICTOGRAM_COLOURS else (0, 0, 0, 0) for ch in line]
            for line in pattern]


def icon_image(rows):
    """One icon image: BITMAPINFOHEADER, colour rows bottom-up (BGRA), then the AND mask."""
    width, height = len(rows[0]), len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_stride = ((width + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


def icon_file(pictures):
    """An .ico file of the pictures (lists of rows)."""
    images = [icon_image(rows) for rows in pictures]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for rows, image in zip(pictures, images):
        data += struct.pack("<BBBBHHII", len(rows[0]), len(rows), 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return data + b"".join(images)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: gen_icons.py FOLDER | --list")
    if sys.argv[1] == "--list":
        print(";".join(list(ICONS) + list(PICTOGRAMS)), end="")
        return
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, colour in ICONS.items():
        with open(os.path.join(sys.argv[1], name), "wb") as out:
            out.write(icon_file([badge(size, colour) for size in SIZES]))
    for name, pattern in PICTOGRAMS.items():
        with open(os.path.join(sys.argv[1], name), "wb") as out:
            out.write(icon_file([pictogram(pattern)]))


if __name__ == "__main__":
    main()
