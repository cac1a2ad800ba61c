#pragma once
// Creating texts and tolerance frames in the drawing of the active editing
// context, by the common road of the entity creators (create_entities.h):
// construct, store the values, build, hand to the drawing by its add rule.
// Without an editing context nothing is made.
#include "geomkit/values/vectors.h"

class Dw_Text;

// A single-line text at pos (x, y, z) in the default text style (the style
// name is not consulted) with that height, width factor and angle.
bool api_dw_create_text(Dw_Text*& out, char const* text, char const* style, double const* pos,
                        double height, double width_scale, double angle);
// A multi-line text in the default multi-line style; `height` is its base
// and box height, `direction` its x axis (its angle turns the text).
long api_dw_create_mtext(char* text, char* style, Gk_Pt pos, Gk_Pt direction, double width,
                         double height, int line_style, double line_factor, char attach,
                         char draw_dir);
// Text along the arc of that centre, radius and angles; `font` is stored as
// its style name.
long api_dw_create_arc_text(char* text, char* font, double cx, double cy, double cz, double radius,
                            double start, double end);
// Text along the first entity the selector designates (-1 all, -2 the
// selection), which must be a curve: 0, nothing made, otherwise. `extra` is
// not used.
long api_dw_create_trace_text(long selector, char const* text, double space, double height,
                              double width_scale, double offset, long att, bool rotate180,
                              bool is_loop, bool backword, char const* style, short extra);
// A tolerance frame at pos, turned by `angle`, of that text height.
long api_dw_create_tolerance(Gk_Pt& pos, double angle, char* text, double height);
