#pragma once
// Creating dimensions and dimension styles in the drawing of the active
// editing context, by the common road of the entity creators: construct,
// store the values (each setter records its backup), build, hand to the
// drawing by its add rule, return the entity as a value. Without an editing
// context nothing is made and the answer is 0.
#include "geomkit/values/vectors.h"

class Dw_Dim_Style;
class Dw_Drawable;

// A dimension from stored values: p1 definition point, p2 text middle, p3
// insertion point, p5..p7 the measured points dim_pt2..dim_pt4, r5 the text
// angle, the low byte of `flag` its kind; a block of that name in the
// drawing shows it. `style`, p4, r1..r4 and r6 are not used. Not built.
long api_dw_create_dimension(char* text, char* block, char* style, double const* p1,
                             double const* p2, double const* p3, double const* p4,
                             double const* p5, double const* p6, double const* p7, double r1,
                             double r2, double r3, double r4, double r5, double r6, int flag);
// A linear (kind 0: horizontal, or vertical when p3's x lies outside the
// measured points') or aligned (kind 1) dimension of p1 and p2 whose line
// passes through p3; other kinds get no points and no build. With the
// dimensions-as-blocks setting on, its parts become a new block (named by
// the time and a counter) and the answer is a reference to it, or 0 when the
// dimension drew nothing; the dimension itself is not kept.
long api_dw_create_dimension(Gk_Pt const& p1, Gk_Pt const& p2, Gk_Pt const& p3, short kind);
// An angle between two lines (kind 2): dim_pt2 = p1, dim_pt3 = p2,
// dim_pt4 = p3, definition point p4, the arc through p5.
long api_dw_create_dimension(Gk_Pt const& p1, Gk_Pt const& p2, Gk_Pt const& p3, Gk_Pt const& p4,
                             Gk_Pt const& p5, short kind);
// A diameter or radius: dim_pt4 = p1, definition point p2, text middle p3.
long api_dw_create_radius_demension(Gk_Pt const& p1, Gk_Pt const& p2, Gk_Pt const& p3,
                                    short kind);
// Without an entity: definition point and dim_pt2 = a, dim_pt3 = b,
// dim_pt4 and text middle c; with one the dimension keeps its first values.
// `s1` and `s2` are not used.
long api_dw_create_len_dimension(Dw_Drawable* entity, Gk_Pt const& a, Gk_Pt const& b,
                                 Gk_Pt const& c, char* s1, char* s2);
// A new style into `s` when it is null; it takes the name and joins the end
// of the drawing's dimension styles. The answer is the style.
long api_dw_create_dim_style(Dw_Dim_Style*& s, char* name);
// Kept for callers; makes nothing.
long api_dw_create_dim_style(char*, char*, long*, unsigned short*, double*);
