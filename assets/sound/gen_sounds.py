#!/usr/bin/env python3
"""Writes the client's event sounds: short 16-bit mono PCM wave files made of plain tones.

gen_sounds.py OUTDIR   writes every file into OUTDIR
gen_sounds.py --list   prints the file names, separated by ';'
"""
import math
import os
import struct
import sys
import wave

RATE = 22050
PEAK = 0.45 * 32767
ATTACK_MS = 5
RELEASE_MS = 12

# Touch-tone pairs (row Hz, column Hz) of the phone keys.
KEYPAD = {
    "1": (697, 1209), "2": (697, 1336), "3": (697, 1477),
    "4": (770, 1209), "5": (770, 1336), "6": (770, 1477),
    "7": (852, 1209), "8": (852, 1336), "9": (852, 1477),
    "star": (941, 1209), "0": (941, 1336), "well": (941, 1477),
}


def tone(freqs, ms, decay=False):
    """One segment: the sum of freqs for ms milliseconds (no freqs: silence)."""
    return (tuple(freqs), ms, decay)


def silence(ms):
    return tone((), ms)


def key_sound(name):
    return [tone(KEYPAD[name], 120)]


# File name -> segments. Looped sounds (wait, phonecome) end in their pause.
SOUNDS = {}
for digit in "0123456789":
    SOUNDS["key%s.wav" % digit] = key_sound(digit)
SOUNDS["keystar.wav"] = key_sound("star")
SOUNDS["keywell.wav"] = key_sound("well")
SOUNDS["wait.wav"] = [tone((450,), 900), silence(1800)]
SOUNDS["phonecome.wav"] = [tone((f,), 50) for f in (880, 1100) * 10] + [silence(1000)]
SOUNDS["sysmsg.wav"] = [tone((784,), 140, True), tone((1047,), 260, True)]
SOUNDS["online.wav"] = [tone((523,), 90), tone((659,), 90), tone((784,), 180, True)]
SOUNDS["msgcom.wav"] = [tone((988,), 80), silence(40), tone((988,), 80)]
SOUNDS["dailed.wav"] = [tone((1400,), 60)]
SOUNDS["busy.wav"] = [tone((450,), 350), silence(350)] * 3
SOUNDS["offline.wav"] = [tone((784,), 120), tone((523,), 220, True)]
SOUNDS["notexist.wav"] = [tone((1200,), 250), tone((900,), 250), tone((600,), 400)]
SOUNDS["noresponse.wav"] = [tone((440,), 200), silence(200), tone((440,), 200), silence(200),
                            tone((330,), 600, True)]


def render(segments):
    samples = []
    for freqs, ms, decay in segments:
        count = RATE * ms // 1000
        if not freqs:
            samples.extend([0] * count)
            continue
        attack = RATE * ATTACK_MS // 1000
        release = RATE * RELEASE_MS // 1000
        for i in range(count):
            gain = min(1.0, i / attack, (count - 1 - i) / release)
            if decay:
                gain *= math.exp(-3.0 * i / count)
            value = sum(math.sin(2 * math.pi * f * i / RATE) for f in freqs) / len(freqs)
            samples.append(int(round(PEAK * gain * value)))
    return struct.pack("<%dh" % len(samples), *samples)


def write(path, segments):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(render(segments))


def main(argv):
    if argv[1:] == ["--list"]:
        print(";".join(SOUNDS), end="")
        return 0
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for name, segments in SOUNDS.items():
        write(os.path.join(argv[1], name), segments)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
