#!/usr/bin/python3
"""Writes palettes.txt: the two built-in 256-entry palettes, the system
palette first, then the CAD colour-index palette, one "index r g b a" line
per entry. The hue rows take their fractions from colorsys's HSV conversion
and their channel values from the level table below.

Run it once by hand when the rules change; the tests read the table only.
"""
import colorsys
import os

FIRST = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
         (0, 128, 128), (192, 192, 192), (192, 220, 192), (166, 202, 240)]
LAST = [(255, 251, 240), (160, 160, 164), (128, 128, 128), (255, 0, 0), (0, 255, 0),
        (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
LEVEL = [  # channel value by fraction of the level
    {1: 255, 0.875: 223, 0.75: 191, 0.625: 159, 0.5: 127, 0.25: 63, 0: 0},
    {1: 221, 0.875: 193, 0.75: 165, 0.625: 138, 0.5: 110, 0.25: 55, 0: 0},
    {1: 184, 0.875: 161, 0.75: 138, 0.625: 115, 0.5: 92, 0.25: 46, 0: 0},
    {1: 149, 0.875: 131, 0.75: 112, 0.625: 93, 0.5: 74, 0.25: 37, 0: 0},
    {1: 114, 0.875: 100, 0.75: 86, 0.625: 71, 0.5: 57, 0.25: 28, 0: 0},
]


def system_palette():
    levels = [0, 51, 102, 153, 204, 255]
    cube = [(levels[i], levels[j], levels[k]) for i in range(6) for j in range(6) for k in range(6)]
    grey = [(255 * k // 19,) * 3 for k in range(20)]
    return FIRST + cube + grey + LAST


def color_index_palette():
    p = [(0, 0, 0), (255, 0, 0), (255, 255, 0), (0, 255, 0), (0, 255, 255), (0, 0, 255),
         (255, 0, 255), (0, 0, 0), (128, 128, 128), (220, 220, 220)]
    for h in range(24):
        for level in range(5):
            for saturation in (1.0, 0.5):
                fractions = colorsys.hsv_to_rgb(h * 15 / 360, saturation, 1.0)
                p.append(tuple(LEVEL[level][round(f * 8) / 8] for f in fractions))
    return p + [(g, g, g) for g in (84, 118, 152, 186, 220, 255)]


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "palettes.txt")
    with open(out, "w", encoding="ascii") as f:
        f.write("# index r g b a: system palette, then the colour-index palette\n")
        for palette in (system_palette(), color_index_palette()):
            assert len(palette) == 256
            for i, (r, g, b) in enumerate(palette):
                f.write(f"{i} {r} {g} {b} 255\n")


if __name__ == "__main__":
    main()
