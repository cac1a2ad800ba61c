// A run of TrueType text through FreeType, laid out with FreeType's advances
// and placed like the stroke fonts' text.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

#include "cadcore/annotation/freetype_text.h"
#include "cadcore/display/draw_nodes.h"
#include "cadcore/kernel/system_setting.h"
#include "cadcore/text/font_library.h"
#include "cadcore/text/text_style.h"
#include "geomkit/library/library_globals.h"
#include "geomkit/lists/rect.h"
#include "kernel/active_context.h"
#include "text/freetype_contours.h"
#include "text/freetype_faces.h"

namespace {

constexpr char const* kFallbackFont = "ARIAL.TTF";
constexpr FT_UInt kPixelSize = 64;
constexpr long kVertical = 0x100, kBackwards = 0x80, kUpsideDown = 0x40;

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

// The rectangle of a set of points: (min x, min y), (max x, max y).
void extent_of(std::vector<std::vector<Gk_Pt>> const& runs, Gk_Pt& low, Gk_Pt& high) {
  bool any = false;
  for (auto const& run : runs)
    for (Gk_Pt const& p : run) {
      if (!any) low = high = p;
      any = true;
      low = Gk_Pt(std::min(low.x(), p.x()), std::min(low.y(), p.y()), 0.0);
      high = Gk_Pt(std::max(high.x(), p.x()), std::max(high.y(), p.y()), 0.0);
    }
}

template <class F>
void for_all(std::vector<std::vector<Gk_Pt>>& runs, Gk_Pt* box, F f) {
  for (auto& run : runs)
    for (Gk_Pt& p : run) p = f(p);
  for (int i = 0; i < 4; ++i) box[i] = f(box[i]);
}

Gk_Pt mirrored(Gk_Pt const& p, Gk_Pt const& through, double nx, double ny) {
  double const d = (p.x() - through.x()) * nx + (p.y() - through.y()) * ny;
  return Gk_Pt(p.x() - 2 * d * nx, p.y() - 2 * d * ny, 0.0);
}

// Scale, slant, turn, place, vertical shift, alignment and mirrors.
void place(std::vector<std::vector<Gk_Pt>>& runs, Gk_Pt* box, Dw_Text_Style& style,
           Gk_Pt const& position) {
  double const h = style.height(), w = style.width_scale(), angle = style.angle();
  for_all(runs, box, [&](Gk_Pt const& p) {
    return Gk_Pt(p.x() * h * w * kFreetypeUnitScale, p.y() * h * kFreetypeUnitScale, 0.0);
  });
  double slant = style.oblique_angle();
  if (slant >= std::numbers::pi) slant -= 2 * std::numbers::pi;
  if (slant > 0 && std::fabs(slant - std::numbers::pi / 2) >= resabs) {
    double const t = std::tan(slant);
    for_all(runs, box, [t](Gk_Pt const& p) { return Gk_Pt(p.x() + p.y() * t, p.y(), 0.0); });
  }
  double const c = std::cos(angle), s = std::sin(angle);
  for_all(runs, box, [&](Gk_Pt const& p) {
    return Gk_Pt(p.x() * c - p.y() * s + position.x(), p.x() * s + p.y() * c + position.y(), 0.0);
  });
  if (style.font_style() & kVertical)
    for_all(runs, box, [&](Gk_Pt const& p) { return Gk_Pt(p.x() - h * w / 2, p.y() - h, 0.0); });
  Gk_Pt low, high;
  extent_of(runs, low, high);
  Gk_Pt reference = position;
  switch (style.ali_flag()) {
    case 2:
      reference = Gk_Pt((low.x() + high.x()) / 2, (low.y() + high.y()) / 2, 0.0);
      break;
    case 32:
      reference = Gk_Pt(low.x(), high.y(), 0.0);
      break;
    case 4096:
      reference = Gk_Pt((low.x() + high.x()) / 2, low.y(), 0.0);
      break;
    case 8192:
      reference = Gk_Pt(high.x(), low.y(), 0.0);
      break;
    default:
      break;
  }
  Gk_Vec const shift = position - reference;
  for_all(runs, box, [&](Gk_Pt const& p) { return p + shift; });
  if (style.font_style() & kBackwards)
    for_all(runs, box, [&](Gk_Pt const& p) { return mirrored(p, position, c, s); });
  if (style.font_style() & kUpsideDown)
    for_all(runs, box, [&](Gk_Pt const& p) { return mirrored(p, position, -s, c); });
}

}  // namespace

bool freetype_text_to_ptsets(char const* text, Gk_Pt* position, Dw_Text_Style* style,
                             Dw_Draw_Lines_Sets* node, Gk_Rect* bounds, Gk_Pt box[4],
                             double* advance) {
  if (style == nullptr || position == nullptr) return false;
  Freetype_Faces& faces = Freetype_Faces::get();
  std::lock_guard lock(faces.mutex());
  Dw_Font_Library* lib = style->font_lib();
  FT_Face first =
      lib != nullptr ? faces.open(platform::FindFontFileByName(lib->file_name())) : nullptr;
  FT_Face second = faces.open(platform::FindFontFileByName(kFallbackFont));
  if (first == nullptr) std::swap(first, second);
  if (first == nullptr) return false;
  for (FT_Face f : {first, second})
    if (f != nullptr) FT_Set_Pixel_Sizes(f, 0, kPixelSize);
  int const pieces = static_cast<int>(std::clamp(
      active_settings().get_long_val(Dw_System_Setting::kGlyphCurveSegments), 1L, 1000L));
  Laid_Out laid = lay_out(freetype_text_codes(text), first, second, pieces);
  if (advance != nullptr)
    *advance = style->height() * style->width_scale() * kFreetypeUnitScale * laid.advance;
  std::erase_if(laid.runs, [](std::vector<Gk_Pt> const& run) { return run.empty(); });
  if (laid.runs.empty()) return false;

  Gk_Pt low, high;
  extent_of(laid.runs, low, high);
  Gk_Pt corners[4] = {low, Gk_Pt(high.x(), low.y(), 0.0), high, Gk_Pt(low.x(), high.y(), 0.0)};
  place(laid.runs, corners, *style, *position);

  std::vector<unsigned long> counts;
  std::vector<Gk_Pt> points;
  for (auto const& run : laid.runs) {
    counts.push_back(static_cast<unsigned long>(run.size()));
    points.insert(points.end(), run.begin(), run.end());
  }
  if (node != nullptr)
    node->init(static_cast<unsigned long>(counts.size()), counts.data(), points.data());
  if (box != nullptr) std::copy(std::begin(corners), std::end(corners), box);
  if (bounds != nullptr) bounds->init_by_pts(static_cast<int>(points.size()), points.data());
  return true;
}
