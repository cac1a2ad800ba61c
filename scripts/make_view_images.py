#!/usr/bin/env python3
"""Writes the drawing view's pictures into resources/ (run by hand, the output
is committed):

* cursors/<NAME>.png and cursors/hotspots.txt: the cursors of the select,
  pan and zoom tools, white shapes with a black rim, 32 x 32;
* bitmaps/atlas.png with its index atlas.txt: the layer menu's colour
  swatches;
* the layer swatches of the layer buttons, which scripts/make_icons.py packs
  into the icon atlas (this script runs it).

Plain Python only (zlib): every picture is drawn from segments and discs.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from image_atlas import write_atlas, write_png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")

# The preset colours of layers 0..15 as COLORREF (0x00BBGGRR).
LAYER_COLOURS = [
    0x000000, 0xFF0000, 0x0000FF, 0x00FF00, 0x8000FF, 0x00FFFF, 0x004C00, 0x00004C,
    0x004C4C, 0x5368A6, 0x989898, 0x804080, 0xFFBF80, 0x2900A6, 0x809FFF, 0x6853A6,
]
# Layer -> (menu bitmap, drawing-layer button icon, colour-bar button icon),
# in layer order.
LAYER_IMAGES = [
    (230, 239, 149), (231, 240, 150), (232, 241, 151), (233, 242, 152), (234, 243, 153),
    (236, 244, 154), (237, 245, 155), (238, 246, 156), (235, 247, 157), (271, 262, 32909),
    (272, 263, 32910), (274, 264, 32911), (275, 265, 32912), (276, 266, 32916),
    (277, 267, 32913), (278, 268, 32915),
]
FRAME = (40, 40, 40, 255)


def swatch(colour, size, border, frame=False):
    """A square of the colour `border` pixels in from the edge, with a dark
    one-pixel frame when asked (the colour bar's buttons)."""
    r, g, b = colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            inside = border <= x < size - border and border <= y < size - border
            edge = inside and frame and (x in (border, size - border - 1) or
                                         y in (border, size - border - 1))
            row.append(FRAME if edge else (r, g, b, 255) if inside else (0, 0, 0, 0))
        rows.append(row)
    return rows


def layer_icons():
    """The layer buttons' swatches by icon id: the drawing bar's layer
    button and the colour bar's sixteen buttons."""
    icons = {}
    for layer, (_, button, bar) in enumerate(LAYER_IMAGES):
        icons[button] = swatch(LAYER_COLOURS[layer], 20, 2)
        icons[bar] = swatch(LAYER_COLOURS[layer], 20, 2, frame=True)
    return icons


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
    spots_file = os.path.join(cursors, "hotspots.txt")
    # The hot spots of cursors drawn elsewhere stay as they are.
    others = []
    if os.path.exists(spots_file):
        with open(spots_file) as spots:
            others = [line for line in spots if line.split()[:1] and line.split()[0] not in CURSORS]
    with open(spots_file, "w") as spots:
        for name, (pixels, (hx, hy)) in sorted(CURSORS.items()):
            write_png(os.path.join(cursors, name + ".png"), 32, 32, pixels)
            spots.write("%s %d %d\n" % (name, hx, hy))
        spots.writelines(others)
    bitmaps = {bitmap: swatch(LAYER_COLOURS[layer], 16, 2)
               for layer, (bitmap, _, _) in enumerate(LAYER_IMAGES)}
    write_atlas(os.path.join(ROOT, "bitmaps"), bitmaps,
                "the layer menu's swatches by id, written by scripts/make_view_images.py")
    import make_icons
    make_icons.main([])


if __name__ == "__main__":
    main()
