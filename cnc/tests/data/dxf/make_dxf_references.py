#!/usr/bin/python3
"""Regenerates the DXF fixtures and reference tables beside this script.

ezdxf (Debian's python3-ezdxf 0.18, in the system Python) is the
independent reference: it writes the fixture drawings, flattens every curve
they show (block references through its virtual_entities, multiple inserts
through multi_insert) and counts the entities of every DXF file that Debian's
librecad-data and openscad-testing-data ship. The tests read the tables;
only regenerating them needs Python:

    apt-get install python3-ezdxf librecad-data openscad-testing-data
    /usr/bin/python3 make_dxf_references.py

Tables:
  fixtures/*.dxf  the drawings;
  flattening.txt  per fixture file, each shape the import should make: kind
                  (polyline, point, or through for a spline of fit points
                  only, which must pass through its fit points), the colour
                  the import gives it (COLORREF 0x00BBGGRR) and its points;
                  and each text (text, mtext) with its colour, insertion
                  point, base line and up vectors of text height, and
                  whether it runs backwards;
  library_counts.txt  per library file, the entities by type.
"""
import glob
import math
import os
import sys

import ezdxf
from ezdxf import colors
from ezdxf.math import Vec3
import ezdxf.path

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
FLATTEN = 0.0005  # largest distance of a chord from its curve

# The DXF palette as the program reads it (channel values of the rule times
# 255, truncated), for the colour each shape should get.
def aci_rgb(i):
    named = {0: (0, 0, 0), 1: (1, 0, 0), 2: (1, 1, 0), 3: (0, 1, 0), 4: (0, 1, 1),
             5: (0, 0, 1), 6: (1, 0, 1), 7: (1, 1, 1), 8: (0.5, 0.5, 0.5), 9: (0.75, 0.75, 0.75)}
    if i in named:
        rgb = named[i]
    elif 10 <= i <= 249:
        k = i - 10
        h, v, s = k // 10, (k % 10) // 2, k % 2
        value = [1.0, 0.65, 0.5, 0.3, 0.15][v]
        sat = 1.0 if s == 0 else 0.5
        import colorsys
        rgb = colorsys.hsv_to_rgb(h * 15 / 360, sat, value)
    else:
        g = 0.33 + 0.134 * (i - 250)
        rgb = (g, g, g)
    r, g_, b = (int(c * 255 + 1e-9) for c in rgb)
    return r | (g_ << 8) | (b << 16)


def colour_of(e, doc):
    """The COLORREF the import gives an entity: its true colour, else its
    colour number with BYBLOCK as white and BYLAYER as its layer's."""
    if e.dxf.hasattr("true_color"):
        r, g, b = colors.int2rgb(e.dxf.true_color)
        return r | (g << 8) | (b << 16)
    c = e.dxf.color
    if c == 0:
        c = 7
    elif c == 256:
        layer = doc.layers.get(e.dxf.layer) if e.dxf.layer in doc.layers else None
        c = abs(layer.dxf.color) if layer is not None else 7
        if c in (0, 256):
            c = 7
    if not 1 <= c <= 255:
        c = 7
    return aci_rgb(c)


