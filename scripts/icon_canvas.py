"""A small anti-aliased drawing surface for the program's icons.

Every shape is sampled 4 x 4 times per pixel and laid over what is already
drawn, so strokes keep their width and curves stay smooth at 24 pixels.
Coordinates are in pixels from the top-left corner; a one-pixel line sits on
pixel centres when its coordinates end in .5.

Plain Python only.
"""

import math

SAMPLES = 4
_OFFSETS = [(i + 0.5) / SAMPLES for i in range(SAMPLES)]


def _seg_dist2(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    ex, ey = px - ax - t * dx, py - ay - t * dy
    return ex * ex + ey * ey


def _inside(px, py, polygon):
    """Even-odd rule."""
    hit = False
    n = len(polygon)
    for i in range(n):
        (ax, ay), (bx, by) = polygon[i], polygon[(i + 1) % n]
        if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
            hit = not hit
    return hit


def arc_points(centre, radius, start, end, ry=None, steps=None):
    """Points of an arc from `start` to `end` degrees, counter-clockwise on
    screen (y grows downwards, so the angle turns the other way)."""
    cx, cy = centre
    ry = radius if ry is None else ry
    span = end - start
    steps = steps or max(8, int(abs(span) / 6))
    return [(cx + radius * math.cos(math.radians(start + span * i / steps)),
             cy - ry * math.sin(math.radians(start + span * i / steps))) for i in range(steps + 1)]


def bezier(p0, p1, p2, p3, steps=24):
    out = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        out.append((u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
                    u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]))
    return out


def dashes(points, on=2.0, off=1.5):
    """The pieces of a polyline drawn dashed."""
    pieces, current, drawn, state = [], [points[0]], 0.0, True
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        length = math.hypot(bx - ax, by - ay)
        pos = 0.0
        while pos < length:
            left = (on if state else off) - drawn
            step = min(left, length - pos)
            pos += step
            drawn += step
            point = (ax + (bx - ax) * pos / length, ay + (by - ay) * pos / length)
            if state:
                current.append(point)
            if drawn >= (on if state else off) - 1e-9:
                if state:
                    pieces.append(current)
                state, drawn = not state, 0.0
                current = [point]
    if state and len(current) > 1:
        pieces.append(current)
    return pieces


