#pragma once
// What a drawing call of the player costs on the surface it draws on,
// worked out from the call's own figures before the call is made, so that
// a play can stop before a step it has no work left for. A unit is about
// what writing one pixel of a solid fill costs; the other kinds of work
// count what they cost next to that: a pixel of a line or of a hatch, a
// row a wide pen's path crosses, a pixel whose angle on an arc is worked
// out, a glyph to lay out or to load. Each count is meant to bound the
// call's work from above: a call may cost much less than it is counted
// (a wide pen whose rows are soon covered), never much more.
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/base/win_types.h"

// The pen as the layer draws it.
struct Metafile_Stroke {
  int width = 1;        // pixels, 1 .. the layer's widest
  bool none = false;    // PS_NULL: no outline
  bool styled = false;  // dashes or dots (one-pixel pens only)
};
// The brush as the layer fills with it: a solid copy runs row by row, a
// hatch or another raster operation pixel by pixel.
enum class Metafile_Fill { kNone, kPlain, kPatterned };

// Every call, whatever it draws.
inline constexpr std::uint64_t kMetafileCallWork = 1024;

// Polyline calls, one per run, each run stroked open.
std::uint64_t polyline_work(std::span<const std::vector<POINT>> runs, const Metafile_Stroke& pen,
                            const RECT& surface);
// One call filling the shapes together, each stroked closed.
std::uint64_t polygon_work(std::span<const std::vector<POINT>> shapes, const Metafile_Stroke& pen,
                           Metafile_Fill fill, const RECT& surface);
std::uint64_t rectangle_work(const RECT& box, const Metafile_Stroke& pen, Metafile_Fill fill,
                             const RECT& surface);
enum class Metafile_Curve { kEllipse, kArc, kPie };
std::uint64_t curve_work(Metafile_Curve curve, const RECT& box, const Metafile_Stroke& pen,
                         Metafile_Fill fill, const RECT& surface);

// Text out with the font the play selected last. Glyphs are counted by
// where they land: each text's characters are measured once per font (the
// measure loads them, which is counted first), so that a long text far
// larger than the surface costs what its glyphs on the surface cost. The
// first text in a face looks the face up among the installed fonts, which
// costs far more than a glyph.
class Metafile_Text_Work {
 public:
  struct Font {
    int height = 0, width = 0, escapement = 0, weight = 0;
    bool italic = false;
    std::string face;
    auto tie() const { return std::tie(height, width, escapement, weight, italic, face); }
    bool operator<(const Font& o) const { return tie() < o.tie(); }
  };
  struct Measured {
    std::unordered_map<char32_t, int> advances;
    int cell = 0;  // ascent and descent, pixels
  };
  // What plays have looked up, loaded and measured: a play keeps its own,
  // and plays of one picture onto the bands of one surface share one, as
  // the layer keeps what the first band loaded for the others.
  struct Loaded {
    std::map<Font, Measured> fonts;
    std::set<std::tuple<std::string, bool, bool>> faces;  // name, bold, italic
    std::uint64_t glyphs = 0, kept_bytes = 0;
  };
  explicit Metafile_Text_Work(Loaded* shared = nullptr)
      : loaded_(shared != nullptr ? *shared : own_) {}
  Metafile_Text_Work(const Metafile_Text_Work&) = delete;
  Metafile_Text_Work& operator=(const Metafile_Text_Work&) = delete;

  void select(const Font& font);
  // What looking the face up and loading the text's glyphs may cost,
  // counted before anything is measured; then the rest, once the DC (with
  // the font selected) has measured them. `at` is the reference point on
  // the surface.
  std::uint64_t loads(std::string_view utf8);
  std::uint64_t drawing(HDC dc, POINT at, std::string_view utf8, const RECT& surface);

 private:
  // Whether the glyph cache is likely to keep what this play loads.
  bool kept() const;

  Loaded own_;
  Loaded& loaded_;
  Measured* current_ = nullptr;
  Font font_;
};
