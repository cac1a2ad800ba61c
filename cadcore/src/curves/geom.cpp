#include "cadcore/curves/geom.h"

#include "cadcore/kernel/entity_readers.h"
#include "curves/curve_math.h"

Dw_Geom::Dw_Geom() : Dw_Drawable(nullptr) {}

Dw_Geom::~Dw_Geom() = default;

bool Dw_Geom::SetClosed() {
  int const n = segment_set_.count();
  bool const closed = n > 2 && curve_math::dist(segment_set_[0], segment_set_[n - 1]) < 0.01;
  Dw_Drawable::closed(closed ? 1 : 0);
  return closed;
}

bool Dw_Geom::copy_to(Dw_Object*& target) {
  if (auto* t = dynamic_cast<Dw_Geom*>(target)) {
    t->start_edge_ = start_edge_;
    t->end_edge_ = end_edge_;
    t->edge_new_ = edge_new_;
    t->spare_word_ = spare_word_;
  }
  return Dw_Drawable::copy_to(target);
}

void Dw_Geom::translate_lead_paths(Gk_Tran const& t) {
  edge_new_.translate(t);
  if (start_edge_.count() >= 2) start_edge_.translate(t);
  if (end_edge_.count() >= 2) end_edge_.translate(t);
}

void Dw_Geom::translate(Gk_Tran const& t, short mode) {
  if (mode == 1) {
    segment_set_.translate(t);
    sampling_.reset();
    translate_lead_paths(t);
  }
  Dw_Drawable::translate(t, mode);
}

double Dw_Geom::get_param(Gk_Pt const&) {
  return 0.0;
}
Gk_Pt Dw_Geom::get_point_by_param(double) {
  return {};
}
bool Dw_Geom::get_ptlist_by_params(double, double, Gk_Pt_List&) {
  return false;
}
bool Dw_Geom::build_by_param(Dw_Geom*&, double, double) {
  return true;
}

// ---- lead operations ---------------------------------------------------------

Gk_Pt_Set& Dw_Geom::edge_New() {
  if (edge_new_.count() == 0 && segment_set_.count() > 0) UpEdgeNew();
  return edge_new_;
}

int Dw_Geom::GetLineInfo() const {
  return (start_edge_.count() > 0 ? 1 : 0) | (end_edge_.count() > 0 ? 2 : 0);
}

bool Dw_Geom::SetStartAndEndEdge(Gk_Pt_List lead_in, Gk_Pt_List lead_out) {
  if (lead_in.count() == 0 && lead_out.count() == 0) return false;
  bakup();
  if (lead_in.count() > 0) start_edge_.init(lead_in);
  if (lead_out.count() > 0) end_edge_.init(lead_out);
  UpEdgeNew();
  return true;
}

Gk_Rect Dw_Geom::contour_and_leads_box() const {
  bool have = segment_set_.count() > 0;
  Gk_Rect box = curve_math::box_of(segment_set_);
  for (Gk_Pt_Set const* lead : {&start_edge_, &end_edge_}) {
    if (lead->count() < 2) continue;
    Gk_Rect const r = curve_math::box_of(*lead);
    if (have)
      box.union_rect(r);
    else
      box = r;
    have = true;
  }
  return box;
}

bool Dw_Geom::DeleteStartAndEndEdge(bool lead_in, bool lead_out) {
  if (!lead_in && !lead_out) return false;
  if (GetLineInfo() == 0) return false;
  bakup();
  if (lead_in && start_edge_.count() > 0) start_edge_.free();
  if (lead_out && end_edge_.count() > 0) end_edge_.free();
  all_rect() = contour_and_leads_box();
  UpEdgeNew();
  return true;
}

// ---- contour reader of the editing context -----------------------------------

Gk_Pt_Set const* dw_curve_contour(Dw_Drawable& e) {
  auto* curve = dynamic_cast<Dw_Geom*>(&e);
  return curve != nullptr ? &curve->segment_set() : nullptr;
}
