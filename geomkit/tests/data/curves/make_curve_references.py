#!/usr/bin/python3
"""Regenerates the curve reference tables beside this script.

Independent references for the curve library: B-spline basis values and
derivatives from scipy, cubic interpolation control points from scipy's
make_interp_spline, and rational circular arcs from ezdxf. The tests read the
tables; only regenerating them needs Python (apt-get install python3-scipy
python3-ezdxf). Run: python3 make_curve_references.py
"""
import math
import os
import random

import numpy as np
from scipy.interpolate import BSpline, make_interp_spline
import ezdxf.math as ezm

HERE = os.path.dirname(os.path.abspath(__file__))


def fmt(values):
    return " ".join(repr(float(v)) for v in values)


def extended(stored, length):
    m = len(stored)

    def knot(i):
        k = i // m
        return stored[i - k * m] + k * length

    return knot


def span_of(stored, length, p, t):
    """Last stored knot <= t after wrapping a periodic vector, plus wraps·m."""
    m = len(stored)
    periodic = extended(stored, length)(p) != stored[0]
    w = 0
    if periodic:
        while t < stored[0]:
            t += length
            w -= 1
        while t > stored[0] + length:
            t -= length
            w += 1
    s = 0
    for i in range(m):
        if stored[i] <= t:
            s = i
    while s < m - 1 and stored[s] >= stored[s + 1]:
        s += 1
    return s + w * m


def basis_cases(rng):
    lines = []
    for p in range(1, 6):
        for periodic in (False, True):
            if periodic:
                m = p + 3 + rng.randint(0, 3)
                gaps = [rng.uniform(0.4, 1.6) for _ in range(m)]
                stored = list(np.cumsum([0.0] + gaps[:-1]) + 0.25)
                length = sum(gaps)
                ts = [rng.uniform(stored[0] - 1.5 * length, stored[0] + 2.5 * length)
                      for _ in range(10)]
            else:
                interior = sorted(rng.uniform(0.2, 4.8) for _ in range(rng.randint(1, 4)))
                if p >= 2:
                    interior.append(interior[-1])  # one double knot
                    interior.sort()
                stored = [0.0] * (p + 1) + interior
                length = 5.0
                ts = [0.0, 5.0] + [rng.uniform(0.0, 5.0) for _ in range(8)]
            knot = extended(stored, length)
            for t in ts:
                span = span_of(stored, length, p, t)
                # The p + 1 functions alive on [knot(span), knot(span + 1)], each
                # as a spline with one unit coefficient over the local knots.
                local = [knot(span - p + r) for r in range(2 * p + 2)]
                vals = {0: [], 1: [], 2: []}
                for j in range(p + 1):
                    unit = np.zeros(p + 1)
                    unit[j] = 1.0
                    spline = BSpline(local, unit, p, extrapolate=False)
                    for nu in (0, 1, 2):
                        vals[nu].append(float(spline(t, nu)) if nu <= p else 0.0)
                lines.append("%d %d %s %r %r %d %s %s %s" % (
                    p, len(stored), fmt(stored), float(length), float(t), span,
                    fmt(vals[0]), fmt(vals[1]), fmt(vals[2])))
    return lines


