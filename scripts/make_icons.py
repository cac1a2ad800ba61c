#!/usr/bin/env python3
"""Writes the program's icon atlas, resources/icons/atlas.png with its index
atlas.txt (run by hand, the output is committed).

The atlas holds every icon the program shows by id: the tool-bar icons drawn
here, 24 x 24 in one set (same stroke, same palette: dark ink for tools and
things, blue for the drawing, red for what the command does to it), and the
pictures the other generators draw (layer swatches, dot modes, the stored
job).

    python3 scripts/make_icons.py [--sheet PATH]

--sheet also writes a contact sheet of the tool-bar icons, each at its size
on a light and a dark ground and three times enlarged, for a person to look
them over together.

Plain Python only.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from icon_canvas import Canvas, arc_points, bezier  # noqa: E402
from image_atlas import write_atlas, write_png  # noqa: E402
import make_lightguide_icons  # noqa: E402
import make_machine_images  # noqa: E402
import make_view_images  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")

INK = (46, 56, 74)
BLUE = (32, 104, 206)
LIGHT = (206, 225, 248)
RED = (214, 52, 40)
PAPER = (255, 255, 255)
GREY = (140, 148, 160)
TABLE = (228, 232, 238)
AMBER = (240, 176, 48)
GREEN = (46, 150, 76)

W = 1.5  # the set's stroke

ICONS = {}


def icon(*ids, size=24):
    def register(draw):
        for i in ids:
            ICONS[i] = (draw, size)
        return draw
    return register


# -- pieces several icons share ----------------------------------------------

def sheet(c, x0=5.5, y0=2.5, x1=18.5, y1=21.5, fold=5):
    outline = [(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)]
    c.shape(outline, PAPER, INK, 1.2)
    c.stroke([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], INK, 1.2)


def magnifier(c, cx=10, cy=10, r=6.0, lens=LIGHT):
    c.disc((cx, cy), r, lens)
    c.ring((cx, cy), r, INK, 1.8)
    d = r / math.sqrt(2)
    c.stroke([(cx + d + 0.8, cy + d + 0.8), (21, 21)], INK, 3.2)


def corners(c, x0, y0, x1, y1, colour=INK, arm=4.0, width=W):
    for (x, y, sx, sy) in ((x0, y0, 1, 1), (x1, y0, -1, 1), (x1, y1, -1, -1), (x0, y1, 1, -1)):
        c.stroke([(x, y + sy * arm), (x, y), (x + sx * arm, y)], colour, width)


def table(c, x0=2.5, y0=3.5, x1=21.5, y1=20.5):
    c.rect(x0, y0, x1, y1, GREY, 1.0, fill=TABLE)


def gear(c, centre, outer, inner, teeth, colour, hole=None):
    cx, cy = centre
    points = []
    for i in range(teeth * 4):
        a = 2 * math.pi * (i + 0.5) / (teeth * 4)
        r = outer if (i % 4) in (0, 1) else inner
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    c.fill(points, colour)
    c.disc(centre, hole if hole is not None else inner * 0.42, PAPER)


def curved_arrow(c, centre, radius, start, end, colour, width=2.0, head=5.0):
    """An arc turning from `start` to `end` degrees with a head at its end,
    along the arc's tangent there."""
    turn = 1 if end > start else -1
    back = math.degrees(head * 0.8 / radius)
    c.stroke(arc_points(centre, radius, start, end - turn * back), colour, width)
    a = math.radians(end)
    tip = (centre[0] + radius * math.cos(a), centre[1] - radius * math.sin(a))
    # Counter-clockwise on screen moves along (-sin, -cos).
    direction = (-math.sin(a) * turn, -math.cos(a) * turn)
    c.arrow_head(tip, direction, colour, head, head * 0.7)


# -- the Main bar --------------------------------------------------------------

@icon(57600)
def new_drawing(c):
    sheet(c)
    c.stroke([(16.5, 13), (16.5, 22)], BLUE, 2.2)
    c.stroke([(12, 17.5), (21, 17.5)], BLUE, 2.2)


