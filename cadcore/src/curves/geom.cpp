/*
 * Base of the curve entities. It owns the sampled contour in segment_set_ and optional lead paths
 * (lead-in, lead-out and a combined stored path), which are allocated on first write. Subclasses
 * fill the contour in build_draw, and the property-key helpers, the bounding box and the lead
 * operations all read it. Copy and translate carry the contour and the leads along with the
 * drawable state.
 */
#include "cadcore/curves/geom.h"

#include "cadcore/kernel/entity_readers.h"
#include "curves/curve_math.h"
#include "geomkit/planar/planar_algorithms.h"

Dw_Geom::Dw_Geom() : Dw_Drawable(nullptr) {}

Dw_Geom::~Dw_Geom() = default;

namespace {
Gk_Pt_Set const& no_points() {
  static Gk_Pt_Set const empty;
  return empty;
}
}  // namespace

Dw_Geom::LeadPaths& Dw_Geom::lead_paths() {
  if (lead_paths_ == nullptr) lead_paths_ = std::make_unique<LeadPaths>();
  return *lead_paths_;
}

Gk_Pt_Set const& Dw_Geom::lead_in() const {
  // Without leads a shared empty set is returned, so reading never allocates.
  return lead_paths_ != nullptr ? lead_paths_->start_edge : no_points();
}

Gk_Pt_Set const& Dw_Geom::lead_out() const {
  return lead_paths_ != nullptr ? lead_paths_->end_edge : no_points();
}

void Dw_Geom::forget_stored_path() {
  if (lead_paths_ != nullptr) lead_paths_->edge_new.free();
}

bool Dw_Geom::SetClosed() {
  int const n = segment_set_.count();
  // Closed needs at least 3 points with the ends within 0.01. An ellipse contour, which repeats
  // its first point, qualifies.
  bool const closed = n > 2 && curve_math::dist(segment_set_[0], segment_set_[n - 1]) < 0.01;
  Dw_Drawable::closed(closed ? 1 : 0);
  return closed;
}

// The contour is copied only onto another Dw_Geom that is not this object. Leads are deep-copied,
// or cleared on the target when the source has none.
bool Dw_Geom::copy_to(Dw_Object*& target) {
  // The contour travels too: undo restores an entity through this copy, and
  // its combined path must stay the one of the contour it came with.
  if (auto* t = dynamic_cast<Dw_Geom*>(target); t != nullptr && t != this) {
    t->segment_set_ = segment_set_;
    if (lead_paths_ != nullptr)
      t->lead_paths() = *lead_paths_;
    else
      t->lead_paths_.reset();
    t->spare_word_ = spare_word_;
  }
  return Dw_Drawable::copy_to(target);
}

void Dw_Geom::translate_lead_paths(Gk_Tran const& t) {
  if (lead_paths_ == nullptr) return;
  lead_paths_->edge_new.translate(t);
  lead_paths_->start_edge.translate(t);
  lead_paths_->end_edge.translate(t);
}

void Dw_Geom::translate(Gk_Tran const& t, short mode) {
  // Only mode 1 moves the contour and leads; other modes go straight to the drawable.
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
void Dw_Geom::contour_points(std::vector<Gk_Pt>& out) {
  // Rebuilds first, so the points match the current shape of whichever subclass this is.
  build_draw();
  out.assign(segment_set_.points(), segment_set_.points() + segment_set_.count());
}

// ---- property keys shared by the curves ---------------------------------------

bool Dw_Geom::vertex_point(Gk_Pt_Set const& run, int key, Gk_Pt& out) {
  // An index past the end yields a default point and still returns true. Only an unknown negative
  // key returns false, which lets callers fall back.
  if (key >= 0)
    out = key < run.count() ? run[key] : Gk_Pt();
  else if (key == kKeyStart)
    out = run.start_pos();
  else if (key == kKeyEnd)
    out = run.end_pos();
  else
    return false;
  return true;
}

bool Dw_Geom::set_vertex_point(Gk_Pt_Set& run, long key, Gk_Pt const& value) {
  int const n = run.count();
  if (key >= 0) {
    // Out-of-range indices, and start or end on an empty set, are ignored but still count as
    // handled.
    if (key < n) run.points()[key] = value;
  } else if (key == kKeyStart || key == kKeyEnd) {
    if (n > 0) run.points()[key == kKeyStart ? 0 : n - 1] = value;
  } else {
    return false;
  }
  return true;
}

double Dw_Geom::contour_real(int key) {
  switch (key) {
    case kKeyLength:
      // This is the open length; a contour that repeats its first point already includes the
      // closing segment.
      return curve_math::open_length(segment_set_);
    case kKeyArea:
      return cal_pts_area(segment_set_.points(), segment_set_.count());
    default:
      return Dw_Drawable::get_real(key);
  }
}

// ---- lead operations ---------------------------------------------------------

Gk_Pt_Set& Dw_Geom::edge_New() {
  // The combined path is rebuilt lazily when it is empty, and only when there is a contour to
  // build it from.
  if (stored_path().count() == 0 && segment_set_.count() > 0) rebuild_path();
  return stored_path();
}

bool Dw_Geom::path_made_when_read() const {
  return GetLineInfo() == 0 && (lead_paths_ == nullptr || lead_paths_->edge_new.count() == 0) &&
         contour_is_geometry();
}

int Dw_Geom::GetLineInfo() const {
  // Bit 1 marks a lead-in and bit 2 a lead-out, so both together give 3.
  return (lead_in().count() > 0 ? 1 : 0) | (lead_out().count() > 0 ? 2 : 0);
}

bool Dw_Geom::SetStartAndEndEdge(Gk_Pt_List lead_in, Gk_Pt_List lead_out) {
  if (lead_in.count() == 0 && lead_out.count() == 0) return false;
  // The backup happens only when a change will follow, and before it. An empty list keeps that
  // side's existing lead.
  bakup();
  if (lead_in.count() > 0) start_edge().init(lead_in);
  if (lead_out.count() > 0) end_edge().init(lead_out);
  UpEdgeNew();
  return true;
}

Gk_Rect Dw_Geom::contour_and_leads_box() const {
  bool have = segment_set_.count() > 0;
  Gk_Rect box = curve_math::box_of(segment_set_);
  for (Gk_Pt_Set const* lead : {&lead_in(), &lead_out()}) {
    // Leads with fewer than 2 points are skipped. With no contour, the first lead's box replaces
    // the zero rectangle instead of being united with it.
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
  // When there is nothing to delete, the method returns false before any backup.
  if (GetLineInfo() == 0) return false;
  bakup();
  if (lead_in && start_edge().count() > 0) start_edge().free();
  if (lead_out && end_edge().count() > 0) end_edge().free();
  all_rect() = contour_and_leads_box();
  UpEdgeNew();
  return true;
}

// ---- contour reader of the editing context -----------------------------------

Gk_Pt_Set const* dw_read_curve_contour(Dw_Drawable& e) {
  auto* curve = dynamic_cast<Dw_Geom*>(&e);
  return curve != nullptr ? &curve->segment_set() : nullptr;
}