def fit_cases(rng):
    lines = []
    shapes = [
        [(0, 0, 0), (1, 2, 0), (3, 3, 0), (4, 1, 0), (6, 0, 0)],
        [(0, 0, 0), (2, 0, 0)],
        [(0, 0, 0), (1, 1, 0), (2, 0, 0)],
        [(0, 0, 0), (1, 0, 1), (1, 1, 2), (0, 1, 3), (0, 0, 4), (2, 2, 2), (5, -1, 0)],
    ]
    shapes.append([(rng.uniform(-10, 10), rng.uniform(-10, 10), 0.0) for _ in range(12)])
    for pts in shapes:
        pts = np.array(pts, dtype=float)
        u = np.concatenate([[0.0], np.cumsum(np.linalg.norm(np.diff(pts, axis=0), axis=1))])
        cases = [("natural", None, None)]
        cases.append(("tangents", np.array([1.0, -0.5, 0.0]), np.array([0.0, 2.0, 0.5])))
        for name, t0, t1 in cases:
            if len(pts) == 2 and name == "natural":
                # Two points: the natural cubic is the straight segment.
                c = np.array([pts[0], pts[0] + (pts[1] - pts[0]) / 3.0,
                              pts[0] + 2.0 * (pts[1] - pts[0]) / 3.0, pts[1]])
            elif name == "natural":
                c = make_interp_spline(u, pts, k=3, bc_type="natural").c
            else:
                c = make_interp_spline(u, pts, k=3, bc_type=([(1, t0)], [(1, t1)])).c
            tangents = "0 0 0 0 0 0" if t0 is None else fmt(list(t0) + list(t1))
            lines.append("%s %d %s %s %s" % (name, len(pts), fmt(pts.ravel()), tangents,
                                             fmt(np.asarray(c).ravel())))
    return lines


def circle_cases():
    lines = []
    for cx, cy, r, a0, a1 in [(0.0, 0.0, 2.0, 0.0, 90.0), (1.0, -2.0, 3.0, 0.0, 180.0),
                              (0.5, 0.5, 1.5, 45.0, 225.0)]:
        s = ezm.rational_bspline_from_arc(center=(cx, cy), radius=r, start_angle=a0,
                                          end_angle=a1)
        knots = list(s.knots())
        ctrl = [c for p in s.control_points for c in (p.x, p.y, p.z)]
        samples = []
        for i in range(21):
            t = s.max_t * i / 20.0
            q = s.point(t)
            samples += [t, q.x, q.y, q.z]
        lines.append("%r %r %r %d %d %s %s %s %s" % (
            cx, cy, r, s.order - 1, len(s.control_points), fmt(knots), fmt(ctrl),
            fmt(s.weights()), fmt(samples)))
    return lines


def interactive_fit_cases(rng):
    """The picked-point fit's three end conditions: zero end tangents, zero
    end second derivatives (natural) and not-a-knot, sampled along x, y."""
    lines = []
    shapes = [
        [(0, 0), (1, 2), (3, 3), (4, 1), (6, 0)],
        [(0, 0), (2, 1), (3, 4), (1, 5)],
        [(rng.uniform(-10, 10), rng.uniform(-10, 10)) for _ in range(9)],
    ]
    for pts in shapes:
        pts = np.array(pts, dtype=float)
        u = np.concatenate([[0.0], np.cumsum(np.linalg.norm(np.diff(pts, axis=0), axis=1))])
        for kind, bc in ((0, ([(1, [0.0, 0.0])], [(1, [0.0, 0.0])])), (1, "natural"),
                         (2, "not-a-knot")):
            spline = make_interp_spline(u, pts, k=3, bc_type=bc)
            samples = []
            for i in range(21):
                t = u[-1] * i / 20.0
                q = spline(t)
                samples += [t, q[0], q[1]]
            lines.append("%d %d %s %s" % (kind, len(pts), fmt(pts.ravel()), fmt(samples)))
    return lines


def write(name, header, lines):
    with open(os.path.join(HERE, name), "w") as f:
        f.write("# " + header + "\n")
        f.write("\n".join(lines) + "\n")


def main():
    rng = random.Random(20261214)
    write("basis.txt", "p m u_0..u_{m-1} L t span N[0..p] dN[0..p] d2N[0..p] (scipy)",
          basis_cases(rng))
    write("cubic_fit.txt",
          "kind n points(3n) T0 T1 control points(3(n+2)) (scipy make_interp_spline)",
          fit_cases(rng))
    write("interactive_fit.txt", "type n points(2n) samples(t x y)*21 (scipy)",
          interactive_fit_cases(rng))
    write("rational_arcs.txt",
          "cx cy r degree n knots(n+degree+1) ctrl(3n) weights(n) samples(t x y z)*21 (ezdxf)",
          circle_cases())


if __name__ == "__main__":
    main()