@icon(57601)
def open_drawing(c):
    back = [(2.5, 5.5), (8.5, 5.5), (10.5, 7.5), (18.5, 7.5), (18.5, 19.5), (2.5, 19.5)]
    c.shape(back, (250, 214, 120), INK, 1.2)
    front = [(5.5, 11.5), (22.5, 11.5), (18.5, 19.5), (2.5, 19.5)]
    c.shape(front, AMBER, INK, 1.2)


@icon(57603)
def save_drawing(c):
    body = [(3.5, 3.5), (17.5, 3.5), (20.5, 6.5), (20.5, 20.5), (3.5, 20.5)]
    c.shape(body, BLUE, INK, 1.2)
    c.box(7, 4, 16, 9.5, PAPER)
    c.box(13, 5, 15, 8.5, INK)
    c.rect(6.5, 12.5, 17.5, 20.5, INK, 1.0, fill=PAPER)
    c.stroke([(8.5, 15.5), (15.5, 15.5)], GREY, 1.0)
    c.stroke([(8.5, 17.5), (15.5, 17.5)], GREY, 1.0)


@icon(57643)
def undo(c):
    pts = arc_points((12, 13), 7.5, -60, 160)
    c.stroke(pts[:-2], BLUE, 2.2)
    (ax, ay), (bx, by) = pts[-3], pts[-1]
    c.arrow_head((bx - 0.5, by + 2.5), (bx - ax, by - ay + 1.5), BLUE, 6, 4.2)


@icon(57644)
def redo(c):
    pts = arc_points((12, 13), 7.5, 240, 20)
    c.stroke(pts[:-2], BLUE, 2.2)
    (ax, ay), (bx, by) = pts[-3], pts[-1]
    c.arrow_head((bx + 0.5, by + 2.5), (bx - ax, by - ay + 1.5), BLUE, 6, 4.2)


@icon(32776)
def graph_all(c):
    # The drawing fills the view: a shape inside four corner marks.
    corners(c, 2.5, 2.5, 21.5, 21.5)
    c.ring((9.5, 10), 4.5, BLUE, W)
    c.shape([(10.5, 18.5), (18.5, 18.5), (18.5, 9.5)], LIGHT, BLUE, W)


@icon(32774)
def range_all(c):
    # The whole work table in view.
    corners(c, 1.5, 1.5, 22.5, 22.5)
    table(c, 5.5, 5.5, 18.5, 18.5)
    for v in (9.5, 14.5):
        c.stroke([(v, 6), (v, 18)], GREY, 1.0)
        c.stroke([(6, v), (18, v)], GREY, 1.0)


@icon(32778)
def zoom_in(c):
    magnifier(c)
    c.stroke([(10, 6.5), (10, 13.5)], RED, 2.0)
    c.stroke([(6.5, 10), (13.5, 10)], RED, 2.0)


@icon(32779)
def zoom_out(c):
    magnifier(c)
    c.stroke([(6.5, 10), (13.5, 10)], RED, 2.0)


@icon(32777)
def zoom_window(c):
    c.dashed([(2.5, 2.5), (15.5, 2.5), (15.5, 12.5), (2.5, 12.5)], RED, 1.2, closed=True)
    magnifier(c, 12, 12, 5.2)


@icon(32816)
def parameters(c):
    gear(c, (12, 12), 10, 7.2, 8, INK, 3.0)
    c.ring((12, 12), 3.0, INK, 1.0)


@icon(32815)
def array_machining(c):
    # The job repeated over the table, the laser on the first copy.
    table(c, 2.5, 7.5, 21.5, 21.5)
    for x in (5, 13):
        for y in (10, 15.5):
            c.rect(x + 0.5, y + 0.5, x + 5.5, y + 4.5, BLUE, 1.2, fill=LIGHT)
    c.stroke([(8, 1), (8, 9)], RED, 1.6)
    c.shape([(5, 1.5), (11, 1.5), (9.5, 4.5), (6.5, 4.5)], INK, INK, 1.0)


@icon(32906)
def count_unit(c):
    # The selected parts count as one piece.
    c.dashed([(2.5, 6.5), (15.5, 6.5), (15.5, 19.5), (2.5, 19.5)], INK, 1.0, closed=True)
    c.ring((7, 11), 2.6, BLUE, 1.3)
    c.rect(8.5, 13.5, 13.5, 17.5, BLUE, 1.3, fill=LIGHT)
    c.disc((18.5, 6.5), 5.2, RED)
    c.stroke([(17.2, 4.8), (19, 3.3), (19, 10)], PAPER, 1.6)


