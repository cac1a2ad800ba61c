#!/usr/bin/env python3
"""Writes the machine screens' pictures into resources/ (run by hand, the
output is committed):

* icons/250.png: a stored job of the controller's file list, a sheet with a
  folded corner and a row of dots, 28 x 28.

Plain Python only (zlib).
"""

import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def job_sheet(size=28):
    clear, rim, paper, fold, dot = (0, 0, 0, 0), (40, 60, 110, 255), (250, 250, 245, 255), \
        (190, 200, 220, 255), (200, 40, 30, 255)
    left, right, top, bottom, corner = 5, 22, 2, 25, 7
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            px = clear
            inside = left <= x <= right and top <= y <= bottom
            cut = x - (right - corner) > y - top  # the folded-away corner
            if inside and not cut:
                edge = x in (left, right) or y in (top, bottom) or \
                    x - (right - corner) == y - top
                px = rim if edge else paper
                if right - corner <= x and y <= top + corner and not edge:
                    px = fold
                if not edge and y in (12, 13, 18, 19) and (x - left) % 4 in (2, 3) and x < right - 1:
                    px = dot
            row.append(px)
        rows.append(row)
    return rows


def main():
    write_png(os.path.join(ROOT, "icons", "250.png"), 28, 28, job_sheet())


if __name__ == "__main__":
    main()
