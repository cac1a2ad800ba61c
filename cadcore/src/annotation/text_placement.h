#pragma once
// What every text converter does once a text's glyphs stand at its base
// point: slant, turn, the vertical shift, alignment and the mirrors. The box
// a converter hands back (its corners bottom-left, bottom-right, top-right,
// top-left) goes through the same steps as the glyphs.
#include <span>

#include "geomkit/values/vectors.h"

class Dw_Text_Style;
class Gk_Rect;

// Style flag bits of a text.
inline constexpr long kTextVertical = 0x100;
inline constexpr long kTextBackwards = 0x80;
inline constexpr long kTextUpsideDown = 0x40;

// In order: the slant of an oblique angle above 0 (taken less 2π from π on;
// none when that is 0 or a quarter turn either way) measured from the base line; the
// turn about the base by the style's angle; vertical text moved by half a
// character's width left and one height down; the alignment; backwards
// mirrored across the line through the base perpendicular to the text,
// upside down across the base line. The box may be null.
void finish_text_placement(std::span<Gk_Pt> points, Gk_Pt* box, Dw_Text_Style const& style,
                           Gk_Pt const& base);
// Moves the points (and the box) so that the point of the points' extent the
// alignment names lies on the base: 2 the centre, 32 the left-top corner,
// 4096 the middle of the bottom, 8192 the right-bottom corner; any other
// value moves nothing.
void align_text_points(std::span<Gk_Pt> points, Gk_Pt* box, long alignment, Gk_Pt const& base);
// The extent of the points; false, the rectangle left alone, for none.
bool text_points_rect(std::span<Gk_Pt const> points, Gk_Rect& out);
