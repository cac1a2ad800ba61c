#!/usr/bin/env python3
"""Draws the light-guide-plate dialog's dot-mode icons, 16 x 16, one dark
shape on a clear ground per dot mode, which scripts/make_icons.py packs into
the icon atlas (running this script runs it):

215 square outline, 220 disc, 216-219 triangles pointing up, down, right and
left, 221-224 half discs with the flat side at the bottom, top, right and
left.

Plain Python only: each pixel is the share of 4 x 4 samples inside the shape.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

SIZE = 16
INK = (24, 40, 120)


def in_triangle(x, y, a, b, c):
    def side(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
    d1, d2, d3 = side(a, b, (x, y)), side(b, c, (x, y)), side(c, a, (x, y))
    return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))


def square_outline(x, y):
    outer = 2 <= x <= 14 and 2 <= y <= 14
    inner = 4 <= x <= 12 and 4 <= y <= 12
    return outer and not inner


def disc(x, y):
    return (x - 8) ** 2 + (y - 8) ** 2 <= 6.5 ** 2


def half(flat):
    # The half disc of radius 7 standing on its flat side, which lies on the
    # icon's edge named by `flat`.
    def inside(x, y):
        cx, cy = {"bottom": (8, 12.5), "top": (8, 3.5), "right": (12.5, 8), "left": (3.5, 8)}[flat]
        if (x - cx) ** 2 + (y - cy) ** 2 > 7 ** 2:
            return False
        return {"bottom": y <= cy, "top": y >= cy, "right": x <= cx, "left": x >= cx}[flat]
    return inside


SHAPES = {
    215: square_outline,
    220: disc,
    216: lambda x, y: in_triangle(x, y, (8, 2), (14.5, 14), (1.5, 14)),
    217: lambda x, y: in_triangle(x, y, (8, 14), (1.5, 2), (14.5, 2)),
    218: lambda x, y: in_triangle(x, y, (14, 8), (2, 1.5), (2, 14.5)),
    219: lambda x, y: in_triangle(x, y, (2, 8), (14, 1.5), (14, 14.5)),
    221: half("bottom"),
    222: half("top"),
    223: half("right"),
    224: half("left"),
}


def render(inside):
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            hits = sum(inside(px + (i + 0.5) / 4, py + (j + 0.5) / 4)
                       for i in range(4) for j in range(4))
            row.append(INK + (round(255 * hits / 16),))
        rows.append(row)
    return rows


def dot_mode_icons():
    return {icon: render(inside) for icon, inside in SHAPES.items()}


def main():
    import make_icons
    make_icons.main([])


if __name__ == "__main__":
    main()
