// Selecting by a dragged rectangle: window selection takes what lies inside,
// crossing selection also what the box cuts, decided per kind of entity.
#include <vector>

#include "cadcore/display/draw_nodes.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_readers.h"
#include "cadcore/kernel/layer.h"
#include "cadcore/operation/operation.h"
#include "geomkit/library/library_globals.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/planar/planar_algorithms.h"

namespace {

// User-data slot 1 in this range: the application keeps the entity out of
// rectangle selection.
constexpr int kIgnoreSlot = 1;
// Slot 3: -1 ordinary entity, positive: an entity that ordinary ones beat.
constexpr int kRankSlot = 3;

bool skipped_by_state(Dw_Drawable& e, bool exclusive) {
  std::int32_t const ignore = e.user_value(kIgnoreSlot);
  if (ignore >= 0 && ignore <= 10000) return true;
  if (exclusive && e.user_value(kRankSlot) > 0) return true;
  if (Dw_Layer* layer = e.general().layer()) {
    if (layer->freeze() || !layer->visibility()) return true;
  } else if (e.flag() == Dw_Drawable::kHidden) {
    return true;
  }
  return e.general().lock();
}

// Points of the point runs of a display node and its children.
void node_points(Dw_Draw_Node* node, std::vector<Gk_Pt>& out, int depth = 0) {
  if (node == nullptr || depth > 64) return;
  if (auto* run = dynamic_cast<Gk_Pt_Set*>(node)) {
    out.insert(out.end(), run->points(), run->points() + run->count());
  } else if (auto* runs = dynamic_cast<Gk_Pt_Sets*>(node)) {
    out.insert(out.end(), runs->points(), runs->points() + runs->pts_count());
  } else if (auto* nodes = dynamic_cast<Dw_Draw_Nodes*>(node)) {
    for (Dw_Draw_Node* n = nodes->node_list().head(); n != nullptr; n = n->next())
      node_points(n, out, depth + 1);
  }
}

bool any_in(std::vector<Gk_Pt> const& pts, Gk_Rect const& box) {
  for (Gk_Pt const& p : pts)
    if (box.pt_in_rect(p, 0.0)) return true;
  return false;
}

// Whether an entity that the crossing box touches without containing it is
// selected.
bool crossing_selects(Dw_Drawable& e, Gk_Rect const& box) {
  Dw_Entity_Readers const& readers = dw_entity_readers();
  if (e.object_type() == Dw_Object::kGeometry) {
    Gk_Pt_Set const* contour = readers.contour != nullptr ? readers.contour(e) : nullptr;
    if (contour == nullptr || contour->count() == 0) return false;
    Gk_Pt const outline[5] = {box.lt(), box.rt(), box.rb(), box.lb(), box.lt()};
    Gk_Pt_List crossings;
    return api_dw_lines_intersection(contour->points(), contour->count(), outline, 5, crossings);
  }
  switch (e.object_id()) {
    case Dw_Object::kText: {
      std::vector<Gk_Pt> pts;
      node_points(e.draw_node(), pts);
      return any_in(pts, box);
    }
    case Dw_Object::kDimension: {
      Gk_Pt mid;
      return readers.dimension_text_mid != nullptr && readers.dimension_text_mid(e, mid) &&
             box.pt_in_rect(mid, 0.0);
    }
    case Dw_Object::kTraceText:
      return readers.char_positions != nullptr && any_in(readers.char_positions(e), box);
    case Dw_Object::kImage:
    case Dw_Object::kGroup:
    case Dw_Object::kBlockNew:
    case Dw_Object::kGroupAll:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool Dw_Operation::rect_select(Gk_Pt const& p1, Gk_Pt const& p2, bool) {
  changed_ = 1;
  clear_selectlist(false);
  bool window = false;
  if (g_x_y_jiaohuan)
    window = p1.y() < p2.y();
  else
    window = g_x_dir ? p1.x() < p2.x() : p1.x() > p2.x();
  Gk_Rect box;
  box.set_two_points(p1, p2);
  return select_in_rect(box, window);
}

bool Dw_Operation::select_in_rect(Gk_Rect const& box, bool window) {
  if (drawing_ == nullptr) return true;
  bool exclusive = false;
  std::int32_t last_rank = 0;  // slot 3 of the entity selected last
  for (Dw_Object* o = drawing_->get_active_object_list().get_head(); o != nullptr; o = o->next()) {
    if (!o->is_drawable()) continue;
    auto& e = *static_cast<Dw_Drawable*>(o);
    if (skipped_by_state(e, exclusive)) continue;
    bool const inside = box.rect_in_rect(e.rect());
    if (!inside && (window || !box.intersect_rect(&e.rect()))) continue;
    std::int32_t const rank = e.user_value(kRankSlot);
    if (last_rank == -1 && rank > 0) {
      exclusive = true;
      continue;
    }
    if (last_rank != 0 && last_rank != -1 && rank == -1) {
      // An ordinary entity beats the ranked ones chosen so far.
      clear_selectlist(false);
      exclusive = true;
    }
    if (!inside && !crossing_selects(e, box)) continue;
    if (add_entity_to_selection_quickly(&e, false)) last_rank = rank;
  }
  return true;
}
