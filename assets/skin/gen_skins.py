#!/usr/bin/env python3
"""Writes the client's skin bitmaps: 24-bit BMP files in a light blue theme, with magenta
(0xFF00FF) wherever a window or a button is cut away or shows what lies behind it.

gen_skins.py OUTDIR   writes every file under OUTDIR (the program folder's skin folder)
gen_skins.py --list   prints the relative file names, separated by ';'
gen_skins.py --resources OUTDIR   writes the bitmaps and the cursor that the program's resources embed

A window background goes into PANELS with its size; other files into skins(), drawn with the
shapes below (panel, fill, button, title_button, icon_strip, photo).

Windows finds files without regard to case, so every folder is written in one spelling
(lower case) and no two files may differ by case alone.
"""
import os
import struct
import sys

MAGENTA = (255, 0, 255)
WHITE = (255, 255, 255)
INK = (50, 65, 115)            # caption and glyph colour on light art
FRAME = (47, 103, 170)         # window outline
TITLE_TOP, TITLE_BOTTOM = (108, 166, 228), (64, 128, 204)
BODY_TOP, BODY_BOTTOM = (236, 244, 252), (212, 230, 248)
PANE, PANE_EDGE = (250, 252, 255), (146, 179, 232)   # PANE_EDGE is 0xE8B392 as RGB
TITLE_HEIGHT = 25              # the drag band of a bitmap dialog


