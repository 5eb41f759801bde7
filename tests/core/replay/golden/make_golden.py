#!/usr/bin/env python3
"""Builds the golden replay files from the byte layout of the format.

Run from this folder: python3 make_golden.py. The scenarios and the random
values must match tests/core/replay/ReplayFileTest.cpp.
"""

SHIFT = 45
GRID = 30


def shifted(v):
    return (v - SHIFT) % 256


def digest_text(d):
    return bytes(shifted(ord(c)) for c in str(d))


def text_digest(data):
    return sum(b * (k + 1) for k, b in enumerate(data)) % 2**32


def numbers(w, h, mines):
    """Solution cell values: 13 for a mine, else the count of adjacent mines."""
    board = {}
    for x in range(w):
        for y in range(h):
            if (x, y) in mines:
                board[x, y] = 13
            else:
                board[x, y] = sum((x + dx, y + dy) in mines
                                  for dx in (-1, 0, 1) for dy in (-1, 0, 1) if dx or dy)
    return board


def canonical(cell):
    if 1 <= cell <= 8:
        return cell + 1
    return 10 if cell == 13 else 1


class Random:
    """The scripted random source: value i is i * 37 + 11, reduced modulo n."""

    def __init__(self):
        self.i = 0

    def __call__(self, n):
        v = (self.i * 37 + 11) % n
        self.i += 1
        return v


def fill_missing(events, count):
    """Events at (0, 0) take the position of the event before them."""
    first = next(((e[2], e[3]) for e in events[:count] if (e[2], e[3]) != (0, 0) and e[0] != 0), (0, 0))
    events[0][2:4] = first
    for i in range(1, count + 1):
        if (events[i][2], events[i][3]) == (0, 0) and events[i - 1][0] != 0:
            events[i][2:4] = events[i - 1][2:4]


def encode_event(e):
    sec, hund, x, y, flags = e
    return bytes([flags | 1, x >> 8, sec & 255, x & 255, hund, y >> 8, sec >> 8, y & 255])


def replay(s):
    rnd = Random()
    w, h = s["maxx"] + 1, s["maxy"] + 1
    mines = set(s["mines"])
    out = bytearray()
    out.append(43)
    out += bytes(rnd(31) + 1 for _ in range(4))
    out.append(s["mode"] + 3)
    if s["mode"] == 3:
        out += bytes([s["maxx"], s["maxy"], len(mines) >> 8, len(mines) & 255])
    for x in range(w):
        for y in range(h):
            if (x, y) in mines:
                out += bytes([y + 1, x + 1])
    board = numbers(w, h, mines)
    out += digest_text(sum(canonical(board[x, y]) * x * (y + 1) for x in range(w) for y in range(h)))
    count = len(s["events"])
    n = count + 5
    out += bytes(shifted(b) for b in n.to_bytes(4, "big"))
    out.append(s["country"])
    name = s["name"]
    out.append(len(name))
    out += bytes(shifted(b) for b in name)
    out += digest_text(text_digest(name))
    out.append(0x11 if s["marks"] else 0x7F)
    info = s["info"]
    out.append(len(info))
    out += info
    out += digest_text(text_digest(info))
    checksum = sum(out)
    events = [list(e) for e in s["events"]] + [[0, 0, 0, 0, 0] for _ in range(6)]
    fill_missing(events, count)
    for k, e in enumerate(events):
        rec = encode_event(e)
        out += rec
        checksum += sum(rec) * (k % 256 + 1)
    out += bytes(48 + rnd(10) for _ in range(5))
    out += str(checksum).encode()
    out += bytes(48 + rnd(10) for _ in range(rnd(10) + 5))
    out += b"10"
    out += bytes(rnd(32) for _ in range(rnd(10) + 5))
    out += b"\rcs=" + bytes(rnd(256) for _ in range(16))
    out += b"\r" + s["player_line"]
    out += b"\rGridprowler Quorvex 0.43 demo."
    return bytes(out)


LD, LU, RD, RU, MD, MU = 2, 4, 8, 16, 32, 64

CUSTOM = {
    "mode": 3, "maxx": 8, "maxy": 7, "mines": [(0, 0), (3, 4), (8, 7)],
    "country": 31, "name": "Al ice\u00e9".encode(), "player_line": "Al ice\u00e9".encode(),
    "marks": True,
    "info": b"[S 15.03.2024 14:30:15.250|E 15.03.2024 14:30:27.500|B5/7T12,34]",
    # seconds, hundredths, x, y, flags
    "events": [(1, 0, 40, 20, LD), (1, 0, 40, 20, LU), (1, 1, 0, 0, 0), (1, 2, 41, 22, 0),
               (2, 50, 100, 60, RD), (2, 60, 144, 128, RU)],
}

BEGINNER = {
    "mode": 0, "maxx": 7, "maxy": 7,
    "mines": [(0, 1), (1, 1), (2, 5), (3, 3), (4, 0), (5, 7), (6, 2), (7, 7), (7, 0), (2, 2)],
    "country": 0, "name": b"", "player_line": b"", "marks": False,
    "info": b"[a|b|HS|B3T3,07]",
    "events": [(1, 0, 5, 6, MD), (3, 7, 128, 128, MU)],
}

EXPERT = {
    "mode": 2, "maxx": 29, "maxy": 15,
    "mines": [(x, y) for x in range(30) for y in range(16) if (x * 7 + y * 11) % 4 == 0][:99],
    "country": 0, "name": b"", "player_line": b"", "marks": False,
    "info": b"[a|b|HS|B1T2,00]",
    "events": [(1, 0, 200, 100, 0), (2, 0, 210, 110, 0)],
}

if __name__ == "__main__":
    for fname, scenario in (("custom.qvf", CUSTOM), ("beginner.qvf", BEGINNER), ("expert.qvf", EXPERT)):
        with open(fname, "wb") as f:
            f.write(replay(scenario))
