// Small planar helpers: integer screen-rectangle helpers, on-segment and pick
// tests, segment intersection, the horizontal shear of oblique text, and the
// tessellation of circles, circular arcs and elliptic arcs.
//
// The tests work in the XY plane; z is ignored unless stated.
#pragma once

#include "geomkit/values/vectors.h"
#include "platform/base/win_types.h"

class Gk_Pt_List;

// h = height, w = width of rc (height first).
void api_dw_get_rect_size(int& h, int& w, const RECT& rc);
// Centre of rc with integer division.
void api_dw_get_rect_center(int& x, int& y, const RECT& rc);
// lt = (min x, max y, 0), rb = (max x, min y, 0) over n ≥ 1 points; false
// (nothing written) when there are none.
bool api_dw_get_rect_pos(int n, const Gk_Pt* pts, Gk_Pt& lt, Gk_Pt& rb);

// p within the closed box of a–b and on its line (absolute cross-product
// bound 0.00001, not scaled by the segment's length).
bool is_on_segment(const Gk_Pt& p, const Gk_Pt& a, const Gk_Pt& b);
// p on the infinite line through a and b, or any two of the points equal.
bool is_on_line(const Gk_Pt& p, const Gk_Pt& a, const Gk_Pt& b);
// 0 not picked, 1 near a (out = a), 2 near b (out = b), 3 near the segment's
// line (out = foot of the perpendicular).
int is_pick_segment(const Gk_Pt& p, const Gk_Pt& a, const Gk_Pt& b, double tol, Gk_Pt& out);
// Kept for callers: always false.
bool is_on_pts(const Gk_Pt& p, const Gk_Pt* pts, unsigned long n);
// Components below 1e-11 in magnitude become exactly 0 (no renormalising).
void cal_tol_unit_vector(Gk_Uvec& u);

// A common point of the segments a1–a2 and b1–b2: shared end points first,
// then axis-parallel pairs, then the crossing of the lines inside both boxes.
bool two_segments_intersection(const Gk_Pt& a1, const Gk_Pt& a2, const Gk_Pt& b1, const Gk_Pt& b2,
                               Gk_Pt& out);

// Horizontal shear in place: x += (y − base.y)·tan(angle). Nothing for a zero
// or vertical slant.
void oblique_ptarray(Gk_Pt* pts, int n, double angle, const Gk_Pt& base);

// True when the turn a → b → c is counter-clockwise or straight.
bool api_dw_get_pts_dir(const Gk_Pt& a, const Gk_Pt& b, const Gk_Pt& c);

// n points of a full circle from its bottom, the last an exact copy of the
// first; false (nothing written) when n ≤ 0 or pts is null.
bool circle_to_ptset(const Gk_Pt& c, double r, Gk_Pt* pts, int n);
// L emptied, then n + 1 points of a full circle from its top.
bool circle_to_ptlist(const Gk_Pt& c, double r, int n, Gk_Pt_List& L);
// n points of the arc swept counter-clockwise from angle a0 by |a1 − a0|.
bool arc_to_ptset(const Gk_Pt& c, double r, double a0, double a1, unsigned long n, Gk_Pt*& pts);
// n points of the arc counter-clockwise from s to e about c; the points keep
// the distance of s from c (r is not used).
bool arc_to_ptset(const Gk_Pt& c, double r, const Gk_Pt& s, const Gk_Pt& e, unsigned long n,
                  Gk_Pt*& pts);
// A new array of n + 1 points (freed by the caller with delete[]) holding
// count points of an elliptic arc from parameter t0 to t1 (semi-axes a and b,
// a-axis turned by rot); the step divides the full ellipse into n − 1 parts.
// False, with pts null and count 0, for a negative n.
bool ellipse_arc_to_ptset(const Gk_Pt& c, double a, double b, double t0, double t1, double rot,
                          int n, int& count, Gk_Pt*& pts);
