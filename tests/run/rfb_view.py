#!/usr/bin/env python3
"""A minimal VNC (RFB) client on 127.0.0.1:PORT, without password, for checks of what a viewer
sees. Exit code 0 when the check holds.

usage: rfb_view.py PORT see BMP X Y [--timeout SECONDS] [--save FILE.ppm]
         waits until the screen shows the bitmap file BMP with its top-left corner at (X, Y);
         pixels of the magenta key are not compared, and controls drawn over the background
         cover part of it, so a share of MATCH_SHARE of the other pixels must be equal
       rfb_view.py PORT find R,G,B X Y W H [--timeout SECONDS]
         waits until a pixel of that colour shows in the rectangle
       rfb_view.py PORT type TEXT
         types TEXT on the keyboard; a tab is the Tab key, a line feed the Enter key
"""
import argparse
import socket
import struct
import sys
import time

MATCH_SHARE = 0.6
SKIN_KEY = (255, 0, 255)


def read_bmp(path):
    """Rows of (r, g, b) tuples, top row first, of an uncompressed 24- or 32-bit BMP file."""
    data = open(path, "rb").read()
    if data[:2] != b"BM":
        raise ValueError(path + ": not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bpp, compression = struct.unpack_from("<iiHHI", data, 18)
    if bpp not in (24, 32) or compression not in (0, 3):
        raise ValueError(path + ": only uncompressed 24- or 32-bit bitmaps")
    step = bpp // 8
    stride = (width * step + 3) & ~3
    rows = []
    for y in range(abs(height)):
        at = offset + y * stride
        rows.append([(data[at + x * step + 2], data[at + x * step + 1], data[at + x * step])
                     for x in range(width)])
    if height > 0:
        rows.reverse()  # bottom-up
    return rows


class RfbClient:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=30)
        self.handshake()

    def recv(self, n):
        buf = b""
        while len(buf) < n:
            chunk = self.sock.recv(n - len(buf))
            if not chunk:
                raise ConnectionError("VNC server closed the connection")
            buf += chunk
        return buf

    def handshake(self):
        version = self.recv(12)
        if not version.startswith(b"RFB "):
            raise ConnectionError("not a VNC server: %r" % version)
        major, minor = int(version[4:7]), int(version[8:11])
        if (major, minor) >= (3, 8):
            self.sock.sendall(b"RFB 003.008\n")
            count = self.recv(1)[0]
            if count == 0:
                raise ConnectionError("VNC server refused: " + self.reason())
            if 1 not in self.recv(count):
                raise ConnectionError("VNC server wants a password")
            self.sock.sendall(b"\x01")
            if struct.unpack(">I", self.recv(4))[0] != 0:
                raise ConnectionError("VNC security failed: " + self.reason())
        else:
            self.sock.sendall(b"RFB 003.003\n")
            if struct.unpack(">I", self.recv(4))[0] != 1:
                raise ConnectionError("VNC server wants a password")
        self.sock.sendall(b"\x01")  # shared session
        self.width, self.height = struct.unpack(">HH", self.recv(4))
        self.recv(16)  # the server's pixel format, replaced below
        self.name = self.recv(struct.unpack(">I", self.recv(4))[0]).decode("latin-1")
        # 32-bit true colour, little-endian, red in bits 16-23; raw encoding only.
        self.sock.sendall(struct.pack(">B3xBBBBHHHBBB3x", 0, 32, 24, 0, 1, 255, 255, 255, 16, 8, 0))
        self.sock.sendall(struct.pack(">BxHi", 2, 1, 0))

    def type_text(self, text):
        for ch in text:
            key = {"\t": 0xFF09, "\n": 0xFF0D}.get(ch, ord(ch))
            for down in (1, 0):
                self.sock.sendall(struct.pack(">BBxxI", 4, down, key))
            time.sleep(0.05)

    def reason(self):
        return self.recv(struct.unpack(">I", self.recv(4))[0]).decode("latin-1")

    def grab(self, x, y, w, h):
        """The (r, g, b) rows of the rectangle, from a full (non-incremental) update."""
        self.sock.sendall(struct.pack(">BBHHHH", 3, 0, x, y, w, h))
        rows = [[(0, 0, 0)] * w for _ in range(h)]
        while True:
            kind = self.recv(1)[0]
            if kind == 0:
                break
            if kind == 2:  # bell
                continue
            if kind == 3:  # cut text
                self.recv(3)
                self.recv(struct.unpack(">I", self.recv(4))[0])
                continue
            raise ConnectionError("unexpected VNC message %d" % kind)
        self.recv(1)
        for _ in range(struct.unpack(">H", self.recv(2))[0]):
            rx, ry, rw, rh, encoding = struct.unpack(">HHHHi", self.recv(12))
            if encoding != 0:
                raise ConnectionError("unexpected VNC encoding %d" % encoding)
            pixels = self.recv(rw * rh * 4)
            for j in range(rh):
                for i in range(rw):
                    px, py = rx + i - x, ry + j - y
                    if 0 <= px < w and 0 <= py < h:
                        b, g, r = pixels[(j * rw + i) * 4:(j * rw + i) * 4 + 3]
                        rows[py][px] = (r, g, b)
        return rows


