#!/usr/bin/env python3
"""Writes the client's icon files (16x16 and 32x32, 32-bit with alpha) into FOLDER: a round badge
in the colour of its kind with a white "Z", as plain placeholder art; the small pictograms
of the number picker's rows (8x12); and the address-book manager's badges with a white glyph.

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

# The address-book manager's icons (resource number: file, size, colour, glyph): tool-bar
# buttons 20 x 25, tree images 12 x 12; a rounded badge with a white glyph drawn in 7 x 7 cells.
GLYPHS = {
    "plus": ["...#...", "...#...", "...#...", "#######", "...#...", "...#...", "...#..."],
    "cross": ["#.....#", ".#...#.", "..#.#..", "...#...", "..#.#..", ".#...#.", "#.....#"],
    "down": ["...#...", "...#...", "...#...", "#..#..#", ".#.#.#.", "..###..", "#######"],
    "join": ["#.....#", ".#...#.", "..#.#..", "...#...", "...#...", "...#...", "...#..."],
    "right": ["...#...", "....#..", ".....#.", "#######", ".....#.", "....#..", "...#..."],
    "folder": ["###....", "#######", "#.....#", "#.....#", "#.....#", "#.....#", "#######"],
    "person": ["..###..", "..###..", "..###..", ".......", ".#####.", "#######", "#######"],
}
BOOK_ICONS = {
    "book_add.ico": ((20, 25), (46, 139, 87), "plus"),        # 171
    "book_import.ico": ((20, 25), (52, 120, 200), "down"),    # 172
    "book_merge.ico": ((20, 25), (230, 126, 34), "join"),     # 174
    "book_move.ico": ((20, 25), (142, 68, 173), "right"),     # 214
    "book_delete.ico": ((20, 25), (200, 60, 50), "cross"),    # 240
    "book_group.ico": ((12, 12), (225, 170, 40), "folder"),   # 241
    "book_contact.ico": ((12, 12), (60, 110, 190), "person"), # 242
}


def glyph_icon(width, height, colour, glyph):
    """Rows of (r, g, b, a): a square badge centred in the icon with the glyph in white."""
    side = min(width, height)
    top, left = (height - side) // 2, (width - side) // 2
    cell = max(1, (side - 2) // 7)
    inset = (side - 7 * cell) // 2
    pattern = GLYPHS[glyph]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            bx, by = x - left, y - top
            if not (0 <= bx < side and 0 <= by < side) or (bx in (0, side - 1) and by in (0, side - 1)):
                row.append((0, 0, 0, 0))
                continue
            gx, gy = (bx - inset) // cell, (by - inset) // cell
            lit = 0 <= bx - inset < 7 * cell and 0 <= by - inset < 7 * cell and pattern[gy][gx] == "#"
            row.append((255, 255, 255, 255) if lit else colour + (255,))
        rows.append(row)
    return rows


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
        print(";".join(list(ICONS) + list(PICTOGRAMS) + list(BOOK_ICONS)), end="")
        return
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, colour in ICONS.items():
        with open(os.path.join(sys.argv[1], name), "wb") as out:
            out.write(icon_file([badge(size, colour) for size in SIZES]))
    for name, pattern in PICTOGRAMS.items():
        with open(os.path.join(sys.argv[1], name), "wb") as out:
            out.write(icon_file([pictogram(pattern)]))
    for name, ((width, height), colour, glyph) in BOOK_ICONS.items():
        with open(os.path.join(sys.argv[1], name), "wb") as out:
            out.write(icon_file([glyph_icon(width, height, colour, glyph)]))


if __name__ == "__main__":
    main()
