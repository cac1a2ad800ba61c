#!/usr/bin/python3
"""Regenerates hatch_pattern_table.txt beside this script.

An independent reference for the hatch pattern engine: standard hatch
patterns (ezdxf's metric pattern library) laid over a square and a ring by
ezdxf's own hatching, written as the solid pieces each pattern line cuts from
the shapes. The engine draws its lines unbroken between the crossings (the
dashes only fix where a laid-out line ends), so the pieces are what it must
find. The tests read the table; only regenerating it needs Python
(apt-get install python3-ezdxf). Run: python3 make_hatch_pattern_table.py

The engine's own rules the table follows:
- a family's origin is taken from the left-bottom corner of the shapes' box;
- a family whose dashes add up to a length of 0 (dots only) lays no lines;
- families are given as "angle, x0, y0, dx, dy, dashes": dx along the line,
  dy across it, where ezdxf keeps the step turned into the drawing.
"""
import math
import os

from ezdxf.math import Vec2
from ezdxf.render import hatching
from ezdxf.tools import pattern as pattern_library

HERE = os.path.dirname(os.path.abspath(__file__))

PATTERNS = ["ANSI31", "ANSI32", "ANSI37", "BRICK", "NET", "HONEY", "TRIANG",
            "ESCHER", "DOTS", "STARS", "EARTH", "SACNCR", "CLAY", "BOX", "SWAMP"]
# (scale, pattern angle in degrees)
SETTINGS = [(1.0, 0.0), (1.5, 30.0), (2.0, 75.0)]


def polygon(n, radius, cx, cy, turn_degrees):
    return [
        Vec2(cx + radius * math.cos(math.radians(turn_degrees) + 2 * math.pi * i / n),
             cy + radius * math.sin(math.radians(turn_degrees) + 2 * math.pi * i / n))
        for i in range(n)
    ]


# Shapes turned by odd angles, so that no side runs along a pattern line and
# no pattern line meets a vertex where the outline crosses it.
SHAPES = {
    "square": [polygon(4, 28.0, 20.0, 20.0, 52.0)],
    "ring": [polygon(40, 20.0, 3.0, -4.0, 3.3), polygon(17, 9.0, 4.7, -4.9, 11.0)],
}


def line_frame_step(angle, offset):
    """The step between lines seen from the line: along it, across it."""
    a = math.radians(angle)
    return (offset[0] * math.cos(a) + offset[1] * math.sin(a),
            -offset[0] * math.sin(a) + offset[1] * math.cos(a))


def fmt(v):
    return repr(float(v))


def definition(family):
    angle, base, offset, dashes = family
    dx, dy = line_frame_step(angle, offset)
    return ", ".join(fmt(v) for v in [angle, base[0], base[1], dx, dy] + list(dashes))


def pieces(families, loops, scale, turn):
    """ezdxf's pieces of every family the engine lays."""
    corner = Vec2(min(p.x for loop in loops for p in loop),
                  min(p.y for loop in loops for p in loop))
    out = []
    for angle, base, offset, dashes in families:
        if dashes and sum(abs(d) for d in dashes) == 0.0:
            continue  # dots only: no lines
        base_line = hatching.HatchBaseLine(
            corner + Vec2(base).rotate_deg(turn) * scale,
            Vec2.from_deg_angle(angle + turn),
            Vec2(offset).rotate_deg(turn) * scale,
        )
        for line in hatching.hatch_polygons(base_line, loops):
            if (line.end - line.start).magnitude > 1e-9:
                out.append((line.start, line.end))
    return out


def main():
    library = pattern_library.load()
    lines = [
        "# Written by make_hatch_pattern_table.py from ezdxf's hatching; do not edit.",
        "# shape <name> <loops>, then loop <n> x y ... per loop;",
        "# case <pattern> <shape> <scale> <angle in degrees>, def <line> per family,",
        "# pieces <n>, then x0 y0 x1 y1 per piece.",
    ]
    for name, loops in SHAPES.items():
        lines.append(f"shape {name} {len(loops)}")
        for loop in loops:
            lines.append(f"loop {len(loop)} " + " ".join(f"{fmt(p.x)} {fmt(p.y)}" for p in loop))
    for name in PATTERNS:
        families = library[name]
        for shape, loops in SHAPES.items():
            for scale, turn in SETTINGS:
                lines.append(f"case {name} {shape} {fmt(scale)} {fmt(turn)}")
                lines.extend("def " + definition(f) for f in families)
                found = pieces(families, loops, scale, turn)
                lines.append(f"pieces {len(found)}")
                lines.extend(f"{fmt(a.x)} {fmt(a.y)} {fmt(b.x)} {fmt(b.y)}" for a, b in found)
    with open(os.path.join(HERE, "hatch_pattern_table.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
