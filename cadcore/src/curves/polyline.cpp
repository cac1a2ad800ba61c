/*
 * A bulge polyline held as an owned array of count_ vertices, each with a point, a bulge and start
 * and end widths, plus one width for the whole line. Its contour is the flattened form, so length,
 * area and picks along the segments read chords. Vertex keys are indexes from 0, with -1 for the
 * first vertex and -2 for the last.
 */
#include "cadcore/curves/polyline.h"

#include <algorithm>

#include "curves/curve_math.h"
#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/surface/draw_helpers.h"

Dw_Polyline::Dw_Polyline(bool closed, unsigned long count, Dw_Pline_Pos* vertices)
    : closed_(closed), count_(vertices != nullptr ? count : 0), pline_pos_(vertices) {}

Dw_Polyline::~Dw_Polyline() = default;

Dw_Polyline* api_dw_create_polyline(int n) {
  unsigned long const count = n > 0 ? static_cast<unsigned long>(n) : 0;
  // A non-positive n makes an empty polyline; otherwise the vertices are value-initialised.
  return new Dw_Polyline(false, count, count > 0 ? new Dw_Pline_Pos[count]() : nullptr);
}

Dw_Pline_Pos& Dw_Polyline::get_new_pline_pos() {
  // Each call reallocates the array and copies every vertex, so a reference from an earlier call
  // no longer points into the array.
  auto grown = std::make_unique<Dw_Pline_Pos[]>(count_ + 1);
  std::copy_n(pline_pos_.get(), count_, grown.get());
  pline_pos_ = std::move(grown);
  return pline_pos_[count_++];
}

bool Dw_Polyline::is_have_width() const {
  // A positive global width, or any vertex with a positive start or end width, counts as width.
  if (global_width_ > 0.0) return true;
  return std::any_of(pline_pos_.get(), pline_pos_.get() + count_, [](Dw_Pline_Pos const& v) {
    return v.start_width > 0.0 || v.end_width > 0.0;
  });
}

bool Dw_Polyline::copy_to(Dw_Object*& target) {
  if (target == nullptr) {
    auto vertices = std::make_unique<Dw_Pline_Pos[]>(count_);
    std::copy_n(pline_pos_.get(), count_, vertices.get());
    auto* copy = new Dw_Polyline(closed_, count_, vertices.release());
    copy->global_width_ = global_width_;
    target = copy;
  } else if (auto* t = dynamic_cast<Dw_Polyline*>(target)) {
    t->global_width_ = global_width_;
    // A target with fewer vertices grows to hold them all.
    if (t->count_ < count_) {
      t->pline_pos_ = std::make_unique<Dw_Pline_Pos[]>(count_);
      t->count_ = count_;
    }
    std::copy_n(pline_pos_.get(), count_, t->pline_pos_.get());
  } else {
    return false;
  }
  Dw_Geom::copy_to(target);
  return true;
}

Gk_Pt Dw_Polyline::get_point(int key) {
  // Out-of-range keys answer a default point instead of reading past the array.
  if (key >= 0) return static_cast<unsigned long>(key) < count_ ? pline_pos_[key].pt : Gk_Pt();
  if (key == -1) return count_ > 0 ? pline_pos_[0].pt : Gk_Pt();
  if (key == -2) return count_ > 0 ? pline_pos_[count_ - 1].pt : Gk_Pt();
  return Dw_Geom::get_point(key);
}

double Dw_Polyline::get_real(int key) {
  Gk_Pt_Set const& c = segment_set();
  switch (key) {
    case -100:
      // Length and area are taken from the flattened contour, so an arc counts as its chords.
      return curve_math::open_length(c);
    case -101:
      return cal_pts_area(c.points(), c.count());
    case -105:
      return global_width_;
    default:
      return Dw_Geom::get_real(key);
  }
}

long Dw_Polyline::get_int(int key) {
  return key == -204 ? static_cast<long>(count_) : Dw_Geom::get_int(key);
}

void Dw_Polyline::set_point(long key, Gk_Pt const& value) {
  Dw_Pline_Pos* v = nullptr;
  if (key >= 0 && static_cast<unsigned long>(key) < count_)
    v = &pline_pos_[key];
  else if (key == -1 && count_ > 0)
    v = &pline_pos_[0];
  else if (key == -2 && count_ > 0)
    v = &pline_pos_[count_ - 1];
  if (v == nullptr) return;
  // Only x and y change; the vertex keeps its z.
  v->pt.set_x(value.x());
  v->pt.set_y(value.y());
}

bool Dw_Polyline::pick(Gk_Pt const& cursor, Gk_Pt_List&, double tolerance, Gk_Pt& hit, int& code,
                       int&) {
  for (unsigned long i = 0; i < count_; ++i) {
    if (curve_math::dist(cursor, pline_pos_[i].pt) < tolerance) {
      hit = pline_pos_[i].pt;
      code = 22;
      return true;
    }
  }
  // Past the vertices, the flattened contour is snapped, so an arc is picked along its chords.
  if (segment_set().snap_lines(cursor, tolerance, hit) < 0) return false;
  code = 57;
  return true;
}

void Dw_Polyline::draw_key_point(HDC dc, Gk_Qdc&, Gk_Tran const& t) {
  if (dc == nullptr) return;
  for (unsigned long i = 0; i < count_; ++i) api_dw_draw_point(dc, pline_pos_[i].pt * t, 0, 3, 0);
}

void Dw_Polyline::translate(Gk_Tran const& t, short mode) {
  bool const reflect = t.reflect();
  for (unsigned long i = 0; i < count_; ++i) {
    pline_pos_[i].pt = pline_pos_[i].pt * t;
    // A mirror reverses each arc's turn, and the bulge's sign gives that turn, so the bulge is
    // negated.
    if (reflect) pline_pos_[i].bulge = -pline_pos_[i].bulge;
  }
  Dw_Geom::translate(t, mode);
}
