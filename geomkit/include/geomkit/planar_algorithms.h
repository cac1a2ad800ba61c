// Planar algorithms on points, directions and point arrays: directed angles,
// projection, line and segment intersections, circles and ellipses through
// points, polygon measures and orientation, point-in-polygon tests and the
// widening of a polyline into an outline.
//
// Everything works in the XY plane; z is ignored unless a function says
// otherwise, and results built from scratch have z = 0.
#pragma once

#include "geomkit/values/vectors.h"

class Gk_Pt_List;
class Gk_Void_List;

// --- Angles and projection -------------------------------------------------

// Directed angle from a to b in [0, 2π], counter-clockwise seen from an
// upward normal; only the sign of normal.z matters (a downward normal gives
// 2π − θ, so equal directions give 2π).
double angle_between(const Gk_Uvec& a, const Gk_Uvec& b, const Gk_Uvec& normal);
// The same after normalising a and b (a zero vector has angle 0).
double angle_between(const Gk_Vec& a, const Gk_Vec& b, const Gk_Uvec& normal);

// Foot of the perpendicular from p to the line through q along dir.
Gk_Pt proj_pt_to_line(const Gk_Pt& p, const Gk_Pt& q, const Gk_Uvec& dir);

// --- Intersections ---------------------------------------------------------

// Intersection of the infinite lines (p1, d1) and (p2, d2). False, with out
// untouched, for parallel lines or a zero direction. Where only x and y are
// computed, out.z keeps its value.
bool api_dw_lines_intersection(const Gk_Pt& p1, const Gk_Uvec& d1, const Gk_Pt& p2,
                               const Gk_Uvec& d2, Gk_Pt& out);
bool api_dw_lines_intersection_new(const Gk_Pt& p1, const Gk_Uvec& d1, const Gk_Pt& p2,
                                   const Gk_Uvec& d2, Gk_Pt& out);
// A common point of the segments a1–a2 and b1–b2 (shared end points first).
bool two_segments_intersection_new(const Gk_Pt& a1, const Gk_Pt& a2, const Gk_Pt& b1,
                                   const Gk_Pt& b2, Gk_Pt& out);
// Shared end points, else the crossing of the two lines, without range test.
bool two_segments_intersection_new1(const Gk_Pt& a1, const Gk_Pt& a2, const Gk_Pt& b1,
                                    const Gk_Pt& b2, Gk_Pt& out);
// Every crossing of the open polylines a and b appended to out (duplicates
// kept); true when there was at least one.
bool api_dw_lines_intersection(const Gk_Pt* a, int na, const Gk_Pt* b, int nb, Gk_Pt_List& out);

// --- Circles and ellipses --------------------------------------------------

// Circle through three points; false (centre and radius untouched) for
// collinear or coincident points.
bool api_dw_get_3ptcircle(const Gk_Pt& p1, const Gk_Pt& p2, const Gk_Pt& p3, Gk_Pt& center,
                          double& radius);
// Ellipse from its centre c, a major-axis end a and a third point p. centre,
// major and angle are written even when the result is false (degenerate axis,
// or p not on any ellipse of that axis).
bool get_ellipse_by_3pt(const Gk_Pt& c, const Gk_Pt& a, const Gk_Pt& p, Gk_Pt& center,
                        double& major, double& ratio, double& angle);

// --- Polygon measures and orientation ---------------------------------------

// Area of the polygon pts[0..n−1] (closing edge implied), never negative.
double cal_pts_area(const Gk_Pt* pts, int n);
// Closed perimeter; for two points, their distance.
double cal_perimeter(const Gk_Pt* pts, int n);
// cal_pts_area of a list of Gk_Pt*.
double cal_lines_area(const Gk_Void_List& points);

// True for a counter-clockwise polygon (turn lengths weighted by edge length).
bool api_dw_get_pts_dir(const Gk_Pt* pts, int n);
// True when the polygon turns clockwise at its leftmost point (pts[n−1] is
// taken as the closing repeat and is not a candidate). The point is unused.
bool api_dw_get_pts_dir_new(const Gk_Pt* pts, int n, Gk_Pt unused = Gk_Pt());
// Whether p2 follows p1 clockwise about c, by quarter turns.
bool api_dw_get_pts_dir_new(const Gk_Pt& p1, const Gk_Pt& p2, Gk_Pt c);

// New array of n points (0,0,0), freed by the caller with delete[]; null
// when n is negative or the allocation fails.
Gk_Pt* api_dw_new_position(int n);
void api_dw_reverse_pts(Gk_Pt* pts, int n);

// --- Point in polygon ------------------------------------------------------

// True when p lies on the polyline pts[0..n−1] as given (no closing edge),
// within the absolute cross-product bound 0.00001.
bool is_pos_on_region(const Gk_Pt& p, const Gk_Pt* pts, int n);
// True when p lies inside the polygon pts[0..n−1] (closing edge implied).
// Points on the boundary may answer either way: test is_pos_on_region first.
bool is_pos_in_region(const Gk_Pt& p, const Gk_Pt* pts, int n);

// --- Widening --------------------------------------------------------------

// The closed outline of the polyline pts widened to width: out holds the left
// side, the right side backwards and the first point again (m = 2n + 1).
bool cal_lines_width(const Gk_Pt* pts, int n, Gk_Pt* out, int m, double width);
