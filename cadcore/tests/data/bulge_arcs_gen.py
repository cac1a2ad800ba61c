#!/usr/bin/python3
"""Writes bulge_arcs.txt: reference centres, radii and angles of bulge arcs,
computed with ezdxf's bulge helpers (Debian package python3-ezdxf).

Run it once by hand when the cases change; the tests read the table only.
Each line: x0 y0 x1 y1 bulge cx cy radius start_angle end_angle, where the
arc runs counter-clockwise from start_angle to end_angle (radians).
"""
import math
import os

from ezdxf.math import bulge_to_arc

CHORDS = [
    ((0.0, 0.0), (10.0, 0.0)),
    ((10.0, 0.0), (0.0, 0.0)),
    ((1.5, -2.0), (1.5, 6.0)),
    ((-3.0, 4.0), (5.0, -2.0)),
    ((100.0, 100.0), (100.25, 100.1)),
]
BULGES = [1.0, -1.0, 0.5, -0.5, 0.1, -0.1, 2.0, -2.0, 0.001, -0.001, math.tan(math.pi / 8)]


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bulge_arcs.txt")
    with open(out, "w", encoding="ascii") as f:
        f.write("# x0 y0 x1 y1 bulge cx cy radius start_angle end_angle (ezdxf bulge_to_arc)\n")
        for (p0, p1) in CHORDS:
            for b in BULGES:
                centre, start, end, radius = bulge_to_arc(p0, p1, b)
                values = [*p0, *p1, b, centre.x, centre.y, radius, start, end]
                f.write(" ".join(repr(float(v)) for v in values) + "\n")


if __name__ == "__main__":
    main()