class Canvas:
    def __init__(self, size=24, height=None):
        self.width = size
        self.height = size if height is None else height
        # Straight (not premultiplied) colour and coverage per pixel.
        self.rgba = [[(0.0, 0.0, 0.0, 0.0)] * self.width for _ in range(self.height)]

    # -- laying a shape over the picture ------------------------------------
    def _cover(self, box, test, colour, opacity=1.0):
        x0, y0, x1, y1 = box
        x0, y0 = max(0, int(math.floor(x0))), max(0, int(math.floor(y0)))
        x1, y1 = min(self.width, int(math.ceil(x1))), min(self.height, int(math.ceil(y1)))
        total = SAMPLES * SAMPLES
        for y in range(y0, y1):
            row = self.rgba[y]
            for x in range(x0, x1):
                hits = 0
                for oy in _OFFSETS:
                    for ox in _OFFSETS:
                        if test(x + ox, y + oy):
                            hits += 1
                if hits:
                    self._over(row, x, colour, opacity * hits / total)

    @staticmethod
    def _over(row, x, colour, alpha):
        r, g, b = colour
        dr, dg, db, da = row[x]
        out = alpha + da * (1 - alpha)
        if out <= 0:
            return
        keep = da * (1 - alpha)
        row[x] = ((r * alpha + dr * keep) / out, (g * alpha + dg * keep) / out,
                  (b * alpha + db * keep) / out, out)

    # -- shapes -------------------------------------------------------------
    def stroke(self, points, colour, width=1.5, closed=False, opacity=1.0):
        pts = list(points) + ([points[0]] if closed else [])
        half = width / 2.0
        segs = [(a[0], a[1], b[0], b[1]) for a, b in zip(pts, pts[1:])] or \
            [(pts[0][0], pts[0][1], pts[0][0], pts[0][1])]
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        box = (min(xs) - half - 1, min(ys) - half - 1, max(xs) + half + 1, max(ys) + half + 1)
        limit = half * half

        def test(px, py):
            for ax, ay, bx, by in segs:
                if min(ax, bx) - half <= px <= max(ax, bx) + half and \
                        min(ay, by) - half <= py <= max(ay, by) + half and \
                        _seg_dist2(px, py, ax, ay, bx, by) <= limit:
                    return True
            return False
        self._cover(box, test, colour, opacity)

    def fill(self, polygon, colour, opacity=1.0):
        xs = [p[0] for p in polygon]
        ys = [p[1] for p in polygon]
        self._cover((min(xs), min(ys), max(xs) + 1, max(ys) + 1),
                    lambda px, py: _inside(px, py, polygon), colour, opacity)

    def shape(self, polygon, fill, ink, width=1.5):
        """A filled outline."""
        if fill is not None:
            self.fill(polygon, fill)
        self.stroke(polygon, ink, width, closed=True)

    def disc(self, centre, radius, colour, opacity=1.0):
        cx, cy = centre
        r2 = radius * radius
        self._cover((cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1),
                    lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r2, colour, opacity)

    def ellipse_fill(self, centre, rx, ry, colour):
        cx, cy = centre
        self._cover((cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1),
                    lambda px, py: ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1.0, colour)

    def ring(self, centre, radius, colour, width=1.5):
        self.stroke(arc_points(centre, radius, 0, 360, steps=72), colour, width)

    def rect(self, x0, y0, x1, y1, colour, width=1.5, fill=None):
        corners = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
        self.shape(corners, fill, colour, width)

    def box(self, x0, y0, x1, y1, colour, opacity=1.0):
        self.fill([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], colour, opacity)

    def dashed(self, points, colour, width=1.0, on=2.0, off=1.5, closed=False):
        pts = list(points) + ([points[0]] if closed else [])
        for piece in dashes(pts, on, off):
            self.stroke(piece, colour, width)

    def arrow_head(self, tip, direction, colour, length=4.5, spread=3.2):
        """A filled head at `tip` pointing along `direction`."""
        dx, dy = direction
        d = math.hypot(dx, dy)
        ux, uy = dx / d, dy / d
        bx, by = tip[0] - ux * length, tip[1] - uy * length
        self.fill([tip, (bx - uy * spread, by + ux * spread), (bx + uy * spread, by - ux * spread)],
                  colour)

    def arrow(self, a, b, colour, width=1.5, head=4.5, both=False):
        d = (b[0] - a[0], b[1] - a[1])
        length = math.hypot(*d)
        ux, uy = d[0] / length, d[1] / length
        start = (a[0] + ux * head * 0.8, a[1] + uy * head * 0.8) if both else a
        end = (b[0] - ux * head * 0.8, b[1] - uy * head * 0.8)
        self.stroke([start, end], colour, width)
        self.arrow_head(b, d, colour, head)
        if both:
            self.arrow_head(a, (-d[0], -d[1]), colour, head)

    def handle(self, centre, colour, size=3.0, fill=(255, 255, 255)):
        """A square grip of a point."""
        x, y = centre
        h = size / 2.0
        self.rect(x - h, y - h, x + h, y + h, colour, 1.0, fill=fill)

    def outlined(self, parts, fill, ink, width=1.0):
        """The union of thick strokes and polygons with one outline around
        it: each part drawn wider in ink first, then in its fill."""
        for kind, data, w in parts:
            if kind == "stroke":
                self.stroke(data, ink, w + 2 * width)
            else:
                self.fill(data, ink)
                self.stroke(data, ink, 2 * width, closed=True)
        for kind, data, w in parts:
            if kind == "stroke":
                self.stroke(data, fill, w)
            else:
                self.fill(data, fill)

    # -- result -------------------------------------------------------------
    def pixels(self):
        out = []
        for row in self.rgba:
            line = []
            for r, g, b, a in row:
                alpha = int(round(a * 255))
                line.append((int(round(r)), int(round(g)), int(round(b)), alpha) if alpha else
                            (0, 0, 0, 0))
            out.append(line)
        return out
