#pragma once
// Runs of TrueType text as strokes through FreeType: the faces are opened
// from the style's font file (found by name: the fonts folder, the installed
// fonts, the stand-ins for Windows font files), characters the face lacks
// come from "ARIAL.TTF", outlines are flattened here and the result is
// scaled, slanted, turned, placed, aligned and mirrored as the style says.
#include <memory>
#include <string>

#include "geomkit/values/vectors.h"

class Dw_Draw_Lines_Sets;
class Dw_Text_Style;
class Gk_Rect;

// One em of FreeType units (pixel size 64 in 1/64 pixels) becomes 1.384 ×
// the text height.
inline constexpr double kFreetypeUnitScale = 1.384 / 4096.0;

// The node's point sets receive one run per contour; bounds the points'
// bounding rectangle; box the corners (bottom-left, bottom-right, top-right,
// top-left) of the unplaced points' rectangle, placed with the text; advance
// the run's width in drawing units. Any output may be null. False when no
// face opens or the text makes no contour (the outputs but the advance are
// then left alone). Runs may be of any length.
bool freetype_text_to_ptsets(char const* text, Gk_Pt* position, Dw_Text_Style* style,
                             Dw_Draw_Lines_Sets* node, Gk_Rect* bounds, Gk_Pt box[4],
                             double* advance);

// While one lives on a thread, the glyphs FreeType loads for the runs made
// there are kept and each is loaded once: loading a glyph runs the face's
// hinting, some microseconds for a Chinese character, and the texts of a
// drawing file repeat a few thousand characters hundreds of thousands of
// times, each a run of its own. The outermost memo of a thread keeps them
// (a reader's, around the texts it builds); inner ones leave it to it.
class Freetype_Glyph_Memo {
 public:
  Freetype_Glyph_Memo();
  ~Freetype_Glyph_Memo();
  Freetype_Glyph_Memo(Freetype_Glyph_Memo const&) = delete;
  Freetype_Glyph_Memo& operator=(Freetype_Glyph_Memo const&) = delete;

  struct Glyphs;

 private:
  std::unique_ptr<Glyphs> glyphs_;  // null while an outer memo keeps them
};

// The character codes of a run: characters of the program code page (a byte
// of 0x80 or above with the byte after it is one double-byte character), and
// the escapes "%%c" (934), "%%d" (176), "%%p" (177), "%%%" (37) and
// "\U+XXXX" (the hexadecimal value); an escape cut short by the end of the
// text is read character by character.
std::u32string freetype_text_codes(char const* text);