def match_share(seen, expected):
    compared = equal = 0
    for seen_row, expected_row in zip(seen, expected):
        for got, want in zip(seen_row, expected_row):
            if want == SKIN_KEY:
                continue
            compared += 1
            equal += close(got, want)
    return equal / compared if compared else 0.0


def save_ppm(path, rows):
    with open(path, "wb") as out:
        out.write(b"P6 %d %d 255\n" % (len(rows[0]), len(rows)))
        for row in rows:
            out.write(bytes(c for pixel in row for c in pixel))


def close(colour, want):
    return all(abs(a - b) <= 8 for a, b in zip(colour, want))


def wait_for(client, rect, holds, timeout):
    """Grabs the rectangle until holds(rows) or the time-out; returns the last rows and result."""
    deadline = time.monotonic() + timeout
    while True:
        rows = client.grab(*rect)
        result = holds(rows)
        if result or time.monotonic() > deadline:
            return rows, result
        time.sleep(0.5)


def see(client, args):
    expected = read_bmp(args.bmp)
    w, h = len(expected[0]), len(expected)
    if args.x + w > client.width or args.y + h > client.height:
        print("VNC: the screen is smaller than the bitmap's place")
        return False
    share = 0.0

    def holds(rows):
        nonlocal share
        share = match_share(rows, expected)
        return share >= MATCH_SHARE

    rows, seen = wait_for(client, (args.x, args.y, w, h), holds, args.timeout)
    if args.save:
        save_ppm(args.save, rows)
    print("VNC: %.0f%% of %s seen at (%d, %d)" % (share * 100, args.bmp, args.x, args.y))
    return seen


def find(client, args):
    want = tuple(int(c) for c in args.colour.split(","))
    rect = (args.x, args.y, args.w, args.h)
    _, found = wait_for(client, rect, lambda rows: any(close(p, want) for row in rows for p in row), args.timeout)
    print("VNC: colour %s %s in %s" % (args.colour, "found" if found else "not found", rect))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    commands = parser.add_subparsers(dest="command", required=True)
    p = commands.add_parser("see")
    p.add_argument("bmp")
    p.add_argument("x", type=int)
    p.add_argument("y", type=int)
    p.add_argument("--timeout", type=float, default=60)
    p.add_argument("--save")
    p = commands.add_parser("find")
    p.add_argument("colour")
    for name in ("x", "y", "w", "h"):
        p.add_argument(name, type=int)
    p.add_argument("--timeout", type=float, default=60)
    p = commands.add_parser("type")
    p.add_argument("text")
    args = parser.parse_args()

    client = RfbClient(args.port)
    print("VNC: %dx%d screen %r" % (client.width, client.height, client.name))
    if args.command == "type":
        client.type_text(args.text.encode().decode("unicode_escape"))
        return 0
    return 0 if (see if args.command == "see" else find)(client, args) else 1


if __name__ == "__main__":
    sys.exit(main())