@icon(32903)
def lead_parameters(c):
    lead(c, 6.5, 2.5, 17.5, 12.5)
    gear(c, (18, 18), 5.6, 4.0, 6, INK, 1.7)


@icon(32818)
def device_connection(c):
    # A plug going into the controller's socket.
    c.rect(13.5, 4.5, 21.5, 19.5, INK, 1.2, fill=LIGHT)
    c.box(13, 8.5, 16, 10.5, INK)
    c.box(13, 13.5, 16, 15.5, INK)
    c.shape([(3.5, 7.5), (8.5, 7.5), (8.5, 16.5), (3.5, 16.5)], INK, INK, 1.2)
    c.stroke([(8.5, 9.5), (11.5, 9.5)], INK, 2.0)
    c.stroke([(8.5, 14.5), (11.5, 14.5)], INK, 2.0)
    c.stroke([(3.5, 12), (0.5, 12)], INK, 2.4)
    c.disc((17.5, 17.5), 1.2, GREEN)


# -- the drawing bar -----------------------------------------------------------

@icon(32773)
def select(c):
    outline = [(6, 2.5), (6, 19.5), (10, 15.8), (13, 21.5), (15.6, 20.3), (12.6, 14.5), (18, 14.5)]
    c.shape(outline, PAPER, INK, 1.3)


@icon(32771)
def pan(c):
    fingers = [(7.2, 5.5), (10.2, 3.5), (13.2, 3.5), (16.2, 5.5)]
    parts = [("stroke", [(x, y), (x, 13)], 2.6) for x, y in fingers]
    parts.append(("stroke", [(4.5, 11.5), (7.5, 15.5)], 2.6))  # the thumb
    palm = [(6.2, 11), (17.4, 11), (17.4, 16), (15.5, 20.5), (8.8, 20.5), (6.2, 16)]
    parts.append(("polygon", palm, 0))
    c.outlined(parts, PAPER, INK, 1.1)
    for x, _ in fingers[:3]:
        c.stroke([(x + 1.5, 9.5), (x + 1.5, 12)], INK, 0.8)


@icon(32782)
def line(c):
    c.stroke([(4.5, 19.5), (19.5, 4.5)], BLUE, W)
    c.handle((4.5, 19.5), RED, 4, RED)
    c.handle((19.5, 4.5), RED, 4, RED)


@icon(32795)
def rectangle(c):
    c.rect(3.5, 6.5, 20.5, 17.5, BLUE, W)
    c.handle((3.5, 6.5), RED, 4, RED)
    c.handle((20.5, 17.5), RED, 4, RED)


@icon(32789)
def circle(c):
    c.ring((12, 12), 8.5, BLUE, W)
    c.stroke([(12, 12), (18, 6)], GREY, 1.0)
    c.disc((12, 12), 1.8, RED)


@icon(32791)
def arc_three_points(c):
    c.stroke(arc_points((12, 16), 8.5, 0, 180), BLUE, W)
    for a in (0, 90, 180):
        x, y = 12 + 8.5 * math.cos(math.radians(a)), 16 - 8.5 * math.sin(math.radians(a))
        c.handle((x, y), RED, 4, RED)


@icon(32792)
def arc(c):
    centre = (6, 18)
    c.stroke(arc_points(centre, 13, 0, 90), BLUE, W)
    c.stroke([(19, 18), centre, (6, 5)], GREY, 1.0)
    c.disc(centre, 1.8, RED)


@icon(32794)
def ellipse(c):
    c.stroke(arc_points((12, 12), 9.5, 0, 360, ry=6, steps=72), BLUE, W)
    c.disc((12, 12), 1.6, RED)


@icon(32793)
def spline(c):
    ctrl = [(3, 19), (7, 3), (17, 21), (21, 5)]
    c.stroke(ctrl, GREY, 1.0)
    c.stroke(bezier(*ctrl), BLUE, W)
    for p in ctrl:
        c.handle(p, RED, 3.5, PAPER)


