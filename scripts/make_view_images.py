#!/usr/bin/env python3
"""Writes the drawing view's pictures into resources/ (run by hand, the output
is committed):

* cursors/<NAME>.png and cursors/hotspots.txt: the cursors of the select,
  pan and zoom tools, white shapes with a black rim, 32 x 32;
* icons/<id>.png: the layer button's swatches (one per layer 0..15) and the
  two faces of the keep-ratio button;
* bitmaps/<id>.png: the layer menu's colour swatches.

Plain Python only (zlib): every picture is drawn from segments and discs.
"""

import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")

# The preset colours of layers 0..15 as COLORREF (0x00BBGGRR).
LAYER_COLOURS = [
    0x000000, 0xFF0000, 0x0000FF, 0x00FF00, 0x8000FF, 0x00FFFF, 0x004C00, 0x00004C,
    0x004C4C, 0x5368A6, 0x989898, 0x804080, 0xFFBF80, 0x2900A6, 0x809FFF, 0x6853A6,
]
# Layer -> (menu bitmap, button icon), in layer order.
LAYER_IMAGES = [
    (230, 239), (231, 240), (232, 241), (233, 242), (234, 243), (236, 244), (237, 245),
    (238, 246), (235, 247), (271, 262), (272, 263), (274, 264), (275, 265), (276, 266),
    (277, 267), (278, 268),
]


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


def swatch(colour, size, border):
    r, g, b = colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            inside = border <= x < size - border and border <= y < size - border
            row.append((r, g, b, 255) if inside else (0, 0, 0, 0))
        rows.append(row)
    return rows


def seg_dist(px, py, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def arrow(a, b, head=5.0):
    """Segments of a line a-b with heads at both ends."""
    (ax, ay), (bx, by) = a, b
    d = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / d, (by - ay) / d
    px, py = -uy, ux
    segs = [(a, b)]
    for (tx, ty), s in ((b, 1), (a, -1)):
        back = (tx - s * ux * head, ty - s * uy * head)
        segs.append(((tx, ty), (back[0] + px * head, back[1] + py * head)))
        segs.append(((tx, ty), (back[0] - px * head, back[1] - py * head)))
    return segs


def render(segments, discs=(), width=1.1, rings=()):
    """A 32 x 32 cursor: white strokes of `width` with a one-pixel black rim."""
    rows = []
    for y in range(32):
        row = []
        for x in range(32):
            cx, cy = x + 0.5, y + 0.5
            d = min([seg_dist(cx, cy, a, b) - width for a, b in segments] +
                    [math.hypot(cx - ox, cy - oy) - r for (ox, oy), r in discs] +
                    [abs(math.hypot(cx - ox, cy - oy) - r) - width for (ox, oy), r in rings] +
                    [99.0])
            if d <= 0:
                row.append((255, 255, 255, 255))
            elif d <= 1.2:
                row.append((0, 0, 0, 255))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def pointer():
    tip = (1.5, 1.5)
    outline = [(1.5, 1.5), (1.5, 19), (6, 15), (9.5, 22), (12, 21), (8.5, 14), (14, 14)]
    segs = [(outline[i], outline[(i + 1) % len(outline)]) for i in range(len(outline))]
    # Filled: strokes across the arrow's body.
    fill = [(tip, (1.5 + i * 0.5, 19 - i * 0.4)) for i in range(0, 24)]
    return render(segs + fill, width=0.8)


def hand(closed):
    segs = [((10, 16), (10, 26)), ((10, 26), (22, 26)), ((22, 26), (22, 16))]
    fingers = [(12, 16), (15, 16), (18, 16), (21, 16)]
    tops = 12 if closed else 6
    for fx, fy in fingers:
        segs.append(((fx, fy), (fx, tops)))
    if not closed:
        segs.append(((10, 18), (6, 13)))  # the thumb
    body = [((x, 16), (x, 26)) for x in range(10, 23)]
    return render(segs + body, width=1.2)


def magnifier():
    rect = [((3, 3), (14, 3)), ((14, 3), (14, 11)), ((14, 11), (3, 11)), ((3, 11), (3, 3))]
    return render(rect + [((19, 19), (28, 28))], rings=[((14, 14), 6.0)], width=1.0)


CURSORS = {
    "IDC_OBJSELECT": (pointer(), (1, 1)),
    "IDC_OBJMOVE": (render(arrow((16, 3), (16, 29)) + arrow((3, 16), (29, 16))), (16, 16)),
    "IDC_OBJMED1": (render(arrow((16, 3), (16, 29))), (16, 16)),
    "IDC_OBJMED2": (render(arrow((3, 16), (29, 16))), (16, 16)),
    "IDC_OBJXIE1": (render(arrow((6, 26), (26, 6))), (16, 16)),
    "IDC_OBJXIE2": (render(arrow((6, 6), (26, 26))), (16, 16)),
    "IDC_ZOOM_WINDOW_CUR": (magnifier(), (14, 14)),
    "IDC_PAN_VIEW0": (hand(False), (16, 18)),
    "IDC_PAN_VIEW1": (hand(True), (16, 20)),
}


def main():
    cursors = os.path.join(ROOT, "cursors")
    os.makedirs(cursors, exist_ok=True)
    with open(os.path.join(cursors, "hotspots.txt"), "w") as spots:
        for name, (pixels, (hx, hy)) in sorted(CURSORS.items()):
            write_png(os.path.join(cursors, name + ".png"), 32, 32, pixels)
            spots.write("%s %d %d\n" % (name, hx, hy))
    os.makedirs(os.path.join(ROOT, "bitmaps"), exist_ok=True)
    for layer, (bitmap, icon) in enumerate(LAYER_IMAGES):
        colour = LAYER_COLOURS[layer]
        write_png(os.path.join(ROOT, "bitmaps", "%d.png" % bitmap), 16, 16, swatch(colour, 16, 2))
        write_png(os.path.join(ROOT, "icons", "%d.png" % icon), 20, 20, swatch(colour, 20, 2))
    # The keep-ratio button: a closed chain link (116, ratio kept), an open one (117).
    for icon, gap in ((116, 0.0), (117, 3.0)):
        segs = [((5, 9 - gap), (5, 4)), ((5, 4), (15, 4)), ((15, 4), (15, 9 - gap)),
                ((5, 11 + gap), (5, 16)), ((5, 16), (15, 16)), ((15, 16), (15, 11 + gap)),
                ((10, 7), (10, 13))]
        pixels = render(segs, width=0.9)
        write_png(os.path.join(ROOT, "icons", "%d.png" % icon), 20, 20,
                  [row[:20] for row in pixels[:20]])


if __name__ == "__main__":
    main()
