"""PNG writing and the picture atlas of a resource folder.

An atlas is one picture holding every picture of a folder side by side
(atlas.png) and its index (atlas.txt, one "id x y width height" line per
picture), so that the program reads one file instead of one per picture.

Plain Python only (zlib).
"""

import os
import struct
import zlib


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


def pack(pictures, max_width=256, gap=1):
    """Shelf packing in id order: {id: rows} -> (width, height, {id: (x, y, w, h)})."""
    places, x, y, shelf, width = {}, 0, 0, 0, 0
    for pid in sorted(pictures):
        rows = pictures[pid]
        h, w = len(rows), len(rows[0])
        if x > 0 and x + w > max_width:
            x, y, shelf = 0, y + shelf + gap, 0
        places[pid] = (x, y, w, h)
        x += w + gap
        shelf = max(shelf, h)
        width = max(width, x - gap)
    return width, y + shelf, places


def write_atlas(folder, pictures, note):
    """Writes folder/atlas.png and folder/atlas.txt from {id: rows of RGBA}."""
    width, height, places = pack(pictures)
    canvas = [[(0, 0, 0, 0)] * width for _ in range(height)]
    for pid, (x, y, w, h) in places.items():
        for r, row in enumerate(pictures[pid]):
            canvas[y + r][x:x + w] = row
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "atlas.png"), width, height, canvas)
    with open(os.path.join(folder, "atlas.txt"), "w") as index:
        index.write("# %s\n# id x y width height\n" % note)
        for pid in sorted(places):
            index.write("%d %d %d %d %d\n" % ((pid,) + places[pid]))