@icon(32796)
def closed_spline(c):
    pts = bezier((12, 3), (22, 3), (22, 14), (15, 16)) + \
        bezier((15, 16), (8, 18), (14, 22), (7, 20))[1:] + \
        bezier((7, 20), (1, 18), (2, 3), (12, 3))[1:]
    c.fill(pts, LIGHT)
    c.stroke(pts, BLUE, W, closed=True)
    for p in ((12, 3), (15, 16), (7, 20)):
        c.handle(p, RED, 3.5, PAPER)


@icon(32784)
def text(c):
    glyph = [(3.5, 20.5), (9.5, 3.5), (12.5, 3.5), (18.5, 20.5), (15.4, 20.5), (13.9, 16),
             (8.1, 16), (6.6, 20.5)]
    hole = [(9, 13.2), (13, 13.2), (11, 7.2)]
    c.fill(glyph, BLUE)
    c.fill(hole, PAPER)
    c.stroke([(20.5, 5), (20.5, 21)], RED, 1.2)
    c.stroke([(18.8, 4.5), (22.2, 4.5)], RED, 1.0)
    c.stroke([(18.8, 21.5), (22.2, 21.5)], RED, 1.0)


@icon(32860)
def break_curve(c):
    # A circle cut open at the top.
    c.stroke(arc_points((12, 13), 8.5, 115, 425), BLUE, W)
    c.stroke([(9.5, 1.5), (14.5, 9.5)], RED, 1.4)
    for a in (115, 65):
        x, y = 12 + 8.5 * math.cos(math.radians(a)), 13 - 8.5 * math.sin(math.radians(a))
        c.handle((x, y), RED, 3.5, PAPER)


@icon(32865)
def rotate(c):
    c.rect(7.5, 7.5, 16.5, 16.5, GREY, 1.0)
    square = [(12, 5.6), (18.4, 12), (12, 18.4), (5.6, 12)]
    c.shape(square, LIGHT, BLUE, W)
    curved_arrow(c, (12, 12), 9.8, 200, 100, RED, 1.6, 4.5)
    c.disc((12, 12), 1.6, RED)


@icon(32807)
def rotate_by_angle(c):
    # Turn the selection by the angle typed beside the button.
    c.stroke([(3.5, 19.5), (21, 19.5)], INK, W)
    c.stroke([(3.5, 19.5), (14.5, 4.5)], INK, W)
    curved_arrow(c, (3.5, 19.5), 12, 0, 52, RED, 1.6, 4.2)


@icon(32908)
def measure(c):
    body = [(2, 17), (17, 2), (22, 7), (7, 22)]
    c.shape(body, AMBER, INK, 1.2)
    for i in range(1, 7):
        t = i / 7
        x, y = 2 + 15 * t, 17 - 15 * t
        length = 3.5 if i % 2 == 0 else 2.2
        c.stroke([(x, y), (x + length * 0.707, y + length * 0.707)], INK, 1.0)


def lead(c, x0, y0, x1, y1):
    """A part's outline with a lead-in coming to the middle of its left side."""
    c.rect(x0, y0, x1, y1, BLUE, W, fill=LIGHT)
    ym = (y0 + y1) / 2
    start = (x0 - 1, y1 + 3.5)
    c.arrow(start, (x0 + 3.2, ym), RED, 1.6, 4.0)
    c.disc(start, 1.7, RED)


@icon(32902)
def lead_tool(c):
    lead(c, 8.5, 3.5, 20.5, 15.5)


@icon(32937)
def edit_points(c):
    pts = [(3.5, 17.5), (8.5, 6.5), (15.5, 14.5), (20.5, 4.5)]
    c.stroke(pts, BLUE, W)
    for p in pts[:2] + pts[3:]:
        c.handle(p, INK, 4)
    c.dashed([(15.5, 14.5), (15.5, 20.5)], GREY, 1.0, 1.5, 1.2)
    c.handle((15.5, 14.5), RED, 4, RED)
    c.arrow((15.5, 17), (15.5, 22.8), RED, 1.2, 3.0)


@icon(32897)
def halftone(c):
    # Dots that grow with the darkness of the picture.
    for row in range(5):
        for col in range(5):
            x, y = 3 + col * 4.5, 3 + row * 4.5
            r = 0.5 + 0.42 * (row + col)
            c.disc((x, y), min(r, 2.3), INK)


# -- the Move bar: placing the selection on the table and aligning -------------

