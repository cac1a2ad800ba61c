#pragma once
// Windows metafile pictures: WMF files with their placeable header, and EMF
// files. The records are read once, when the picture loads, and checked
// against the file and the ceilings below; what they draw is kept in the
// picture's own frame, so that rendering plays it through the layer's GDI
// (pens, brushes, fonts, lines, polylines, polygons, rectangles, ellipses,
// arcs and text out) at whatever size the destination asks.
//
// Played: lines, polylines, polygons and poly-polygons, Bezier curves,
// rectangles, rounded rectangles, ellipses, arcs, pies and chords, paths
// (filled, stroked or both), pixels and text, with pens, brushes, fonts,
// colours, background and fill modes, text alignment, the mapping modes,
// window and viewport, the world transform of EMF and saved states.
// Skipped: bitmaps, clip regions, palettes and EMF+ comments.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/win_types.h"

// Ceilings for what a file can make the reader keep and the player draw.
// Tests and the fuzzer lower them; whoever changes them restores them.
struct Metafile_Limits {
  std::uint64_t max_input_bytes = std::uint64_t{64} << 20;
  std::uint32_t max_records = 1'000'000;
  std::uint32_t max_steps = 2'000'000;  // drawing and state changes kept for playing
  // Points kept for drawing; each Bezier segment counts as the points the
  // player may flatten it into.
  std::uint64_t max_points = 4'000'000;
  std::uint32_t max_objects = 65535;  // entries of the object table
  std::uint32_t max_saved_states = 1024;
  std::uint64_t max_text_bytes = std::uint64_t{4} << 20;
};
Metafile_Limits& metafile_limits();

// The work a play may do, and what it did. Each step is counted before it
// is drawn, by what it touches on the surface: its pixels and rows, each
// kind weighed by what it costs next to a pixel of a solid fill, its
// points, its glyphs and the faces it looks up. A play that would pass its
// budget stops before that step, so that what a picture costs to draw
// grows with the surface, not with how many records ask to cover it or how
// large they ask to draw.
struct Metafile_Work {
  std::uint64_t budget = 0;  // 0: metafile_play_budget() of the surface played onto
  std::uint64_t spent = 0;   // plays given the same record share its budget
  bool cut_short = false;    // a play stopped at the budget; later ones draw nothing
};
// The budget of a play onto a surface of columns x rows pixels: 256 units
// a pixel (the surface filled solid 256 times over, or drawn over some
// twenty times with one-pixel lines), plus a fixed allowance, so that a
// small surface still draws the points, lines and glyphs of an ordinary
// picture whole.
std::uint64_t metafile_play_budget(long long columns, long long rows);

struct Metafile_Program;

class Metafile {
 public:
  Metafile();
  ~Metafile();
  Metafile(const Metafile&) = delete;
  Metafile& operator=(const Metafile&) = delete;
  Metafile(Metafile&&) noexcept;
  Metafile& operator=(Metafile&&) noexcept;

  // Reads a WMF (placeable header required: it gives the size) or EMF file,
  // told apart by their first bytes. A file that is damaged or asks for
  // more than metafile_limits() is refused whole: false, GetLastError()
  // says why, and a picture loaded before is kept.
  bool Load(const char* file);
  bool Decode(const BYTE* data, std::size_t size);

  bool IsValid() const;
  bool IsEnhanced() const;
  // The picture frame in hundredths of a millimetre (HIMETRIC); 0 without one.
  long GetWidth() const;
  long GetHeight() const;
  const std::string& GetLastError() const;

  // Plays the picture the way a picture object renders: the part of the
  // picture given in HIMETRIC (x to the right from the left edge, y upwards
  // from the bottom edge) is stretched onto the device rectangle at (x, y)
  // of width cx and height cy; negative sizes mirror. The DC's objects,
  // colours and modes are as they were afterwards. False without a picture,
  // a live DC or an empty source. The play does no more work than `work`
  // allows (without one, the budget of the DC's surface); one cut short
  // still answers true and sets work->cut_short.
  bool Render(HDC dc, long x, long y, long cx, long cy, long x_src, long y_src, long cx_src,
              long cy_src, Metafile_Work* work = nullptr) const;

 private:
  friend struct Metafile_Access;
  std::unique_ptr<Metafile_Program> program_;
  std::string error_;
};
