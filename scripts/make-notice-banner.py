#!/usr/bin/env python3
"""Draws the example notice banner (content/server/notice_banner.png): an evening sky over the sea,
a small island with a palm, a cat sitting on the sand and a gift box beside it. Plain Python only, so
the picture can be made again anywhere: python3 scripts/make-notice-banner.py OUT.png"""
import math
import struct
import sys
import zlib

W, H = 1024, 512


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def main(path):
    px = [[(0, 0, 0)] * W for _ in range(H)]
    sky_top, sky_low = (255, 170, 120), (255, 226, 170)
    sea_top, sea_low = (90, 170, 210), (40, 110, 170)
    horizon = 300
    for y in range(H):
        for x in range(W):
            if y < horizon:
                c = mix(sky_top, sky_low, y / horizon)
            else:
                c = mix(sea_top, sea_low, (y - horizon) / (H - horizon))
                if (x // 9 + y // 3) % 23 == 0:
                    c = mix(c, (255, 255, 255), 0.35)
            px[y][x] = c

    def disc(cx, cy, r, colour, squash=1.0):
        for y in range(max(0, int(cy - r)), min(H, int(cy + r) + 1)):
            for x in range(max(0, int(cx - r / squash)), min(W, int(cx + r / squash) + 1)):
                if ((x - cx) * squash) ** 2 + (y - cy) ** 2 <= r * r:
                    px[y][x] = colour

    def rect(x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(H, y1)):
            for x in range(max(0, x0), min(W, x1)):
                px[y][x] = colour

    disc(800, 170, 70, (255, 240, 200))          # the sun
    disc(430, 400, 150, (240, 214, 150), 0.45)    # the island's sand
    for i in range(40):                            # the palm's trunk
        t = i / 40
        disc(330 + 30 * math.sin(t * 2.2), 360 - 190 * t, 9, (140, 95, 60))
    for a in range(0, 360, 45):                    # its leaves
        for s in range(0, 90, 3):
            r = math.radians(a)
            disc(355 + math.cos(r) * s, 170 + math.sin(r) * s * 0.5 + s * s / 300, 8, (60, 150, 80))
    cat = (90, 80, 75)                             # the cat, sitting
    disc(520, 330, 40, cat, 1.2)
    disc(520, 275, 28, cat)
    for ex in (503, 537):
        for k in range(18):
            rect(ex - 9 + k // 2, 242 + k, ex + 9 - k // 2, 243 + k, cat)
    disc(510, 272, 4, (250, 250, 210))
    disc(530, 272, 4, (250, 250, 210))
    for k in range(50):
        disc(560 + k, 355 - 20 * math.sin(k / 50 * 3), 6, cat)
    rect(600, 320, 660, 370, (220, 70, 80))        # the gift box
    rect(600, 312, 660, 324, (240, 100, 110))
    rect(625, 312, 635, 370, (255, 215, 90))
    rect(600, 340, 660, 348, (255, 215, 90))

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "content/server/notice_banner.png")
