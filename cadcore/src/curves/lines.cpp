/*
 * A polyline stored directly as the contour point set, with its leads kept by the base. init fills
 * the contour and copies it into the stored path at once, while init_contour fills it and drops
 * the stored path. Vertex keys go through vertex_point and set_vertex_point, and picking and
 * drawing read the contour and its leads.
 */
#include "cadcore/curves/lines.h"

#include <vector>

#include "curves/curve_math.h"
#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/surface/draw_helpers.h"
#include "geomkit/surface/qdc.h"

Dw_Lines::Dw_Lines(int n) {
  segment_set().init(n);
}

void Dw_Lines::init(int n, Gk_Pt const* pts) {
  segment_set().init(n, pts);
  stored_path() = segment_set();
}

void Dw_Lines::init_contour(int n, Gk_Pt const* pts) {
  segment_set().init(n, pts);
  forget_stored_path();
}

void Dw_Lines::init_contour(std::vector<Gk_Pt>&& pts) {
  segment_set().init(std::move(pts));
  forget_stored_path();
}

void Dw_Lines::init(int n) {
  segment_set().init(n);
  stored_path() = segment_set();
}

void Dw_Lines::init(Gk_Pt_List const& list) {
  std::vector<Gk_Pt> pts;
  for (Gk_Pt_Node const* node = list.head(); node != nullptr; node = node->next())
    pts.push_back(node->point());
  init(static_cast<int>(pts.size()), pts.data());
}

bool Dw_Lines::copy_to(Dw_Object*& target) {
  if (target == nullptr) {
    // A copy is of the same kind; its points are copied once, below.
    target = dynamic_cast<Dw_Mlines const*>(this) != nullptr ? new Dw_Mlines() : new Dw_Lines();
  } else if (dynamic_cast<Dw_Lines*>(target) == nullptr) {
    // A target of another kind is refused before anything is written to it.
    return false;
  }
  static_cast<Dw_Lines*>(target)->own_closed_ = own_closed_;
  Dw_Geom::copy_to(target);
  return true;
}

Gk_Pt Dw_Lines::start() {
  return segment_set().start_pos();
}

Gk_Pt Dw_Lines::end() {
  return segment_set().end_pos();
}

Gk_Pt Dw_Lines::get_point(int key) {
  Gk_Pt p;
  return vertex_point(segment_set(), key, p) ? p : Dw_Geom::get_point(key);
}

double Dw_Lines::get_real(int key) {
  Gk_Pt_Set const& v = segment_set();
  // The angle key reads the direction of the first segment; fewer than two points answer 0.
  if (key == kKeyAngle) return v.count() >= 2 ? curve_math::direction_angle(v[1] - v[0]) : 0.0;
  return contour_real(key);
}

long Dw_Lines::get_int(int key) {
  return key == kKeyCount ? count() : Dw_Geom::get_int(key);
}

void Dw_Lines::set_point(long key, Gk_Pt const& value) {
  modify_point(static_cast<int>(key), value);
  set_vertex_point(segment_set(), key, value);
  UpEdgeNew();
}

bool Dw_Lines::pick(Gk_Pt const& cursor, Gk_Pt_List&, double tolerance, Gk_Pt& hit, int& code,
                    int&) {
  Gk_Pt_Set const& v = segment_set();
  for (int i = 0; i < v.count(); ++i) {
    if (curve_math::dist(cursor, v[i]) < tolerance) {
      hit = v[i];
      code = 22;
      return true;
    }
  }
  // Vertices win over segments. After them the lead-in, the lead-out and the contour are tried in
  // that order, so where a lead overlaps the contour, the lead's hit is the one returned with code
  // 60.
  for (Gk_Pt_Set const* set : {&lead_in(), &lead_out(), &v}) {
    if (set->snap_lines(cursor, tolerance, hit) >= 0) {
      code = 60;
      return true;
    }
  }
  return false;
}

void Dw_Lines::build_draw() {
  rect() = curve_math::box_of(segment_set());
  // The display box spans the leads too, while rect stays the contour's own box.
  all_rect() = contour_and_leads_box();
  build_draw_node_with_ltype(segment_set());
}

void Dw_Lines::draw_key_point(HDC, Gk_Qdc& qdc, Gk_Tran const& t) {
  HDC const dc = qdc.GetDC();
  if (dc == nullptr) return;
  Gk_Pt_Set const& v = segment_set();
  for (int i = 0; i < v.count(); ++i) api_dw_draw_point(dc, v[i] * t, 1, 2, 1);
}

void Dw_Lines::translate(Gk_Tran const& t, short) {
  // The given mode is not passed on; the base always gets mode 1.
  Dw_Geom::translate(t, 1);
}

// Always refuses, leaving out as given.
bool Dw_Lines::build_by_param(Dw_Geom*&, double, double) {
  return false;
}
