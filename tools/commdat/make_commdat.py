#!/usr/bin/env python3
"""Makes the program folder's command definitions from their UTF-8 source: command.xml in GBK
and comm.dat, the same bytes enciphered with RC4 under the key that CryptoAPI derives with
CryptDeriveKey(CALG_RC4, MD5 hash of the password, 128-bit key): the 16 bytes of the MD5 digest.

The password is read from the environment variable ZY_COMMDAT_PASSWORD, never from the command
line, and is not printed."""
import argparse
import hashlib
import os
import sys


def rc4(key: bytes, data: bytes) -> bytes:
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray(len(data))
    i = j = 0
    for n, byte in enumerate(data):
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out[n] = byte ^ s[(s[i] + s[j]) & 0xFF]
    return bytes(out)


def commdat_key(password: str) -> bytes:
    return hashlib.md5(password.encode("ascii")).digest()


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("source", help="command.xml in UTF-8")
    parser.add_argument("--xml", required=True, help="command.xml to write (GBK)")
    parser.add_argument("--commdat", required=True, help="comm.dat to write")
    args = parser.parse_args()
    password = os.environ.get("ZY_COMMDAT_PASSWORD", "")
    if not password:
        print("make_commdat: ZY_COMMDAT_PASSWORD is not set", file=sys.stderr)
        return 1
    with open(args.source, encoding="utf-8") as f:
        plain = f.read().encode("gbk")
    with open(args.xml, "wb") as f:
        f.write(plain)
    with open(args.commdat, "wb") as f:
        f.write(rc4(commdat_key(password), plain))
    return 0


if __name__ == "__main__":
    sys.exit(main())
