/*
 * Turns a glyph of an outline font into closed polylines through FreeType. OutlineFace::open makes
 * a library and a face held in Impl, and the destructor frees them. glyph loads one character
 * unscaled and lets FT_Outline_Decompose drive the four callbacks below. The callbacks share a
 * Walk that holds the strokes, the tolerance and the point reached. Curves become enough straight
 * pieces to stay within the tolerance, all in font units.
 */
#include "shxfonts/outline_strokes.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

namespace shxfonts {

struct OutlineFace::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

namespace {

// Passed through FreeType's user pointer; at is where the last segment ended, which is the start
// of the next curve.
struct Walk {
  std::vector<Stroke>* strokes;
  double tolerance;
  Point at;
};

Point point_of(FT_Vector const* v) {
  return Point{static_cast<double>(v->x), static_cast<double>(v->y)};
}

// Pieces enough to keep a curve within the tolerance of its chords.
int pieces_for(double bend, double tolerance) {
  // A curve strays from its chords by about its bend over the square of the piece count, hence the
  // root. Bend 9 at tolerance 1 gives 3 pieces; bend 400 would give 20 and is held to 16.
  return std::clamp(static_cast<int>(std::ceil(std::sqrt(bend / tolerance))), 1, 16);
}

int move_to(FT_Vector const* to, void* user) {
  auto* w = static_cast<Walk*>(user);
  w->at = point_of(to);
  // Each contour opens a new stroke, and the other callbacks append to the last one, so they
  // depend on this running first.
  w->strokes->push_back(Stroke{w->at});
  return 0;
}

int line_to(FT_Vector const* to, void* user) {
  auto* w = static_cast<Walk*>(user);
  w->at = point_of(to);
  w->strokes->back().push_back(w->at);
  return 0;
}

int conic_to(FT_Vector const* control, FT_Vector const* to, void* user) {
  auto* w = static_cast<Walk*>(user);
  Point const s = w->at, c = point_of(control), e = point_of(to);
  // The curve's midpoint lies halfway between the chord's midpoint and the control point, so half
  // that distance is how far it strays from the chord.
  double const bend = std::hypot(c.x - (s.x + e.x) / 2, c.y - (s.y + e.y) / 2) / 2;
  int const n = pieces_for(bend, w->tolerance);
  for (int k = 1; k <= n; ++k) {
    double const t = static_cast<double>(k) / n, u = 1 - t;
    w->strokes->back().push_back(Point{u * u * s.x + 2 * t * u * c.x + t * t * e.x,
                                       u * u * s.y + 2 * t * u * c.y + t * t * e.y});
  }
  w->at = e;
  return 0;
}

int cubic_to(FT_Vector const* c1, FT_Vector const* c2, FT_Vector const* to, void* user) {
  auto* w = static_cast<Walk*>(user);
  Point const s = w->at, a = point_of(c1), b = point_of(c2), e = point_of(to);
  // Each control point is measured from the chord's point at the same third, and the larger
  // distance is taken.
  double const bend = std::max(std::hypot(a.x - (2 * s.x + e.x) / 3, a.y - (2 * s.y + e.y) / 3),
                               std::hypot(b.x - (s.x + 2 * e.x) / 3, b.y - (s.y + 2 * e.y) / 3));
  int const n = pieces_for(bend, w->tolerance);
  for (int k = 1; k <= n; ++k) {
    double const t = static_cast<double>(k) / n, u = 1 - t;
    w->strokes->back().push_back(
        Point{u * u * u * s.x + 3 * t * u * u * a.x + 3 * t * t * u * b.x + t * t * t * e.x,
              u * u * u * s.y + 3 * t * u * u * a.y + 3 * t * t * u * b.y + t * t * t * e.y});
  }
  w->at = e;
  return 0;
}

}  // namespace

std::unique_ptr<OutlineFace> OutlineFace::open(std::filesystem::path const& file, int index) {
  std::unique_ptr<OutlineFace> face(new OutlineFace);
  face->impl_ = std::make_unique<Impl>();
  // On failure the half-made face is dropped, and its destructor frees whatever was created.
  if (FT_Init_FreeType(&face->impl_->library) != 0) return nullptr;
  if (FT_New_Face(face->impl_->library, file.c_str(), index, &face->impl_->face) != 0)
    return nullptr;
  return face;
}

OutlineFace::~OutlineFace() {
  if (impl_ == nullptr) return;
  if (impl_->face != nullptr) FT_Done_Face(impl_->face);
  if (impl_->library != nullptr) FT_Done_FreeType(impl_->library);
}

double OutlineFace::units_per_em() const {
  return impl_->face->units_per_EM;
}

double OutlineFace::ascender() const {
  return impl_->face->ascender;
}

std::optional<StrokeGlyph> OutlineFace::glyph(char32_t code, double tolerance) const {
  FT_Face face = impl_->face;
  FT_UInt const index = FT_Get_Char_Index(face, code);
  // Index 0 means the font has no glyph for the code. Non-outline glyph formats are refused
  // because there is nothing to decompose.
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return std::nullopt;
  StrokeGlyph g;
  g.code = code;
  Walk walk{&g.strokes, tolerance, {}};
  FT_Outline_Funcs const funcs{move_to, line_to, conic_to, cubic_to, 0, 0};
  FT_Outline_Decompose(&face->glyph->outline, &funcs, &walk);
  // Every contour is closed: the stroke ends where it began.
  for (Stroke& s : g.strokes)
    if (s.size() >= 2 && (s.back().x != s.front().x || s.back().y != s.front().y))
      s.push_back(s.front());
  // A contour that was only a move leaves a one-point stroke, which is removed here.
  std::erase_if(g.strokes, [](Stroke const& s) { return s.size() < 2; });
  // The load was unscaled, so the advance is in font units like the points.
  g.advance = static_cast<double>(face->glyph->metrics.horiAdvance);
  return g;
}

}  // namespace shxfonts
