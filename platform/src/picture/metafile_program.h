#pragma once
// What a metafile keeps after reading: a list of drawing steps in the
// picture's frame, where (0, 0) is the frame's top-left corner and (1, 1)
// its bottom-right one, whatever mapping the file used. Sizes that follow
// the mapping (pen widths, font heights) are kept in the same units.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "metafile_work.h"
#include "platform/base/win_types.h"
#include "platform/picture/metafile.h"

struct Metafile_Point {
  double u = 0;
  double v = 0;
};

enum class Metafile_Step : std::uint8_t {
  // state
  kPen,           // style `a`, colour `colour`, width `size` (0: one pixel)
  kBrush,         // style `a` (BS_*), colour `colour`, hatch `b`
  kFont,          // height `size` (signed), width `size2`, escapement `a`,
                  // weight `b`, italic `c` bit 0, face in the text
  kTextColor,     // `colour`
  kBkColor,       // `colour`
  kBkMode,        // `a`
  kTextAlign,     // `a`
  kFillMode,      // `a`
  kRop2,          // `a`
  kArcDirection,  // `a`
  // drawing: points [first, first + count), figures [figure, figure + figures)
  kPolyline,   // each figure stroked open (a closed figure returns to its start)
  kPolygon,    // the figures filled together and each stroked closed
  kFillOnly,   // the figures filled together, no outline
  kBeziers,    // one figure of 1 + 3n control points, stroked
  kRectangle,  // corners 0 and 1
  kEllipse,    // box corners 0 and 1
  kArc,        // box corners 0 and 1, radial points 2 and 3
  kPie,        // as kArc
  kText,       // reference point 0, UTF-8 text
  kPixel,      // point 0 in `colour`
};

struct Metafile_Figure {
  std::uint32_t count = 0;
  bool closed = false;
};

struct Metafile_Op {
  Metafile_Step step{};
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  std::uint32_t figure = 0;
  std::uint32_t figures = 0;
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::int32_t c = 0;
  COLORREF colour = 0;
  double size = 0;
  double size2 = 0;
  // Text of the step: bytes [text, text + text_size) of the program's text.
  std::uint32_t text = 0;
  std::uint32_t text_size = 0;
};

struct Metafile_Program {
  std::size_t file_bytes = 0;  // of the file it was read from
  bool enhanced = false;
  long width_himetric = 0;
  long height_himetric = 0;
  std::vector<Metafile_Op> ops;
  std::vector<Metafile_Point> points;
  std::vector<Metafile_Figure> figures;
  std::string text;
  std::string_view text_of(const Metafile_Op& op) const {
    return std::string_view(text).substr(op.text, op.text_size);
  }
};

// The readers: records into steps, or false with `error` set (and the
// program in no particular state) for a damaged or oversized file.
bool read_wmf(const BYTE* data, std::size_t size, Metafile_Program& out, std::string& error);
bool read_emf(const BYTE* data, std::size_t size, Metafile_Program& out, std::string& error);

// The player: every step onto `dc`, the frame mapped to device pixels by
// x = x0 + u * sx, y = y0 + v * sy, until the work's budget would be passed.
// Plays given one `loaded` count a face looked up or a glyph loaded by one
// of them once; without it, the play counts its own.
struct Metafile_Placement {
  double x0 = 0;
  double y0 = 0;
  double sx = 1;
  double sy = 1;
  // The surface shows the drawing from this row of it down, as a band of
  // a larger picture does: the figures are placed, cut and rounded to
  // pixels as for the whole drawing, then moved up by these whole rows, so
  // that each band holds the pixels of the whole drawing.
  long first_row = 0;
};
void play_metafile(const Metafile_Program& program, HDC dc, const Metafile_Placement& at,
                   Metafile_Work& work, Metafile_Text_Work::Loaded* loaded = nullptr);
// The same play onto a surface of width x height pixels, counted step by
// step as play_metafile counts it, drawing nothing: `dc` only holds the
// objects and modes the steps select, and measures text in its font. A
// count and a play given the same surface, placement and budget spend the
// same work, so that a play the count found within its budget runs whole.
void count_metafile(const Metafile_Program& program, HDC dc, int width, int height,
                    const Metafile_Placement& at, Metafile_Work& work,
                    Metafile_Text_Work::Loaded* loaded = nullptr);

// Where Metafile::Render places the program's frame for that destination
// and source rectangle (the source not empty).
Metafile_Placement metafile_placement(const Metafile_Program& program, long x, long y, long cx,
                                      long cy, long x_src, long y_src, long cx_src, long cy_src);

// The program a picture holds, for the drawing into pixels; null without one.
struct Metafile_Access {
  static const Metafile_Program* program(const Metafile& picture) { return picture.program_.get(); }
};
