#!/usr/bin/env python3
"""Draws the helper's icon: resources/picAppIcon.png (64 px), picAppIcon@2x.png (128 px) and
AppIcon.icns, the icon family that the bundle's Info.plist names, holding both.

A rounded tile with a Trash can and a spark, shaded from top to bottom. Pure Python: every
pixel is the average of a grid of samples tested against the shapes, so the edges are smooth
at both sizes.
"""
import os
import struct
import zlib

SAMPLES = 4  # per axis, per pixel

TILE_TOP = (22, 138, 150)
TILE_BOTTOM = (24, 70, 140)
CAN = (250, 252, 255)
SPARK = (255, 214, 74)


def rounded_rect(x, y, left, top, right, bottom, radius):
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def can_body(x, y):
    top, bottom = 0.40, 0.82
    if y < top or y > bottom:
        return False
    t = (y - top) / (bottom - top)
    half = 0.21 - 0.04 * t
    if abs(x - 0.5) > half:
        return False
    # Rounded lower corners.
    if y > bottom - 0.05 and abs(x - 0.5) > half - 0.05:
        cx = 0.5 + (half - 0.05) * (1 if x > 0.5 else -1)
        return (x - cx) ** 2 + (y - (bottom - 0.05)) ** 2 <= 0.05 ** 2
    return True


def can_groove(x, y):
    if y < 0.47 or y > 0.75:
        return False
    return any(abs(x - gx) <= 0.018 for gx in (0.42, 0.50, 0.58))


def can_lid(x, y):
    return rounded_rect(x, y, 0.25, 0.305, 0.75, 0.365, 0.025) or rounded_rect(
        x, y, 0.43, 0.245, 0.57, 0.32, 0.025)


def spark(x, y):
    cx, cy, size = 0.765, 0.215, 0.115
    dx, dy = abs(x - cx) / size, abs(y - cy) / size
    # A four-pointed star: the region under the curve sqrt(dx) + sqrt(dy) <= 1.
    return dx <= 1 and dy <= 1 and dx ** 0.5 + dy ** 0.5 <= 1


def sample(x, y):
    """The colour and coverage of one sample point in the unit square."""
    if not rounded_rect(x, y, 0.04, 0.04, 0.96, 0.96, 0.2):
        return None
    if spark(x, y):
        return SPARK
    if (can_body(x, y) and not can_groove(x, y)) or can_lid(x, y):
        return CAN
    t = (y - 0.04) / 0.92
    return tuple(round(a + (b - a) * t) for a, b in zip(TILE_TOP, TILE_BOTTOM))


def render(size):
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter type: none
        for px in range(size):
            r = g = b = covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = sample((px + (sx + 0.5) / SAMPLES) / size,
                                    (py + (sy + 0.5) / SAMPLES) / size)
                    if colour is not None:
                        r, g, b = r + colour[0], g + colour[1], b + colour[2]
                        covered += 1
            if covered:
                row += bytes((r // covered, g // covered, b // covered,
                              round(255 * covered / SAMPLES ** 2)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return png(size, size, b"".join(rows))


def png(width, height, raw):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icns(entries):
    """An icon family file: the magic and total length, then one element a picture, each its
    four-letter type, its length with this header, and its PNG data; lengths are big-endian."""
    body = b"".join(kind + struct.pack(">I", 8 + len(data)) + data for kind, data in entries)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


# The icon family's element type for each pixel size of PNG data.
ICNS_TYPES = {64: b"icp6", 128: b"ic07"}


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
    pictures = []
    for name, size in (("picAppIcon.png", 64), ("picAppIcon@2x.png", 128)):
        data = render(size)
        pictures.append((ICNS_TYPES[size], data))
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
    with open(os.path.join(folder, "AppIcon.icns"), "wb") as out:
        out.write(icns(pictures))


if __name__ == "__main__":
    main()
