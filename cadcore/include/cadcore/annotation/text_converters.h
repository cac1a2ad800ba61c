#pragma once
// Strings with their text style turned into glyph polylines in a display
// node: the stroke-font road (SHX and SHP libraries, and any library that is
// not a TrueType face) and the system road of TrueType faces. The strings
// are bytes of the program code page: a byte of 0x80 or above and the byte
// after it are one double-byte character, which the stroke road asks of the
// style's big font.
class Dw_Draw_Lines_Sets;
class Dw_Text_Style;
class Gk_Pt;
class Gk_Rect;

// The stroke road. Every character is asked of its font at the origin; the
// glyphs are then set side by side from the base point, each starting where
// the one before ends plus the style's column distance (a character without
// strokes advancing by the width of the one before it), and slanted,
// turned, shifted for vertical text, aligned and mirrored as the style says.
// Vertical text keeps the places the fonts give (one under the other). The
// node's point sets become one run per stroke; `rect` (may be null) their
// extent; `box` (may be null) the corners bottom-left, bottom-right,
// top-right, top-left of the glyphs' extent before the slant, placed with
// them; `space_len` (may be null) the length of the pen's travel through the
// text. False, node, rect and box left alone, when the style has no font or
// nothing was drawn.
bool shx_text_to_ptsets(char const* text, Gk_Pt const* base, Dw_Text_Style* style,
                        Dw_Draw_Lines_Sets* node, Gk_Rect* rect, Gk_Pt* box, double* space_len);

// The system road: each character's outline from the system at a height of
// 100, scaled to the style's height, with y pointing down (the text flips it
// up about its base line); double-byte characters in the face named by
// g_default_big_fname (GB2312), the others in g_default_fname. Glyphs are
// set side by side from the base point by their black-box widths plus the
// column distance; no escape, slant, turn, alignment or mirror applies. The
// node's point sets become one closed run per contour, `rect` their extent.
// False when nothing was drawn.
bool gdi_text_to_ptsets(unsigned char const* text, double const* base, Dw_Text_Style* style,
                        Dw_Draw_Lines_Sets* node, Gk_Rect* rect);
