// The embedded block group.
#include <array>

#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/undo/undo_redo.h"
#include "entities/container_rules.h"
#include "geomkit/library/library_globals.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/gdi.h"

Dw_BlockNew::Dw_BlockNew(Dw_BlockNew const& other) : Dw_Container() {
  copy_fields(other);
}

Dw_BlockNew& Dw_BlockNew::operator=(Dw_BlockNew const& other) {
  if (this != &other) copy_fields(other);
  return *this;
}

// The base Dw_Drawable::copy_to writes other's drawable state into this object first. Then the
// fields of this type are assigned one by one.
void Dw_BlockNew::copy_fields(Dw_BlockNew const& other) {
  Dw_Object* self = this;
  const_cast<Dw_BlockNew&>(other).Dw_Drawable::copy_to(self);
  members_ = other.members_;
  base_ = other.base_;
  back_color_ = other.back_color_;
  scale_ = other.scale_;
  angle_ = other.angle_;
  flag_ = other.flag_;
  value1_ = other.value1_;
  second_list_ = other.second_list_;
  value2_ = other.value2_;
}

Dw_BlockNew::~Dw_BlockNew() {
  delete_members_outside_drawing(members_);
}

// A target of another kind gets only the drawable part. A new or existing block group has its
// member list cleared and refilled with clones, then takes scale and angle, and last the drawable
// part.
bool Dw_BlockNew::copy_to(Dw_Object*& target) {
  if (target == nullptr) {
    target = new Dw_BlockNew();
  } else if (target->object_id() != kBlockNew) {
    return Dw_Drawable::copy_to(target);
  }
  auto* t = static_cast<Dw_BlockNew*>(target);
  t->members_.clear();
  clone_members_into(t->members_);
  t->scale_ = scale_;
  t->angle_ = angle_;
  Dw_Drawable::copy_to(target);
  return true;
}

double Dw_BlockNew::get_real(int key) {
  return container_get_real(key);
}

void Dw_BlockNew::set_real(long key, double value) {
  if (key != -123) container_set_real(key, value);  // no pattern scale of its own
}

// The hit is a test of whether cursor lies inside, reporting the hit point. The point list,
// tolerance and the two index outputs are not used.
bool Dw_BlockNew::pick(Gk_Pt const& cursor, Gk_Pt_List&, double, Gk_Pt& hit, int&, int&) {
  return pick_inside(cursor, hit, true);
}

void Dw_BlockNew::draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) {
  // One bucket per layer colour: the groups of one colour fill as one region.
  std::array<Gk_Void_List, kColorTableSize> buckets;
  // A selected block group without a layer keeps the current colour for every member; otherwise
  // each member sets its own colour first. Every member is given the block group's flag before it
  // is drawn.
  bool const keep_colour = general().layer() == nullptr && flag() == kSelected;
  unsigned short const state = flag();
  for (Gk_Void_Node* n = members_.head(); n != nullptr; n = n->next()) {
    auto* m = static_cast<Dw_Object*>(n->entity());
    if (m == nullptr || !m->is_drawable()) continue;
    auto* d = static_cast<Dw_Drawable*>(m);
    if (!keep_colour) qdc.SetColor(static_cast<COLORREF>(d->general().color()), true);
    d->flag(state);
    // While rubber-banding, a hatch is shown only as the outline of its extents.
    if (m->object_id() == kHatch && g_is_rubbering) {
      draw_extents_outline(*d, dc != nullptr ? dc : qdc.GetDC(), t, kRubberOutline);
    } else if (m->object_id() == kGroup) {
      int const index = m->GetColor();
      // A negative or unknown colour index puts the group nowhere.
      if (index >= 0 && index < kColorTableSize) buckets[static_cast<std::size_t>(index)].add(m);
    } else {
      d->draw(dc, qdc, t);
    }
  }
  // The paths are built in the surface DC when there is one, else in dc. With neither, the group
  // buckets are not drawn.
  HDC const path_dc = qdc.GetDC() != nullptr ? qdc.GetDC() : dc;
  if (path_dc == nullptr) return;
  for (Gk_Void_List& bucket : buckets) {
    if (bucket.is_empty()) continue;
    // Filled groups leave their brush selected for the fill; a brush still
    // selected when its group goes could not be deleted.
    HGDIOBJ const before = GetCurrentObject(path_dc, OBJ_BRUSH);
    BeginPath(path_dc);
    for (Gk_Void_Node* n = bucket.head(); n != nullptr; n = n->next())
      static_cast<Dw_Drawable*>(n->entity())->draw(dc, qdc, t);
    EndPath(path_dc);
    StrokeAndFillPath(path_dc);
    if (before != nullptr) SelectObject(path_dc, before);
  }
}

// A break is recorded for undo when commands are being recorded, before the members are handed
// back to the drawing.
void Dw_BlockNew::back_break() {
  if (api_if_record_command()) api_get_active_undo_redo()->rec_break(this, nullptr);
  hand_back_to_drawing(members_);
}