def on_table(c, x, y):
    table(c)
    c.rect(x + 0.5, y + 0.5, x + 7.5, y + 6.5, BLUE, 1.2, fill=LIGHT)


@icon(32775)
def centre_on_table(c):
    on_table(c, 8, 9)
    c.stroke([(12, 4), (12, 20)], RED, 1.0)
    c.stroke([(3, 12), (21, 12)], RED, 1.0)


@icon(32928)
def top_left(c):
    on_table(c, 3, 4)
    c.arrow((18, 17), (12, 12), RED, 1.6, 4.0)


@icon(32929)
def bottom_left(c):
    on_table(c, 3, 13)
    c.arrow((18, 7), (12, 12), RED, 1.6, 4.0)


@icon(32930)
def top_right(c):
    on_table(c, 13, 4)
    c.arrow((6, 17), (12, 12), RED, 1.6, 4.0)


@icon(32931)
def bottom_right(c):
    on_table(c, 13, 13)
    c.arrow((6, 7), (12, 12), RED, 1.6, 4.0)


def bars(c, spans, vertical):
    """Filled bars across the icon; `spans` are (from, to, at, thickness)."""
    for a, b, at, t in spans:
        if vertical:
            c.rect(at + 0.5, a + 0.5, at + t - 0.5, b - 0.5, BLUE, 1.2, fill=LIGHT)
        else:
            c.rect(a + 0.5, at + 0.5, b - 0.5, at + t - 0.5, BLUE, 1.2, fill=LIGHT)


@icon(32827)
def align_left(c):
    c.stroke([(3.5, 2), (3.5, 22)], RED, W)
    bars(c, [(5, 20, 4, 6), (5, 14, 13, 6)], False)


@icon(32830)
def align_right(c):
    c.stroke([(20.5, 2), (20.5, 22)], RED, W)
    bars(c, [(4, 19, 4, 6), (10, 19, 13, 6)], False)


@icon(32832)
def align_top(c):
    c.stroke([(2, 3.5), (22, 3.5)], RED, W)
    bars(c, [(5, 20, 4, 6), (5, 14, 13, 6)], True)


@icon(32833)
def align_bottom(c):
    c.stroke([(2, 20.5), (22, 20.5)], RED, W)
    bars(c, [(4, 19, 4, 6), (10, 19, 13, 6)], True)


@icon(32835)
def centre_horizontally(c):
    bars(c, [(3, 21, 4, 6), (7, 17, 13, 6)], False)
    c.stroke([(12, 1.5), (12, 22.5)], RED, 1.2)


@icon(32837)
def centre_vertically(c):
    bars(c, [(3, 21, 4, 6), (7, 17, 13, 6)], True)
    c.stroke([(1.5, 12), (22.5, 12)], RED, 1.2)


@icon(32839)
def align_centres(c):
    c.rect(3.5, 3.5, 20.5, 20.5, BLUE, 1.2, fill=LIGHT)
    c.ring((12, 12), 5, BLUE, 1.2)
    c.stroke([(12, 1), (12, 23)], RED, 1.0)
    c.stroke([(1, 12), (23, 12)], RED, 1.0)


# -- the Modify bar ------------------------------------------------------------

# The reference point: which of the nine points of the selection's box the
# position edits give, by the clock position of that point (0: the centre).
REFERENCE_POINTS = {400: None, 402: (1, -1), 403: (1, 0), 405: (1, 1), 406: (0, 1),
                    408: (-1, 1), 409: (-1, 0), 411: (-1, -1), 412: (0, -1)}


def reference_point(c, where):
    c.rect(4.5, 4.5, 19.5, 19.5, INK, 1.0, fill=PAPER)
    for dx in (-1, 0, 1):
        for dy in (-1, 0, 1):
            c.disc((12 + dx * 7.5, 12 + dy * 7.5), 1.1, GREY)
    dx, dy = where if where is not None else (0, 0)
    c.box(12 + dx * 7.5 - 2.5, 12 + dy * 7.5 - 2.5, 12 + dx * 7.5 + 2.5, 12 + dy * 7.5 + 2.5, RED)


for _id, _where in REFERENCE_POINTS.items():
    icon(_id)(lambda c, w=_where: reference_point(c, w))