def shapes(e, doc, place=None):
    """What the import makes of one entity: (kind, colour, points). A block
    reference places its block's entities by the chain of its own and the
    enclosing references' matrices (ezdxf's virtual_entities re-expresses a
    nested reference by new insert values, which cannot carry a turn after
    an uneven scale)."""
    t = e.dxftype()
    if t == "INSERT":
        cells = list(e.multi_insert()) if e.mcount > 1 else [e]
        for cell in cells:
            m = cell.matrix44() if place is None else cell.matrix44() @ place
            for b in doc.blocks[e.dxf.name]:
                yield from shapes(b, doc, m)
        return
    colour = colour_of(e, doc)
    pts = None
    kind = "polyline"
    if t == "POINT":
        if place is None:  # points inside blocks make nothing
            kind, pts = "point", [e.dxf.location]
    elif t == "SPLINE":
        if e.control_point_count():
            pts = list(e.flattening(FLATTEN))
        elif e.fit_point_count():
            kind, pts = "through", list(e.fit_points)
    elif t == "POLYLINE" and e.is_poly_face_mesh:
        pts = [v.dxf.location for v in e.vertices if v.dxf.flags & 0x40]
    elif t in ("LINE", "ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "POLYLINE"):
        pts = list(ezdxf.path.make_path(e).flattening(FLATTEN))
    if pts is not None:
        if place is not None:
            pts = list(place.transform_vertices(pts))
        yield kind, colour, pts


def placed_texts(e, doc, place=None):
    """Texts as the import should place their glyphs: (kind, colour, the
    insertion point, the direction of the base line, the height and whether
    the text runs backwards), through the chain of block matrices."""
    t = e.dxftype()
    if t == "INSERT":
        m = e.matrix44() if place is None else e.matrix44() @ place
        for b in doc.blocks[e.dxf.name]:
            yield from placed_texts(b, doc, m)
        return
    if t not in ("TEXT", "MTEXT"):
        return
    m = place if place is not None else ezdxf.math.Matrix44()
    origin = e.dxf.insert
    turn = math.radians(e.dxf.get("rotation", 0.0))
    height = e.dxf.height if t == "TEXT" else e.dxf.char_height
    along = Vec3(math.cos(turn), math.sin(turn)) * height
    up = Vec3(-math.sin(turn), math.cos(turn)) * height
    o = m.transform(origin)
    x = m.transform(origin + along) - o
    y = m.transform(origin + up) - o
    backwards = t == "TEXT" and bool(e.dxf.get("text_generation_flag", 0) & 2)
    yield t.lower(), colour_of(e, doc), (o.x, o.y, x.x, x.y, y.x, y.y, int(backwards))


def write_flattening(out, name, doc):
    for e in doc.modelspace():
        for kind, colour, pts in shapes(e, doc):
            flat = " ".join("%r %r" % (p.x, p.y) for p in (Vec3(q) for q in pts))
            out.write("%s %s 0x%06X %d %s\n" % (name, kind, colour, len(pts), flat))
        for kind, colour, values in placed_texts(e, doc):
            out.write("%s %s 0x%06X %s\n" % (name, kind, colour, " ".join(repr(v) for v in values)))


# ---- the fixture drawings ---------------------------------------------------

def splines():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    cubic = [(0, 0), (10, 20), (30, 25), (40, 0), (60, -10), (70, 10)]
    msp.add_open_spline(cubic, degree=3, dxfattribs={"color": 1})
    s = msp.add_spline(dxfattribs={"color": 2})
    s.set_uniform(cubic, degree=3)  # unclamped: not through its ends
    s = msp.add_spline(dxfattribs={"color": 3})
    s.set_closed([(100, 0, 0), (120, 0, 0), (120, 20, 0), (100, 20, 0)], degree=3)
    s = msp.add_spline(dxfattribs={"color": 4})
    s.set_open_rational([(0, 50), (0, 80), (30, 80)], [1, math.sqrt(0.5), 1], degree=2)
    s = msp.add_spline(dxfattribs={"color": 5})
    s.set_closed_rational([(150, 0, 0), (170, 0, 0), (170, 20, 0), (150, 20, 0)], [1, 3, 1, 0.5], degree=2)
    s = msp.add_spline(dxfattribs={"color": 6})
    s.set_uniform_rational(cubic, [1, 2, 0.5, 1, 3, 1], degree=2)
    # Without knots: four control points sample as one cubic piece, which
    # is the clamped uniform cubic ezdxf makes of them.
    s = msp.add_spline(dxfattribs={"color": 30})
    s.dxf.degree = 3
    s.control_points = [(0, 100), (10, 130), (30, 130), (40, 100)]
    s.knots = []
    msp.add_spline([(0, 150), (20, 170), (40, 150), (60, 170)], dxfattribs={"color": 40})
    return doc


def inserts():
    doc = ezdxf.new("R2004")  # true colours
    doc.layers.add("RED", color=1)
    doc.layers.add("OFF", color=5).off()  # switched off: its colour still counts
    inner = doc.blocks.new("INNER", base_point=(2, 1))
    inner.add_line((2, 1), (6, 1), dxfattribs={"color": 0})  # by block
    inner.add_arc((4, 3), 2, 0, 90, dxfattribs={"layer": "RED"})
    inner.add_lwpolyline([(2, 1), (3, 2), (2, 3)], dxfattribs={"layer": "OFF"})
    inner.add_point((9, 9))
    outer = doc.blocks.new("OUTER", base_point=(-5, 0))
    outer.add_circle((0, 0), 3, dxfattribs={"true_color": 0x123456})
    outer.add_blockref("INNER", (10, 0), dxfattribs={"xscale": -1, "yscale": 2, "rotation": 30})
    outer.add_blockref("INNER", (0, 10), dxfattribs={"xscale": 1, "yscale": -0.5, "rotation": -45})
    top = doc.blocks.new("TOP")
    top.add_blockref("OUTER", (5, 5), dxfattribs={"rotation": 90, "xscale": 2, "yscale": 2})
    msp = doc.modelspace()
    msp.add_blockref("TOP", (100, 0), dxfattribs={"xscale": -1.5, "yscale": 1, "rotation": 15})
    msp.add_blockref("INNER", (0, -50), dxfattribs={"color": 3})
    grid = msp.add_blockref("INNER", (200, 0), dxfattribs={"rotation": 20})
    grid.grid(size=(3, 2), spacing=(15, 25))  # three rows, two columns
    msp.add_point((1, 2), dxfattribs={"layer": "RED"})
    return doc


def ellipses():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_ellipse((0, 0), major_axis=(20, 0), ratio=0.5)
    msp.add_ellipse((50, 0), major_axis=(20, 10), ratio=0.3, start_param=0.5, end_param=2.5)
    msp.add_ellipse((100, 0), major_axis=(0, 15), ratio=0.6, start_param=4.0, end_param=1.0)
    e = msp.add_ellipse((150, 0), major_axis=(20, 0), ratio=0.4, start_param=0.3, end_param=2.0)
    e.dxf.extrusion = (0, 0, -1)
    msp.add_arc((0, 60), 10, 0, 360)  # a whole turn
    msp.add_arc((30, 60), 10, 200, 20)
    return doc


def extrusion():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    below = {"extrusion": (0, 0, -1)}
    msp.add_circle((10, 5), 4, dxfattribs=below)
    msp.add_arc((30, 5), 4, 10, 120, dxfattribs=below)
    msp.add_lwpolyline([(40, 0, 0.5), (50, 0, 0), (50, 10, 0)], format="xyb", dxfattribs=below)
    blk = doc.blocks.new("B")
    blk.add_line((0, 0), (5, 2))
    msp.add_blockref("B", (60, 5), dxfattribs={"extrusion": (0, 0, -1), "rotation": 30})
    msp.add_lwpolyline([(0, 20), (10, 20), (10, 30)], dxfattribs={"color": 2})
    return doc


def r12_polylines():
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    p = msp.add_polyline2d([(0, 0), (10, 0), (10, 10), (0, 10)], close=True)
    p.vertices[1].dxf.bulge = 0.5
    msp.add_polyline2d([(20, 0), (30, 5), (40, 0)], dxfattribs={"color": 1})
    msp.add_polyline3d([(50, 0, 0), (60, 5, 3), (70, 0, 6)])
    face = msp.add_polyface()
    face.append_face([(80, 0, 0), (90, 0, 0), (90, 10, 0), (80, 10, 0)])
    face.append_face([(90, 0, 0), (100, 0, 0), (100, 10, 0), (90, 10, 0)])
    face.optimize()
    msp.add_line((0, 50), (10, 60), dxfattribs={"color": 256})
    return doc


def texts():
    doc = ezdxf.new("R2000")
    doc.styles.new("NARROW", dxfattribs={"font": "txt", "width": 1.0})
    msp = doc.modelspace()
    msp.add_text("HH", height=5, rotation=30,
                 dxfattribs={"insert": (10, 20), "color": 1, "style": "NARROW"})
    msp.add_text("HH", height=4, dxfattribs={"insert": (60, 0), "color": 2,
                                              "text_generation_flag": 2})
    msp.add_mtext("HH\\PHH", dxfattribs={"insert": (100, 0), "char_height": 3,
                                         "color": 3})
    blk = doc.blocks.new("T", base_point=(1, 0))
    blk.add_text("HH", height=2, dxfattribs={"insert": (1, 1), "color": 4})
    msp.add_blockref("T", (0, 60), dxfattribs={"xscale": 3, "yscale": 3, "rotation": 45})
    mirrored = doc.blocks.new("T2", base_point=(1, 0))
    mirrored.add_text("HH", height=2, dxfattribs={"insert": (1, 1), "color": 5})
    msp.add_blockref("T2", (60, 60), dxfattribs={"xscale": 2, "yscale": -2})
    return doc


FIXTURE_DOCS = [
    ("splines.dxf", splines),
    ("inserts.dxf", inserts),
    ("ellipses.dxf", ellipses),
    ("extrusion.dxf", extrusion),
    ("r12_polylines.dxf", r12_polylines),
    ("texts.dxf", texts),
]


# ---- the library files ------------------------------------------------------

LIBRARY_ROOTS = ["/usr/share/librecad", "/usr/share/openscad/testdata"]
COUNTED = ["POINT", "LINE", "CIRCLE", "ARC", "ELLIPSE", "SPLINE", "INSERT", "TEXT", "MTEXT",
           "POLYLINE", "LWPOLYLINE"]


def makes_something(e):
    """Whether the reader makes an object of the entity (it skips what has
    nothing to make one of)."""
    t = e.dxftype()
    if t == "SPLINE":
        return e.control_point_count() > 0 or e.fit_point_count() > 0
    if t == "LWPOLYLINE":
        return len(e) > 0
    if t == "POLYLINE":
        return any(not (v.dxf.flags & 0x80) or (v.dxf.flags & 0x40) for v in e.vertices)
    if t == "INSERT":
        return bool(e.dxf.name)
    return True


def library_files():
    files = []
    for root in LIBRARY_ROOTS:
        files += glob.glob(os.path.join(root, "**", "*.dxf"), recursive=True)
        files += glob.glob(os.path.join(root, "**", "*.DXF"), recursive=True)
    return sorted(set(files))


def count_entities(path):
    try:
        doc = ezdxf.readfile(path)
    except ezdxf.DXFError:
        # A handful of files have a stray ENDSEC in their header or decimal
        # commas: ezdxf's recovering loader reads them.
        from ezdxf import recover
        doc, _ = recover.readfile(path)
    counts = {}
    for block in doc.blocks:
        for e in block:
            t = e.dxftype()
            if t in COUNTED and makes_something(e):
                counts[t] = counts.get(t, 0) + 1
    return counts


def main():
    if not sys.executable.startswith("/usr/bin/"):
        sys.exit("run with the system Python (/usr/bin/python3), which has Debian's ezdxf")
    os.makedirs(FIXTURES, exist_ok=True)
    with open(os.path.join(HERE, "flattening.txt"), "w") as out:
        out.write("# file kind colour count x y ... (from ezdxf %s)\n" % ezdxf.__version__)
        for name, make in FIXTURE_DOCS:
            doc = make()
            path = os.path.join(FIXTURES, name)
            doc.saveas(path)
            write_flattening(out, name, ezdxf.readfile(path))
    with open(os.path.join(HERE, "library_counts.txt"), "w") as out:
        out.write("# file type=count ... (from ezdxf %s)\n" % ezdxf.__version__)
        for path in library_files():
            counts = count_entities(path)
            out.write(path + "".join(" %s=%d" % (t, counts[t]) for t in COUNTED if t in counts) + "\n")


if __name__ == "__main__":
    main()
