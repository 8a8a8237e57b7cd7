"""Generates the client's GIF animations into the given folder (the program folder's gif\\)."""

import math
import os
import sys

from gif89a import Frame, encode

PALETTE = [
    (0xF4, 0xF7, 0xFB),  # 0 background
    (0xC9, 0xDD, 0xF4),  # 1 pale blue
    (0x7F, 0xB2, 0xEA),  # 2 light blue
    (0x2F, 0x7F, 0xD8),  # 3 blue
    (0x1B, 0x4F, 0x9A),  # 4 dark blue
    (0x3C, 0xB3, 0x4A),  # 5 green
    (0xF0, 0x8C, 0x1E),  # 6 orange
    (0x9A, 0xA4, 0xB0),  # 7 grey
    (0x55, 0x5E, 0x6A),  # 8 dark grey
    (0xFF, 0xFF, 0xFF),  # 9 white
    (0xD9, 0x3B, 0x30),  # 10 red
]
BG, PALE, LIGHT, BLUE, DARK, GREEN, ORANGE, GREY, DARKGREY, WHITE, RED = range(11)


class Canvas:
    def __init__(self, width, height, fill=BG):
        self.width, self.height = width, height
        self.pixels = [fill] * (width * height)

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = colour

    def shape(self, inside, colour):
        for y in range(self.height):
            for x in range(self.width):
                if inside(x + 0.5, y + 0.5):
                    self.put(x, y, colour)

    def circle(self, cx, cy, r, colour):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def rect(self, left, top, right, bottom, colour, radius=0):
        def inside(x, y):
            if not (left <= x <= right and top <= y <= bottom):
                return False
            dx = max(left + radius - x, 0, x - (right - radius))
            dy = max(top + radius - y, 0, y - (bottom - radius))
            return dx * dx + dy * dy <= radius * radius
        self.shape(inside, colour)

    def line(self, x0, y0, x1, y1, half_width, colour):
        def inside(x, y):
            vx, vy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy)))
            px, py = x0 + t * vx, y0 + t * vy
            return (x - px) ** 2 + (y - py) ** 2 <= half_width ** 2
        self.shape(inside, colour)

    def arc(self, cx, cy, r, half_width, start_deg, end_deg, colour):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            a = math.degrees(math.atan2(cy - y, x - cx)) % 360
            return abs(d - r) <= half_width and start_deg <= a <= end_deg
        self.shape(inside, colour)


def handset(c, ox, oy, scale, colour):
    """A telephone handset lying from upper left to lower right."""
    s = scale
    c.line(ox + 6 * s, oy + 8 * s, ox + 16 * s, oy + 18 * s, 2.2 * s, colour)
    c.circle(ox + 5 * s, oy + 7 * s, 4 * s, colour)
    c.circle(ox + 17 * s, oy + 19 * s, 4 * s, colour)


def waves(c, cx, cy, count, r0, colour):
    for i in range(count):
        c.arc(cx, cy, r0 + 4 * i, 1.0, 0, 90, colour)


def spinner():
    frames = []
    for step in range(8):
        c = Canvas(32, 32)
        for dot in range(8):
            age = (step - dot) % 8
            colour = [DARK, BLUE, LIGHT, PALE][min(age, 3)]
            a = math.radians(90 - dot * 45)
            c.circle(16 + 11 * math.cos(a), 16 - 11 * math.sin(a), 3.2 - 0.3 * min(age, 3), colour)
        frames.append((c, 10))
    return frames


def chat():
    frames = []
    for step in range(4):
        c = Canvas(32, 32)
        c.rect(2, 4, 29, 22, BLUE, radius=6)
        c.line(9, 21, 6, 28, 1.8, BLUE)
        for dot in range(3):
            lit = step > 0 and dot < step
            c.circle(9 + 7 * dot, 13, 2.5, WHITE if lit else LIGHT)
        frames.append((c, 40 if step == 0 else 30))
    return frames


def send_sms():
    frames = []
    for step in range(6):
        c = Canvas(48, 48)
        c.rect(26, 4, 44, 44, DARKGREY, radius=3)
        c.rect(29, 9, 41, 33, PALE)
        c.circle(35, 39, 2, GREY)
        x = 2 + step * 5
        c.rect(x, 16, x + 16, 27, ORANGE)
        c.line(x, 16, x + 8, 22, 0.8, WHITE)
        c.line(x + 16, 16, x + 8, 22, 0.8, WHITE)
        frames.append((c, 15 if step < 5 else 50))
    return frames


def net_phone():
    frames = []
    for step in range(4):
        c = Canvas(48, 48)
        handset(c, 6, 14, 1.3, BLUE)
        waves(c, 24, 24, step, 8, GREEN)
        frames.append((c, 25 if step < 3 else 60))
    return frames


def phone_normal():
    frames = []
    for lit in (True, False):
        c = Canvas(40, 40)
        handset(c, 4, 6, 1.3, GREY)
        c.circle(33, 7, 3, GREEN if lit else PALE)
        frames.append((c, 80))
    return frames


def phone_ring():
    frames = []
    for step, shift in enumerate((-2, 2, -2, 2)):
        c = Canvas(40, 40)
        handset(c, 4 + shift, 6, 1.3, RED if step % 2 else ORANGE)
        waves(c, 26, 14, 2, 5, ORANGE)
        frames.append((c, 8))
    return frames


def phone_hold_on():
    frames = []
    for step in range(3):
        c = Canvas(40, 40)
        handset(c, 4, 6, 1.3, GREEN)
        waves(c, 26, 14, step + 1, 5, GREEN)
        frames.append((c, 30))
    return frames


def changed_box(before, after):
    """The smallest rectangle holding every pixel that differs, or a single pixel."""
    xs, ys = [], []
    for i, (a, b) in enumerate(zip(before.pixels, after.pixels)):
        if a != b:
            xs.append(i % after.width)
            ys.append(i // after.width)
    if not xs:
        return 0, 0, 1, 1
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def build(frames):
    """Full first frame, then only the changed rectangle of each next frame (disposal 1)."""
    width, height = frames[0][0].width, frames[0][0].height
    out = []
    previous = None
    for canvas, delay in frames:
        if previous is None:
            left, top, w, h = 0, 0, width, height
        else:
            left, top, w, h = changed_box(previous, canvas)
        pixels = [canvas.pixels[(top + y) * width + left + x] for y in range(h) for x in range(w)]
        out.append(Frame(pixels, w, h, left, top, delay=delay, disposal=1))
        previous = canvas
    return encode(width, height, PALETTE, out)


ANIMATIONS = {
    "process.gif": spinner,
    "zychat.gif": chat,
    "sendsms.gif": send_sms,
    "netphone.gif": net_phone,
    "PhoneNormal.gif": phone_normal,
    "PhoneRing.gif": phone_ring,
    "PhoneHoldOn.gif": phone_hold_on,
}


def main(argv):
    if len(argv) != 2 or argv[1].startswith("-"):
        print("usage: make_gifs.py FOLDER\n" + __doc__, file=sys.stderr)
        return 2
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, make in ANIMATIONS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(build(make()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