@icon(32802)
def width_label(c):
    c.stroke([(2.5, 6), (2.5, 18)], INK, 1.2)
    c.stroke([(21.5, 6), (21.5, 18)], INK, 1.2)
    c.arrow((3.5, 12), (20.5, 12), BLUE, 1.6, 4.5, both=True)


@icon(32804)
def height_label(c):
    c.stroke([(6, 2.5), (18, 2.5)], INK, 1.2)
    c.stroke([(6, 21.5), (18, 21.5)], INK, 1.2)
    c.arrow((12, 3.5), (12, 20.5), BLUE, 1.6, 4.5, both=True)


def link(c, cx, cy, angle, colour):
    """One chain link: a stadium of 11 x 6 turned by `angle` degrees."""
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    half, r = 3.2, 2.8
    pts = []
    for end, sign in ((half, 1), (-half, -1)):
        for i in range(13):
            t = math.radians(-90 + 15 * i)
            lx = end + sign * r * math.cos(t)
            ly = sign * r * math.sin(t)
            pts.append((cx + lx * ux - ly * uy, cy + lx * uy + ly * ux))
    c.stroke(pts, colour, 2.0, closed=True)


@icon(116, 32806)
def ratio_kept(c):
    link(c, 8.6, 15.4, -45, INK)
    link(c, 15.4, 8.6, -45, BLUE)


@icon(117)
def ratio_free(c):
    link(c, 6.6, 17.4, -45, INK)
    link(c, 17.4, 6.6, -45, BLUE)
    c.stroke([(10.5, 9.5), (8.5, 7.5)], RED, 1.3)
    c.stroke([(13.5, 14.5), (15.5, 16.5)], RED, 1.3)
    c.stroke([(12, 8.5), (12, 6)], RED, 1.3)
    c.stroke([(12, 15.5), (12, 18)], RED, 1.3)


@icon(32810)
def mirror_x(c):
    c.dashed([(12, 1.5), (12, 22.5)], INK, 1.2, 2.2, 1.5)
    c.shape([(9.5, 4.5), (9.5, 19.5), (2.5, 19.5)], LIGHT, BLUE, W)
    c.shape([(14.5, 4.5), (14.5, 19.5), (21.5, 19.5)], None, RED, W)


@icon(32811)
def mirror_y(c):
    c.dashed([(1.5, 12), (22.5, 12)], INK, 1.2, 2.2, 1.5)
    c.shape([(4.5, 9.5), (19.5, 9.5), (19.5, 2.5)], LIGHT, BLUE, W)
    c.shape([(4.5, 14.5), (19.5, 14.5), (19.5, 21.5)], None, RED, W)


@icon(32853)
def filter_lines(c):
    funnel = [(2.5, 3.5), (21.5, 3.5), (14.5, 12.5), (14.5, 19.5), (9.5, 22), (9.5, 12.5)]
    c.shape(funnel, LIGHT, INK, 1.3)
    c.stroke([(4.5, 6.5), (19.5, 6.5)], BLUE, 1.0)


@icon(32900)
def close_contour(c):
    # An open outline whose ends the command joins.
    c.stroke([(9, 20.5), (3.5, 20.5), (3.5, 3.5), (20.5, 3.5), (20.5, 13)], BLUE, W)
    c.stroke([(20.5, 14.5), (20.5, 20.5), (11, 20.5)], RED, W)
    c.disc((9.5, 20.5), 1.8, RED)
    c.disc((20.5, 13.5), 1.8, RED)


@icon(32852)
def smooth(c):
    jagged = [(2.5, 18.5), (6, 9), (9, 15), (12, 6), (15, 16), (18, 7), (21.5, 12)]
    c.stroke(jagged, GREY, 1.0)
    c.stroke(bezier((2.5, 18.5), (8, 0), (15, 26), (21.5, 8)), BLUE, 1.8)


@icon(32814)
def size(c):
    c.dashed([(2.5, 2.5), (21.5, 2.5), (21.5, 21.5), (2.5, 21.5)], GREY, 1.0, closed=True)
    c.rect(2.5, 12.5, 11.5, 21.5, BLUE, W, fill=LIGHT)
    c.arrow((9, 15), (20, 4), RED, 1.6, 4.5)