class Canvas:
    def __init__(self, width, height, colour=MAGENTA):
        self.width, self.height = width, height
        self.rows = [[colour] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def get(self, x, y):
        return self.rows[y][x]

    def fill(self, left, top, right, bottom, colour):
        for y in range(max(top, 0), min(bottom, self.height)):
            for x in range(max(left, 0), min(right, self.width)):
                self.rows[y][x] = colour

    def bmp(self):
        stride = (self.width * 3 + 3) & ~3
        pad = b"\0" * (stride - self.width * 3)
        body = bytearray()
        for row in reversed(self.rows):
            for r, g, b in row:
                body += bytes((b, g, r))
            body += pad
        header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
        return header + info + bytes(body)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def inside_round(x, y, width, height, radius):
    """Whether pixel (x, y) lies inside a width x height rectangle with rounded corners."""
    cx = radius if x < radius else width - 1 - radius if x > width - 1 - radius else x
    cy = radius if y < radius else height - 1 - radius if y > height - 1 - radius else y
    dx, dy = x - cx, y - cy
    return dx * dx + dy * dy <= radius * radius + radius


def round_shape(canvas, left, top, width, height, radius, outline, top_colour, bottom_colour, thickness=1):
    """A rounded shape: outline ring, then a vertical gradient; the corners keep what was there."""
    for y in range(height):
        inner_colour = mix(top_colour, bottom_colour, y / max(height - 1, 1))
        for x in range(width):
            if not inside_round(x, y, width, height, radius):
                continue
            ring = not inside_round(x - thickness, y - thickness, width - 2 * thickness,
                                    height - 2 * thickness, max(radius - thickness, 0)) \
                if thickness <= x < width - thickness and thickness <= y < height - thickness else True
            canvas.put(left + x, top + y, outline if ring else inner_colour)


# A 5 x 7 pixel font for the few captions drawn into the art.
GLYPHS = {
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    "*": "00000 10101 01110 11111 01110 10101 00000", "#": "01010 01010 11111 01010 11111 01010 01010",
    "<": "00010 00100 01000 10000 01000 00100 00010", "A": "01110 10001 10001 11111 10001 10001 10001",
    "E": "11111 10000 10000 11110 10000 10000 11111", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 11001 10101 10011 10001 10001 10001",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "S": "01111 10000 10000 01110 00001 00001 11110",
    "T": "11111 00100 00100 00100 00100 00100 00100", "Y": "10001 10001 01010 00100 00100 00100 00100",
    "Z": "11111 00001 00010 00100 01000 10000 11111", "+": "00000 00100 00100 11111 00100 00100 00000",
    " ": "00000 00000 00000 00000 00000 00000 00000",
}


def text(canvas, x, y, caption, colour, scale=1):
    for ch in caption:
        for row, bits in enumerate(GLYPHS[ch].split()):
            for col, bit in enumerate(bits):
                if bit == "1":
                    canvas.fill(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, colour)
        x += 6 * scale


def text_width(caption, scale=1):
    return (6 * len(caption) - 1) * scale


def centred_text(canvas, caption, colour, scale=1, dy=0):
    text(canvas, (canvas.width - text_width(caption, scale)) // 2,
         (canvas.height - 7 * scale) // 2 + dy, caption, colour, scale)


# Window backgrounds: a rounded window cut out of magenta, a title band to drag it by and a
# light pane for the controls; the band names the service the window is for.
def panel(width, height, service="ZY"):
    c = Canvas(width, height)
    round_shape(c, 0, 0, width, height, 8, FRAME, BODY_TOP, BODY_BOTTOM)
    for y in range(1, TITLE_HEIGHT):
        band = mix(TITLE_TOP, TITLE_BOTTOM, y / TITLE_HEIGHT)
        for x in range(1, width - 1):
            if c.get(x, y) != MAGENTA and c.get(x, y) != FRAME:
                c.put(x, y, band)
    c.fill(1, TITLE_HEIGHT, width - 1, TITLE_HEIGHT + 1, (200, 222, 246))
    text(c, 10, 9, service, WHITE)
    if height > TITLE_HEIGHT + 24 and width > 24:
        round_shape(c, 6, TITLE_HEIGHT + 6, width - 12, height - TITLE_HEIGHT - 12, 4, PANE_EDGE, PANE, PANE)
    return c


# Fills of child pages, stretched over the page: no magenta, no edges.
def fill(width, height):
    c = Canvas(width, height)
    for y in range(height):
        c.fill(0, y, width, y + 1, mix((246, 250, 254), (226, 238, 250), y / max(height - 1, 1)))
    return c


BUTTON_LOOK = {   # state: outline, top, bottom
    "normal": ((112, 154, 208), (253, 254, 255), (210, 228, 248)),
    "hover": ((58, 128, 214), (255, 255, 255), (188, 220, 252)),
    "down": ((44, 92, 160), (176, 204, 236), (222, 236, 250)),
    "focus": ((36, 100, 196), (253, 254, 255), (210, 228, 248)),
}


def button(width, height, state, caption="", radius=4):
    c = Canvas(width, height)
    outline, top, bottom = BUTTON_LOOK[state]
    round_shape(c, 0, 0, width, height, radius, outline, top, bottom, 2 if state == "focus" else 1)
    if caption:
        centred_text(c, caption, INK, 2 if height >= 24 and len(caption) == 1 else 1, 1 if state == "down" else 0)
    return c


# Title-bar buttons over the dark title band: a white glyph alone at rest, on a light
# square when hovered and on a dark one when pressed (red for close).
def title_button(width, height, glyph, state, hot=(132, 188, 244), pressed=(34, 82, 150)):
    c = Canvas(width, height)
    if state == "hover":
        round_shape(c, 0, 0, width, height, 3, WHITE, hot, hot)
    elif state == "down":
        round_shape(c, 0, 0, width, height, 3, WHITE, pressed, pressed)
    cx, cy = width // 2, height // 2
    if glyph == "min":
        c.fill(cx - 4, cy + 2, cx + 4, cy + 4, WHITE)
    else:
        for i in range(-4, 4):
            for w in (0, 1):
                c.put(cx + i + w, cy + i, WHITE)
                c.put(cx + i + w, cy - 1 - i, WHITE)
    return c


def close_button(width, height, state):
    return title_button(width, height, "close", state, hot=(232, 98, 86), pressed=(168, 44, 36))


# The login window's account-kind tabs: one strip per selected tab, drawn at (22, 71).
LOGIN_TABS = [(0, 70, "MSN"), (75, 132, "QQ"), (132, 217, "TEL"), (218, 275, "ZY")]


def login_tabs(selected):
    c = Canvas(275, 18)
    for index, (left, right, caption) in enumerate(LOGIN_TABS):
        on = index == selected
        look = ((58, 128, 214), WHITE, (236, 244, 252)) if on else ((140, 176, 222), (222, 236, 250), (196, 220, 246))
        round_shape(c, left, 0, right - left, 18 + 4, 4, *look)
        text(c, left + (right - left - text_width(caption)) // 2, 6, caption, INK if on else (96, 120, 160))
    return c


def icon_strip(count, size, colours):
    c = Canvas(count * size, size)
    for i in range(count):
        colour = colours[i % len(colours)]
        round_shape(c, i * size + 1, 1, size - 2, size - 2, (size - 2) // 2, mix(colour, INK, 0.4),
                    mix(colour, WHITE, 0.5), colour)
    return c


def photo(width, height, tint):
    c = Canvas(width, height)
    round_shape(c, 0, 0, width, height, 5, mix(tint, INK, 0.3), mix(tint, WHITE, 0.7), mix(tint, WHITE, 0.4))
    head, body = mix(tint, WHITE, 0.95), mix(tint, WHITE, 0.85)
    for y in range(height):
        for x in range(width):
            if (x - width / 2) ** 2 + (y - height * 0.38) ** 2 <= (width * 0.17) ** 2:
                c.put(x, y, head)
            elif y > height * 0.62 and (x - width / 2) ** 2 / (width * 0.34) ** 2 + \
                    (y - height) ** 2 / (height * 0.36) ** 2 <= 1 and inside_round(x, y, width, height, 5):
                c.put(x, y, body)
    return c


STATUS_COLOURS = [(76, 186, 84), (160, 160, 160), (242, 178, 52), (224, 80, 70), (70, 140, 230)]

# Window backgrounds under the skin folder, with the sizes the dialogs take from them.
PANELS = {
    "login/login.bmp": (320, 250),
    "login/logintip.bmp": (180, 110),
    "register/register1.bmp": (545, 362),
    "about.bmp": (280, 180),
    "bindemail/bindemail.bmp": (360, 240),
    "bindmobile/bindmobile.bmp": (400, 300),
    "card.bmp": (270, 190),
    "Edit.bmp": (480, 420),
    "searchwizard.bmp": (360, 240),
    "phonebook/phonebook.bmp": (176, 354),
    "combine.bmp": (480, 420),
    "import/import.bmp": (420, 320),
    "search.bmp": (480, 360),
    "message.bmp": (320, 220),
    "systemmsg/systemmsg.bmp": (300, 200),
    "ai/AITIP.bmp": (200, 200),
    "zypanel.bmp": (420, 360),
    "zychatpanel.bmp": (420, 400),
    "phone/phone.bmp": (180, 320),
    "sendsms.bmp": (420, 380),
}
# The gateway chats' backgrounds, each named for its service.
GATE_CHAT_PANELS = {"qqchat/QQchatpanel.bmp": "QQ", "msnchat/MSNchatpanel .bmp": "MSN"}
FILLS = ["register/dlgfill.bmp", "bindmobile/bindmobilefill.bmp", "searchfill.bmp"]

PHONE_KEYS = {str(d): str(d) for d in range(10)}
PHONE_KEYS.update({"xing": "*", "jing": "#", "c": "<"})


# The import wizard: its three choices (QQ/MSN, mail programs, a file) are painted here, in the
# client rectangles the wizard hit-tests, each with a coloured mark; the static texts over them carry
# the captions.
WIZARD_CHOICES = [((35, 90, 253, 114), (70, 140, 230)), ((35, 127, 253, 151), (236, 156, 40)),
                  ((35, 164, 253, 188), (60, 176, 72))]


def import_wizard():
    c = panel(290, 250)
    for (left, top, right, bottom), colour in WIZARD_CHOICES:
        round_shape(c, left, top, right - left, bottom - top, 5, PANE_EDGE, WHITE, (226, 238, 250))
        round_shape(c, left + 4, top + 5, 5, bottom - top - 10, 2, mix(colour, INK, 0.4), colour, colour)
    return c


def skins():
    """Relative file name -> a function that draws it."""
    table = {}
    for name, (w, h) in PANELS.items():
        table[name] = lambda w=w, h=h: panel(w, h)
    for name, service in GATE_CHAT_PANELS.items():
        table[name] = lambda s=service: panel(460, 400, s)
    for name in FILLS:
        table[name] = lambda: fill(64, 64)
    for size, (w, h) in (("2", (60, 22)), ("4", (80, 24))):
        for state, suffix in (("normal", "normal"), ("hover", "hover"), ("down", "down"), ("focus", "focus")):
            table["login/button%s_%s.bmp" % (size, suffix)] = lambda w=w, h=h, s=state: button(w, h, s)
    for state, suffix in (("normal", "Normal"), ("hover", "Hover"), ("down", "down")):
        table["login/Minimize%s.bmp" % suffix] = lambda s=state: title_button(18, 16, "min", s)
        table["login/Close%s.bmp" % suffix] = lambda s=state: close_button(18, 16, s)
    table["login/OpenNormal.bmp"] = lambda: button(22, 20, "normal", "+")
    table["login/OpenDown.bmp"] = lambda: button(22, 20, "down", "+")
    for i in range(4):
        table["login/logintab%d.bmp" % (i + 1)] = lambda i=i: login_tabs(i)
    for key, caption in PHONE_KEYS.items():
        for state, suffix in (("normal", "n"), ("hover", "h"), ("down", "d")):
            table["phone/%s-%s.bmp" % (key, suffix)] = lambda c=caption, s=state: button(46, 26, s, c)
    for key, caption, size in (("accept", "", (70, 28)), ("reject", "", (70, 28)),
                               ("more", "", (56, 22)), ("contact", "", (56, 22))):
        for state, suffix in (("normal", "n"), ("hover", "h"), ("down", "d")):
            table["phone/%s-%s.bmp" % (key, suffix)] = lambda z=size, s=state: button(z[0], z[1], s)
    for folder in ("qqchat", "msnchat"):
        for state in ("normal", "hover", "down"):
            table["%s/send%s.bmp" % (folder, state)] = lambda s=state: button(64, 22, s)
            table["%s/chatrecorder%s.bmp" % (folder, state)] = lambda s=state: button(72, 22, s)
            table["%s/close1%s.bmp" % (folder, state)] = lambda s=state: button(64, 22, s)
            table["%s/minimize%s.bmp" % (folder, state)] = lambda s=state: title_button(18, 16, "min", s)
        for state in ("normal", "hover"):
            table["%s/font%s.bmp" % (folder, state)] = lambda s=state: button(22, 20, s, "A")
    for state in ("normal", "hover", "down"):
        table["qqchat/close%s.bmp" % state] = lambda s=state: close_button(18, 16, s)
    table["import/ImportWizard.bmp"] = import_wizard
    table["mainIcons.bmp"] = contact_icons
    table["businessCard.bmp"] = business_card
    table["sbskin.bmp"] = scroll_bar_skin
    for name, draw in main_window_parts().items():
        table[name] = draw
    table["sendsmsincons.bmp"] = lambda: icon_strip(5, 15, STATUS_COLOURS)
    table["main/default.bmp"] = lambda: photo(46, 46, (70, 140, 230))
    table["main/Arrows.bmp"] = group_arrows
    table["main/defaultgray.bmp"] = lambda: photo(46, 46, (150, 150, 156))
    table["mainmenu.bmp"] = lambda: photo(30, 30, (70, 140, 230))
    table.update(main_window_art())
    table.update(settings_art())
    return table


# The contact tree's status icons, 25 of 12 x 12: 0/1 offline/online flag, 2/3 no mobile/
# mobile, 4/5 (and 6) no mail/mail, 7/9 ZY online/offline, 10/13 MSN online/offline,
# 14/17 QQ online/offline; the others are plain dots.
GREY, GREEN, BLUE, ORANGE = (168, 172, 180), (60, 176, 72), (58, 128, 214), (236, 156, 40)


def contact_icons():
    c = icon_strip(25, 12, STATUS_COLOURS)
    c.fill(0, 0, 24, 12, MAGENTA)
    for index, colour in ((0, GREY), (1, GREEN)):
        round_shape(c, index * 12 + 3, 3, 6, 6, 3, mix(colour, INK, 0.4), mix(colour, WHITE, 0.4), colour)
    for index, colour in ((2, GREY), (3, BLUE)):  # a handset
        x = index * 12
        c.fill(12 * index, 0, 12 * index + 12, 12, MAGENTA)
        round_shape(c, x + 3, 1, 6, 10, 1, mix(colour, INK, 0.4), colour, colour)
        c.fill(x + 4, 2, x + 8, 6, WHITE)
    for index, colour in ((4, GREY), (5, ORANGE), (6, ORANGE)):  # an envelope
        x = index * 12
        c.fill(x, 0, x + 12, 12, MAGENTA)
        c.fill(x + 1, 3, x + 11, 10, mix(colour, INK, 0.4))
        c.fill(x + 2, 4, x + 10, 9, mix(colour, WHITE, 0.6))
        for i in range(4):
            c.put(x + 2 + i, 4 + i, mix(colour, INK, 0.4))
            c.put(x + 9 - i, 4 + i, mix(colour, INK, 0.4))
    for index, letter, colour in ((7, "Z", GREEN), (9, "Z", GREY), (10, "M", BLUE), (13, "M", GREY),
                                  (14, "Q", ORANGE), (17, "Q", GREY)):
        x = index * 12
        c.fill(x, 0, x + 12, 12, MAGENTA)
        round_shape(c, x, 0, 12, 12, 5, mix(colour, INK, 0.4), mix(colour, WHITE, 0.3), colour)
        text(c, x + 3, 2, letter, WHITE)
    return c


# The item image of every contact row: a small card.
def business_card():
    c = Canvas(16, 12)
    round_shape(c, 0, 1, 16, 10, 2, (112, 154, 208), WHITE, (226, 238, 250))
    c.fill(3, 4, 6, 7, (146, 179, 232))
    c.fill(8, 4, 13, 5, (146, 179, 232))
    c.fill(8, 7, 12, 8, (146, 179, 232))
    return c


# The scroll bar's parts at the places the main window cuts them from: arrows at x 43
# (normal) and 66 (pressed), y 3 (up) and 24 (down), 18 x 18; the track column at (6, 62);
# the thumb at x 101, normal from y 1, pressed from y 23, 20 high; the corner box at (100, 100).
def scroll_bar_skin():
    c = Canvas(120, 120, (236, 244, 252))
    for x, look in ((43, "normal"), (66, "down")):
        for y, up in ((3, True), (24, False)):
            outline, top, bottom = BUTTON_LOOK[look]
            round_shape(c, x, y, 18, 18, 3, outline, top, bottom)
            for row in range(4):
                ty = y + 10 - row if up else y + 7 + row
                c.fill(x + 5 + row, ty, x + 13 - row, ty + 1, INK)
    c.fill(6, 62, 24, 63, (226, 236, 248))
    c.fill(6, 62, 7, 63, (200, 216, 238))
    for y, base in ((1, (176, 204, 240)), (23, (120, 164, 226))):
        edge = mix(base, INK, 0.5)
        c.fill(101, y, 119, y + 20, base)
        c.fill(101, y, 119, y + 1, edge)
        c.fill(101, y + 19, 119, y + 20, edge)
        c.fill(101, y, 102, y + 20, edge)
        c.fill(118, y, 119, y + 20, edge)
        for line in (y + 8, y + 10, y + 12):  # the grip, slices y + 6 to y + 14
            c.fill(105, line, 115, line + 1, mix(base, WHITE, 0.7))
    c.fill(100, 100, 118, 118, (226, 236, 248))
    return c


# The main window's nine-part skin and its two corner shapes. The top band carries the
# title; the top corners are rounded by left_top.bmp and right_top.bmp (magenta = cut).
MAIN_CORNER = 20
MAIN_TOP, MAIN_BOTTOM, MAIN_SIDE = 64, 40, 6


def main_top(width):
    c = Canvas(width, MAIN_TOP, FRAME)
    for y in range(1, MAIN_TOP):
        band = mix(TITLE_TOP, TITLE_BOTTOM, y / MAIN_TOP) if y < 28 else mix(BODY_TOP, BODY_BOTTOM, (y - 28) / 36)
        c.fill(0, y, width, y + 1, band)
    return c


def main_window_parts():
    def corner_top(right):
        c = main_top(MAIN_CORNER)
        for y in range(MAIN_TOP):
            c.put(MAIN_CORNER - 1 if right else 0, y, FRAME)
        return c

    def side(width, right):
        c = Canvas(width, 4, BODY_BOTTOM)
        c.fill(width - 1 if right else 0, 0, width if right else 1, 4, FRAME)
        return c

    def bottom(width, edge):
        c = Canvas(width, MAIN_BOTTOM, BODY_BOTTOM)
        c.fill(0, MAIN_BOTTOM - 1, width, MAIN_BOTTOM, FRAME)
        if edge == "left":
            c.fill(0, 0, 1, MAIN_BOTTOM, FRAME)
        elif edge == "right":
            c.fill(width - 1, 0, width, MAIN_BOTTOM, FRAME)
        return c

    def shape(right):
        c = Canvas(MAIN_CORNER, MAIN_CORNER, WHITE)
        for y in range(MAIN_CORNER):
            for x in range(MAIN_CORNER):
                mx = MAIN_CORNER - 1 - x if right else x
                if not inside_round(mx, y, 2 * MAIN_CORNER, 2 * MAIN_CORNER, 8):
                    c.put(x, y, MAGENTA)
        return c

    return {
        "BackgroundLT.bmp": lambda: corner_top(False),
        "BackgroundT.bmp": lambda: main_top(4),
        "BackgroundRT.bmp": lambda: corner_top(True),
        "BackgroundL.bmp": lambda: side(MAIN_SIDE, False),
        "BackgroundC.bmp": lambda: Canvas(4, 4, BODY_BOTTOM),
        "BackgroundR.bmp": lambda: side(MAIN_SIDE, True),
        "BackgroundLB.bmp": lambda: bottom(MAIN_CORNER, "left"),
        "BackgroundB.bmp": lambda: bottom(4, None),
        "BackgroundRB.bmp": lambda: bottom(MAIN_CORNER, "right"),
        "left_top.bmp": lambda: shape(False),
        "right_top.bmp": lambda: shape(True),
    }


# Pictograms of the main window's buttons, drawn centred on a canvas in colour.
def pictogram(c, kind, colour, dy):
    cx, cy = c.width // 2, c.height // 2 + dy
    dark = mix(colour, INK, 0.4)
    if kind == "phone":       # a handset on its cradle
        c.fill(cx - 7, cy - 5, cx + 7, cy - 2, colour)
        c.fill(cx - 7, cy - 2, cx - 4, cy, colour)
        c.fill(cx + 4, cy - 2, cx + 7, cy, colour)
        c.fill(cx - 5, cy + 1, cx + 5, cy + 6, dark)
        c.fill(cx - 2, cy + 2, cx + 2, cy + 4, WHITE)
    elif kind == "mobile":    # a mobile with its screen
        c.fill(cx - 4, cy - 8, cx + 4, cy + 8, dark)
        c.fill(cx - 3, cy - 6, cx + 3, cy, WHITE)
        for y in (cy + 2, cy + 5):
            c.fill(cx - 2, y, cx - 1, y + 1, WHITE)
            c.fill(cx + 1, y, cx + 2, y + 1, WHITE)
    elif kind == "file":      # a sheet with a folded corner and lines
        c.fill(cx - 5, cy - 7, cx + 5, cy + 7, dark)
        c.fill(cx - 4, cy - 6, cx + 4, cy + 6, WHITE)
        c.fill(cx + 1, cy - 7, cx + 5, cy - 3, colour)
        for y in range(cy - 2, cy + 5, 2):
            c.fill(cx - 3, y, cx + 3, y + 1, colour)
    elif kind == "contacts":  # an open book with a person
        c.fill(cx - 9, cy - 6, cx + 9, cy + 7, dark)
        c.fill(cx - 8, cy - 5, cx - 1, cy + 6, WHITE)
        c.fill(cx + 1, cy - 5, cx + 8, cy + 6, WHITE)
        round_shape(c, cx - 6, cy - 4, 4, 4, 2, colour, colour, colour)
        c.fill(cx - 7, cy + 1, cx - 2, cy + 4, colour)
        for y in (cy - 3, cy, cy + 3):
            c.fill(cx + 2, y, cx + 7, y + 1, colour)
    elif kind == "help":      # a life ring
        for y in range(c.height):
            for x in range(c.width):
                d = (x - cx + 0.5) ** 2 + (y - cy + 0.5) ** 2
                if 12 <= d <= 49:
                    c.put(x, y, (224, 80, 70) if (x < cx) == (y < cy) else WHITE)
                elif 49 < d <= 64:
                    c.put(x, y, dark)
    elif kind == "status":    # a green dot with a small arrow
        round_shape(c, cx - 6, cy - 4, 8, 8, 4, mix(GREEN, INK, 0.4), mix(GREEN, WHITE, 0.3), GREEN)
        for i in range(3):
            c.fill(cx + 2 + i, cy - 1 + i, cx + 7 - i, cy + i, dark)
    elif kind == "menu":      # "ZY" and an upward arrow
        text(c, cx - 11, cy - 3, "ZY", dark)
        for i in range(4):
            c.fill(cx + 5 + i, cy + 2 - i, cx + 13 - i, cy + 3 - i, colour)
    elif kind == "message":   # a loudspeaker
        c.fill(cx - 6, cy - 2, cx - 3, cy + 2, dark)
        for i in range(5):
            c.fill(cx - 3 + i, cy - 2 - i, cx - 2 + i, cy + 2 + i, dark)
        for y in (cy - 4, cy, cy + 4):
            c.fill(cx + 4, y, cx + 6, y + 1, (224, 80, 70))
    elif kind == "add":       # a person and a plus
        round_shape(c, 8, cy - 7, 6, 6, 3, dark, colour, colour)
        round_shape(c, 5, cy, 12, 7, 3, dark, colour, colour)
        c.fill(19, cy - 1, 27, cy + 1, dark)
        c.fill(22, cy - 4, 24, cy + 4, dark)
        text(c, 31, cy - 3, "+", INK)


# The main window's buttons: name -> (width, height, pictogram). The sizes are those the window
# gives them (the manager button is 12 pixels wider than the phone button).
MAIN_BUTTONS = {
    "phone": (28, 36, "phone"), "mobile": (28, 36, "mobile"), "file": (28, 36, "file"),
    "contacts": (40, 36, "contacts"), "help": (28, 36, "help"), "status": (16, 16, "status"),
    "menu": (48, 22, "menu"), "add": (80, 22, "add"),
}


def main_button(width, height, kind, state):
    c = Canvas(width, height)
    if state != "normal":
        outline, top, bottom = BUTTON_LOOK[state]
        round_shape(c, 0, 0, width, height, 4, outline, top, bottom)
    pictogram(c, kind, BLUE, 1 if state == "down" else 0)
    return c


def main_title():
    c = Canvas(145, 22)
    text(c, 6, 8, "ZY2005", WHITE, 1)
    return c


def main_mail():
    c = Canvas(12, 9)
    c.fill(0, 0, 12, 9, mix(ORANGE, INK, 0.4))
    c.fill(1, 1, 11, 8, mix(ORANGE, WHITE, 0.6))
    for i in range(5):
        c.put(1 + i, 1 + i, mix(ORANGE, INK, 0.4))
        c.put(10 - i, 1 + i, mix(ORANGE, INK, 0.4))
    return c


# The search box's background: a white field with a magnifier at the left.
def main_search():
    c = Canvas(174, 18)
    round_shape(c, 0, 0, 174, 18, 4, PANE_EDGE, WHITE, WHITE)
    for y in range(18):
        for x in range(20):
            if 9 <= (x - 8.5) ** 2 + (y - 7.5) ** 2 <= 20:
                c.put(x, y, INK)
    for i in range(4):
        c.fill(11 + i, 11 + i, 13 + i, 12 + i, INK)
    return c


def main_window_art():
    art = {}
    for name, (w, h, kind) in MAIN_BUTTONS.items():
        for state, suffix in (("normal", "n"), ("hover", "h"), ("down", "d")):
            art["main/%s-%s.bmp" % (name, suffix)] = lambda w=w, h=h, k=kind, s=state: main_button(w, h, k, s)
    art["main/message-n.bmp"] = lambda: main_button(18, 18, "message", "normal")
    # The notice button's other blink phase: lit, as a hovered button.
    art["main/message-h.bmp"] = lambda: main_button(18, 18, "message", "hover")
    art["main/title.bmp"] = main_title
    art["main/mail.bmp"] = main_mail
    art["main/abc.bmp"] = main_search
    return art


# The main menu's resource bitmaps: header, left bar, footer, the exit button pressed, normal and
# hovered, and the icon strip of 19 cells of 12 x 12.
def main_menu_art():
    def header():
        c = Canvas(34, 43, TITLE_TOP)
        for y in range(43):
            c.fill(0, y, 34, y + 1, mix(TITLE_TOP, TITLE_BOTTOM, y / 42))
        return c

    def left_bar():
        c = Canvas(18, 7)
        for x in range(18):
            c.fill(x, 0, x + 1, 7, mix((200, 222, 246), (146, 179, 232), x / 17))
        return c

    def footer():
        c = Canvas(6, 33, BODY_BOTTOM)
        c.fill(0, 0, 6, 1, PANE_EDGE)
        return c

    def exit_button(state):
        c = Canvas(50, 22, BODY_BOTTOM)
        outline, top, bottom = BUTTON_LOOK[state]
        round_shape(c, 0, 0, 50, 22, 4, outline, top, bottom)
        c.fill(8, 6, 10, 16, (224, 80, 70))      # a power sign
        for y in range(22):
            for x in range(18):
                if 16 <= (x - 9) ** 2 + (y - 11) ** 2 <= 30 and y > 8:
                    c.put(x, y, (224, 80, 70))
        text(c, 22, 8, "ZY", INK)
        return c

    def strip():
        colours = [ORANGE, BLUE, ORANGE, GREEN, GREEN, GREEN, BLUE, BLUE, (224, 80, 70), GREEN, BLUE]
        c = Canvas(228, 12)
        for i in range(19):
            colour = colours[i % len(colours)]
            round_shape(c, 12 * i + 1, 1, 10, 10, 3, mix(colour, INK, 0.4), mix(colour, WHITE, 0.4), colour)
            if i == 5:
                text(c, 12 * i + 3, 2, "+", WHITE)
        return c

    return {
        "fpm_header.bmp": header, "fpm_left_bar.bmp": left_bar, "fpm_footer.bmp": footer,
        "fpm_exit_down.bmp": lambda: exit_button("down"), "fpm_exit.bmp": lambda: exit_button("normal"),
        "fpm_exit_hover.bmp": lambda: exit_button("hover"), "fpm_icons.bmp": strip,
    }


# The contact list's group arrows, two 11 x 11 images: expanded (pointing down), collapsed
# (pointing right).
def group_arrows():
    c = Canvas(22, 11)
    colour = (58, 128, 214)
    for row in range(5):
        c.fill(1 + row, 3 + row, 10 - row, 4 + row, colour)
        c.fill(11 + 3 + row, 1 + row, 11 + 4 + row, 10 - row, colour)
    return c


# The combo boxes' arrows (bitmap resources): normal, dropped, hover, disabled.
def combo_arrow(state):
    c = Canvas(16, 16)
    if state == "hover":
        round_shape(c, 0, 0, 16, 16, 3, (146, 179, 232), (236, 244, 252), (206, 226, 248))
    colour = {"normal": (58, 128, 214), "dropped": (34, 82, 150), "hover": (36, 110, 210),
              "disabled": (168, 174, 184)}[state]
    top = 7 if state == "dropped" else 6
    for row in range(4):
        c.fill(4 + row, top + row, 12 - row, top + row + 1, colour)
    return c


# The contact list's drag cursor (cursor resource): an arrow over a small card, 32 x 32,
# black and white, hot spot at the arrow's tip.
def drag_cursor():
    size = 32
    white, black = set(), set()
    for y in range(12):
        for x in range(y + 1):
            (black if x in (0, y) or y == 11 else white).add((x, y))
    for y in range(14, 23):
        for x in range(10, 22):
            edge = x in (10, 21) or y in (14, 22) or (y in (17, 19) and 12 <= x <= 19)
            (black if edge else white).add((x, y))
    xor_rows, and_rows = bytearray(), bytearray()
    for y in reversed(range(size)):
        xor_bits = and_bits = 0
        for x in range(size):
            bit = 1 << (31 - x)
            if (x, y) in white:
                xor_bits |= bit
            elif (x, y) not in black:
                and_bits |= bit
        xor_rows += struct.pack(">I", xor_bits)
        and_rows += struct.pack(">I", and_bits)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = info + palette + bytes(xor_rows) + bytes(and_rows)
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, 0, 0, len(image), 6 + 16)
    return header + entry + image


RESOURCES = {"combo_%s.bmp" % state: (lambda s=state: combo_arrow(s))
             for state in ("normal", "dropped", "hover", "disabled")}
RESOURCES["drag_cursor.cur"] = drag_cursor
RESOURCES.update(main_menu_art())


# The settings window: the caption band over the page, the page list's group headers (a
# triangle pointing right when folded, down when open) and the own card's stand-in photo.
def settings_art():
    def caption():
        c = Canvas(480, 27)
        for y in range(27):
            c.fill(0, y, 480, y + 1, mix((232, 240, 252), (196, 216, 242), y / 26))
        c.fill(0, 26, 480, 27, (112, 154, 208))
        c.fill(8, 8, 18, 18, (58, 128, 214))
        return c

    def header(expanded):
        c = Canvas(160, 21)
        for y in range(21):
            c.fill(0, y, 160, y + 1, mix((236, 242, 252), (200, 218, 244), y / 20))
        for i in range(5):
            if expanded:
                c.fill(7 + i, 8 + i, 16 - i, 9 + i, INK)
            else:
                c.fill(9 + i, 6 + i, 10 + i, 15 - i, INK)
        return c

    return {"setting/setting_title.bmp": caption, "setting/folder_close.bmp": lambda: header(False),
            "setting/folder_expand.bmp": lambda: header(True),
            "card_head.bmp": lambda: photo(56, 74, (70, 140, 230))}


def write_all(table, outdir):
    for name, draw in sorted(table.items()):
        path = os.path.join(outdir, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        picture = draw()
        with open(path, "wb") as out:
            out.write(picture if isinstance(picture, bytes) else picture.bmp())


def check_names(names):
    seen = {}
    for name in names:
        key = name.lower()
        if key in seen:
            raise SystemExit("skin files differ by case only: %s, %s" % (seen[key], name))
        seen[key] = name
        folder = os.path.dirname(name)
        if folder != folder.lower():
            raise SystemExit("skin folders are written in lower case: %s" % name)


def main(argv):
    table = skins()
    check_names(table)
    if argv[1:] == ["--list"]:
        print(";".join(sorted(table)), end="")
        return 0
    if len(argv) == 3 and argv[1] == "--resources":
        write_all(RESOURCES, argv[2])
        return 0
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    write_all(table, argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
