// A run of TrueType text through FreeType, laid out with FreeType's advances
// and placed like the stroke fonts' text.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "annotation/font_file_memo.h"
#include "annotation/text_placement.h"
#include "cadcore/annotation/freetype_text.h"
#include "cadcore/display/draw_nodes.h"
#include "cadcore/kernel/system_setting.h"
#include "cadcore/text/font_library.h"
#include "cadcore/text/text_style.h"
#include "geomkit/lists/rect.h"
#include "kernel/active_context.h"
#include "text/freetype_contours.h"
#include "text/freetype_faces.h"

// A loaded glyph's outline at the pen's origin (its points in 1/64 pixels
// of a 64 pixel em, which 32 bits hold), and its advance.
struct Kept_Glyph {
  std::vector<std::array<std::int32_t, 2>> points;
  std::vector<char> tags;
  std::vector<short> contours;
  FT_Pos advance = 0;
};

struct Freetype_Glyph_Memo::Glyphs {
  std::map<std::pair<FT_Face, FT_UInt>, Kept_Glyph> kept;
};

namespace {

constexpr char const* kFallbackFont = "ARIAL.TTF";
constexpr FT_UInt kPixelSize = 64;

thread_local Freetype_Glyph_Memo::Glyphs* t_glyphs = nullptr;

// The glyph from the thread's memo, loaded into it when it is not there
// yet; null without a memo or when the glyph has no outline (the caller
// then loads it as it always did). `pen` is the face's pen, set again.
Kept_Glyph const* memo_glyph(FT_Face face, FT_UInt index, FT_Vector& pen) {
  if (t_glyphs == nullptr) return nullptr;
  auto const key = std::make_pair(face, index);
  if (auto it = t_glyphs->kept.find(key); it != t_glyphs->kept.end()) return &it->second;
  // Loaded at the origin: the pen only moves the outline after hinting.
  FT_Set_Transform(face, nullptr, nullptr);
  bool const loaded = FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
                      face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
  FT_Set_Transform(face, nullptr, &pen);
  if (!loaded) return nullptr;
  FT_Outline const& o = face->glyph->outline;
  Kept_Glyph g;
  g.points.reserve(static_cast<std::size_t>(o.n_points));
  for (short i = 0; i < o.n_points; ++i)
    g.points.push_back(
        {static_cast<std::int32_t>(o.points[i].x), static_cast<std::int32_t>(o.points[i].y)});
  g.tags.assign(o.tags, o.tags + o.n_points);
  g.contours.assign(o.contours, o.contours + o.n_contours);
  g.advance = face->glyph->advance.x;
  return &t_glyphs->kept.emplace(key, std::move(g)).first->second;
}

// The runs of a kept glyph with the pen at `pen`.
void kept_runs(Kept_Glyph const& g, FT_Vector const& pen, int pieces,
               std::vector<std::vector<Gk_Pt>>& runs) {
  std::vector<FT_Vector> moved;
  moved.reserve(g.points.size());
  for (auto const& [x, y] : g.points) moved.push_back({x + pen.x, y + pen.y});
  FT_Outline o{};
  o.n_contours = static_cast<short>(g.contours.size());
  o.n_points = static_cast<short>(moved.size());
  o.points = moved.data();
  o.tags = const_cast<char*>(g.tags.data());
  o.contours = const_cast<short*>(g.contours.data());
  outline_to_runs(o, pieces, runs);
}

struct Laid_Out {
  std::vector<std::vector<Gk_Pt>> runs;
  double advance = 0.0;  // FreeType units
};

// Every code on a pen moving from (0, 0) by the glyphs' advances; a code the
// first face lacks comes from the second when there is one.
Laid_Out lay_out(std::u32string const& codes, FT_Face first, FT_Face second, int pieces) {
  Laid_Out out;
  FT_Vector pen{0, 0};
  for (char32_t code : codes) {
    for (FT_Face f : {first, second})
      if (f != nullptr) FT_Set_Transform(f, nullptr, &pen);
    FT_Face face = first;
    FT_UInt index = FT_Get_Char_Index(first, code);
    if (index == 0 && second != nullptr) {
      face = second;
      index = FT_Get_Char_Index(second, code);
    }
    if (Kept_Glyph const* kept = memo_glyph(face, index, pen)) {
      kept_runs(*kept, pen, pieces, out.runs);
      pen.x += kept->advance;
      continue;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
      outline_to_runs(face->glyph->outline, pieces, out.runs);
    pen.x += face->glyph->advance.x;
  }
  for (FT_Face f : {first, second})
    if (f != nullptr) FT_Set_Transform(f, nullptr, nullptr);
  out.advance = static_cast<double>(pen.x);
  return out;
}

}  // namespace

Freetype_Glyph_Memo::Freetype_Glyph_Memo() {
  if (t_glyphs != nullptr) return;
  glyphs_ = std::make_unique<Glyphs>();
  t_glyphs = glyphs_.get();
}

Freetype_Glyph_Memo::~Freetype_Glyph_Memo() {
  if (glyphs_ != nullptr) t_glyphs = nullptr;
}

bool freetype_text_to_ptsets(char const* text, Gk_Pt* position, Dw_Text_Style* style,
                             Dw_Draw_Lines_Sets* node, Gk_Rect* bounds, Gk_Pt box[4],
                             double* advance) {
  if (style == nullptr || position == nullptr) return false;
  Freetype_Faces& faces = Freetype_Faces::get();
  std::lock_guard lock(faces.mutex());
  Dw_Font_Library* lib = style->font_lib();
  FT_Face first = lib != nullptr ? faces.open(Font_File_Memo::find(lib->file_name())) : nullptr;
  FT_Face second = faces.open(Font_File_Memo::find(kFallbackFont));
  if (first == nullptr) std::swap(first, second);
  if (first == nullptr) return false;
  for (FT_Face f : {first, second})
    if (f != nullptr) FT_Set_Pixel_Sizes(f, 0, kPixelSize);
  int const pieces = static_cast<int>(std::clamp(
      active_settings().get_long_val(Dw_System_Setting::kGlyphCurveSegments), 1L, 1000L));
  Laid_Out laid = lay_out(freetype_text_codes(text), first, second, pieces);
  if (advance != nullptr)
    *advance = style->height() * style->width_scale() * kFreetypeUnitScale * laid.advance;
  std::vector<unsigned long> counts;
  std::vector<Gk_Pt> points;
  for (auto const& run : laid.runs) {
    if (run.empty()) continue;
    counts.push_back(static_cast<unsigned long>(run.size()));
    points.insert(points.end(), run.begin(), run.end());
  }
  if (points.empty()) return false;

  Gk_Rect unplaced;
  text_points_rect(points, unplaced);
  Gk_Pt corners[4] = {unplaced.lb(), unplaced.rb(), unplaced.rt(), unplaced.lt()};
  // FreeType units to drawing units, the start of the base line on the position.
  double const sx = style->height() * style->width_scale() * kFreetypeUnitScale;
  double const sy = style->height() * kFreetypeUnitScale;
  auto to_drawing = [&](Gk_Pt const& p) {
    return Gk_Pt(position->x() + p.x() * sx, position->y() + p.y() * sy, 0.0);
  };
  for (Gk_Pt& p : points) p = to_drawing(p);
  for (Gk_Pt& p : corners) p = to_drawing(p);
  finish_text_placement(points, corners, *style, *position);

  if (node != nullptr)
    node->init(static_cast<unsigned long>(counts.size()), counts.data(), points.data());
  if (box != nullptr) std::copy(std::begin(corners), std::end(corners), box);
  if (bounds != nullptr) text_points_rect(points, *bounds);
  return true;
}