@icon(32808)
def array(c):
    for row in range(3):
        for col in range(3):
            x, y = 2.5 + col * 7, 2.5 + row * 7
            c.rect(x, y, x + 5, y + 5, BLUE, 1.2, fill=BLUE if row == col == 0 else LIGHT)


@icon(32856)
def layout(c):
    # Parts laid out on a sheet.
    c.rect(1.5, 3.5, 22.5, 20.5, INK, 1.2, fill=PAPER)
    c.rect(4, 6, 11, 12.5, BLUE, 1.2, fill=LIGHT)
    c.ring((16.5, 9.5), 3.6, BLUE, 1.2)
    c.shape([(4, 18), (11, 18), (7.5, 14.5)], LIGHT, BLUE, 1.2)
    c.rect(13, 14.5, 20, 18, BLUE, 1.2, fill=LIGHT)


@icon(32925)
def group(c):
    c.dashed([(2.5, 2.5), (21.5, 2.5), (21.5, 21.5), (2.5, 21.5)], INK, 1.0, closed=True)
    c.ring((9, 9), 4.2, BLUE, W)
    c.rect(10.5, 10.5, 18.5, 18.5, BLUE, W, fill=LIGHT)
    for p in ((2.5, 2.5), (21.5, 2.5), (21.5, 21.5), (2.5, 21.5)):
        c.handle(p, INK, 3.5, PAPER)


@icon(32924)
def ungroup(c):
    # The group's frame gone, its parts apart.
    c.ring((6.5, 6.5), 4.2, BLUE, W)
    c.rect(13.5, 13.5, 21.5, 21.5, BLUE, W, fill=LIGHT)
    c.arrow((8.5, 15.5), (3, 21), RED, 1.4, 3.5)
    c.arrow((15.5, 8.5), (21, 3), RED, 1.4, 3.5)


# -- the colour bar: the program's own mark on layer 0's button ---------------

@icon(129, size=20)
def program_mark(c):
    c.rect(1.5, 1.5, 18.5, 18.5, INK, 1.0, fill=BLUE)
    c.stroke([(10, 1.5), (10, 11)], (255, 120, 100), 2.0)
    c.disc((10, 11.5), 2.4, (255, 214, 120))
    c.stroke([(4, 15.5), (16, 15.5)], PAPER, 1.6)


def toolbar_icons():
    out = {}
    for pid, (draw, size) in ICONS.items():
        c = Canvas(size)
        draw(c)
        out[pid] = c.pixels()
    return out


def contact_sheet(path, icons):
    """Each icon 1x on light and dark grounds and 3x, in id order."""
    ids = sorted(icons)
    cell_w, cell_h, cols = 24 + 4 + 24 + 4 + 72 + 8, 80, 6
    rows = (len(ids) + cols - 1) // cols
    width, height = cols * cell_w, rows * cell_h
    canvas = [[(250, 250, 250, 255)] * width for _ in range(height)]

    def put(x0, y0, px, scale, ground):
        for y, row in enumerate(px):
            for x, (r, g, b, a) in enumerate(row):
                col = tuple((v * a + gv * (255 - a)) // 255 for v, gv in zip((r, g, b), ground))
                for dy in range(scale):
                    for dx in range(scale):
                        canvas[y0 + y * scale + dy][x0 + x * scale + dx] = col + (255,)

    for k, pid in enumerate(ids):
        x0, y0 = (k % cols) * cell_w + 4, (k // cols) * cell_h + 4
        px = icons[pid]
        put(x0, y0, px, 1, (240, 240, 240))
        put(x0, y0 + 28, px, 1, (80, 84, 90))
        put(x0 + 28, y0, px, 3, (240, 240, 240))
    write_png(path, width, height, canvas)


def main(argv):
    icons = toolbar_icons()
    everything = dict(icons)
    for source in (make_view_images.layer_icons(), make_lightguide_icons.dot_mode_icons(),
                   make_machine_images.job_icons()):
        for pid, px in source.items():
            assert pid not in everything, pid
            everything[pid] = px
    write_atlas(os.path.join(ROOT, "icons"), everything,
                "the program's icons by id, written by scripts/make_icons.py")
    if len(argv) == 3 and argv[1] == "--sheet":
        contact_sheet(argv[2], icons)


if __name__ == "__main__":
    main(sys.argv)
