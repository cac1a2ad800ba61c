// What the containers share, and the group.
#include "cadcore/entities/group.h"

#include "cadcore/entities/hatch_type.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/entity_readers.h"
#include "cadcore/undo/undo_redo.h"
#include "entities/container_rules.h"
#include "geomkit/library/library_globals.h"
#include "geomkit/surface/draw_helpers.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/gdi.h"

// ---- shared container members ------------------------------------------------------

Gk_Void_List* dw_read_container_members(Dw_Object* obj) {
  // Every container kind keeps its members in Dw_Container's list, so one cast serves all four
  // ids; any other object gives null.
  if (obj == nullptr) return nullptr;
  switch (obj->object_id()) {
    case Dw_Object::kGroup:
    case Dw_Object::kBlockNew:
    case Dw_Object::kEmbed:
    case Dw_Object::kGroupAll:
      return &static_cast<Dw_Container*>(obj)->object_list();
    default:
      return nullptr;
  }
}

void Dw_Container::build_draw() {
  // The container's extents and overall rectangles become the union of those of its drawable
  // members. With no drawable member, both keep their previous values.
  api_dw_get_entity_list_rect(members_, rect(), all_rect());
}

void Dw_Container::draw_key_point(HDC dc, Gk_Qdc&, Gk_Tran const& t) {
  if (dc == nullptr) return;
  Gk_Rect const& r = rect();
  // Marks the four corners of the extents box, mapped by t.
  for (Gk_Pt const& corner : {r.lb(), r.lt(), Gk_Pt(r.rb()), r.rt()})
    api_dw_draw_point(dc, corner * t, 0, 3, 1);
}

void Dw_Container::assign_container(Dw_Container const& other) {
  assign_drawable(other);
  members_ = other.members_;
  base_ = other.base_;
  back_color_ = other.back_color_;
}

long Dw_Container::container_get_int(int key) {
  // A container reads the display width key as 0; every other key goes to the drawable.
  return key == kKeyDisplayWidthRead ? 0 : Dw_Drawable::get_int(key);
}

void Dw_Container::container_set_int(long key, long value) {
  // The container keeps the back colour key itself, and any other key is pushed to every member.
  // Either way, the drawable also stores it.
  if (key == kKeyBackColour) {
    back_color_ = value;
  } else {
    for (Gk_Void_Node* n = members_.head(); n != nullptr; n = n->next())
      if (auto* m = static_cast<Dw_Object*>(n->entity())) m->set_int(key, value);
  }
  Dw_Drawable::set_int(key, value);
}

bool Dw_Container::pick_inside(Gk_Pt const& cursor, Gk_Pt& hit, bool set_overall) {
  Gk_Rect const& r = rect();
  // The x test takes left-top as holding the smaller x. The y bounds are put in order only when
  // g_y_dir is false: for example, rb.y = 10 and lt.y = 2 become bottom 2 and top 10.
  if (cursor.x() < r.lt().x() || cursor.x() > r.rb().x()) return false;
  double bottom = r.rb().y(), top = r.lt().y();
  if (!g_y_dir && bottom > top) std::swap(bottom, top);
  if (cursor.y() < bottom || cursor.y() > top) return false;
  hit = cursor;
  // When set_overall is true, a hit makes the overall rectangle equal to the extents box.
  if (set_overall) all_rect() = rect();
  return true;
}

void Dw_Container::move_members(Gk_Tran const& t, short mode, bool overall) {
  // Moves the base point and every drawable member, and rebuilds each member's extents. Only mode
  // 1 also moves the container's own rectangles, and the overall one only when overall is set.
  base_ = base_ * t;
  for (Gk_Void_Node* n = members_.head(); n != nullptr; n = n->next()) {
    auto* m = static_cast<Dw_Object*>(n->entity());
    if (m == nullptr || !m->is_drawable()) continue;
    auto* d = static_cast<Dw_Drawable*>(m);
    d->translate(t, mode);
    d->build_draw();
  }
  if (mode != 1) return;
  rect().translate(t);
  if (overall) all_rect().translate(t);
}

void Dw_Container::clone_members_into(Gk_Void_List& to) {
  for (Gk_Void_Node* n = members_.head(); n != nullptr; n = n->next()) {
    auto* m = static_cast<Dw_Object*>(n->entity());
    Dw_Object* copy = nullptr;
    // Each member makes its own copy through copy_to with a null target. A member that fails or
    // gives null is not added, so the copy can hold fewer entries than the source.
    if (m != nullptr && m->copy_to(copy) && copy != nullptr) to.add(copy);
  }
}

void dw_draw_members(Dw_Drawable& container, Gk_Void_List& members, HDC dc, Gk_Qdc& qdc,
                     Gk_Tran& t) {
  // The container's flag is read once and pushed into each member before it draws, so the members
  // draw in the container's state.
  unsigned short const state = container.flag();
  for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next()) {
    auto* m = static_cast<Dw_Object*>(n->entity());
    if (m == nullptr || !m->is_drawable()) continue;
    auto* d = static_cast<Dw_Drawable*>(m);
    dw_set_member_colour(container, *d, qdc);
    d->flag(state);
    d->draw(dc, qdc, t);
  }
}

// ---- group -------------------------------------------------------------------------

Dw_Group::Dw_Group(void* first, Dw_Object* owner)
    : Dw_Container(owner), hatch_type_(new_own_pattern()) {
  // A group made with a first member takes that member's colour.
  if (first == nullptr) return;
  auto* member = static_cast<Dw_Object*>(first);
  members_.add(member);
  SetColor(member->GetColor(), false);
}

Dw_Group::Dw_Group(Dw_Group const& other) : Dw_Container() {
  copy_fields(other);
}

Dw_Group& Dw_Group::operator=(Dw_Group const& other) {
  if (this != &other) copy_fields(other);
  return *this;
}

void Dw_Group::copy_fields(Dw_Group const& other) {
  assign_container(other);
  fill_display_ = other.fill_display_;
  // The hatch pattern is deep-copied so that each group owns its own record, and a null pattern
  // stays null. The fill brush is left out of the copy.
  hatch_type_ =
      other.hatch_type_ != nullptr ? std::make_unique<Dw_Hatch_Type>(*other.hatch_type_) : nullptr;
  scale_ = other.scale_;
  angle_ = other.angle_;
  flag1_ = other.flag1_;
  value_ = other.value_;
  second_list_ = other.second_list_;
  countdown_ = other.countdown_;
  flag2_ = other.flag2_;
}

Dw_Group::~Dw_Group() {
  // Members that the drawing still lists are left alive, and the cached fill brush is freed.
  delete_members_outside_drawing(members_);
  if (fill_brush_ != nullptr) DeleteObject(fill_brush_);
}

// A target of another kind gets only the drawable fields. Otherwise the target's members are
// replaced by fresh copies and the fill, scale and angle are copied. The target's own pattern
// takes only its scale and angle.
bool Dw_Group::copy_to(Dw_Object*& target) {
  if (target == nullptr) {
    target = new Dw_Group(nullptr, nullptr);
  } else if (target->object_id() != kGroup) {
    return Dw_Drawable::copy_to(target);
  }
  auto* t = static_cast<Dw_Group*>(target);
  t->members_.clear();
  clone_members_into(t->members_);
  t->fill_display_ = fill_display_;
  t->scale_ = scale_;
  t->angle_ = angle_;
  if (hatch_type_ != nullptr && t->hatch_type_ != nullptr) {
    t->hatch_type_->scale(hatch_type_->scale());
    t->hatch_type_->angle(hatch_type_->angle());
  }
  return Dw_Drawable::copy_to(target);
}

Dw_Drawable* Dw_Group::find_hatch(Gk_Void_List& list) {
  // Walks one level per pass. It returns the first hatch met in a list, or goes down into the
  // first group met and stops scanning that list there. For example, members [line, group G, hatch
  // H], where G holds no hatch, give null, because H comes after G and is never seen. The depth
  // cap ends the walk after kMostContainerDepth + 1 levels.
  Gk_Void_List* walk = &list;
  for (int depth = 0; depth <= kMostContainerDepth; ++depth) {
    Gk_Void_List* inner = nullptr;
    for (Gk_Void_Node* n = walk->head(); n != nullptr && inner == nullptr; n = n->next()) {
      auto* m = static_cast<Dw_Object*>(n->entity());
      if (m == nullptr) continue;
      if (m->object_id() == kHatch) return static_cast<Dw_Drawable*>(m);
      if (m->object_id() == kGroup) inner = &static_cast<Dw_Group*>(m)->object_list();
    }
    // A group ends the walk of its list: the search goes on inside it only.
    if (inner == nullptr) return nullptr;
    walk = inner;
  }
  return nullptr;
}

Dw_Drawable* Dw_Group::find_hatch() {
  return find_hatch(members_);
}

double Dw_Group::get_real(int key) {
  // The pattern scale key is read through the first hatch found; a group without one gives 0.
  if (key == kKeyPatternScale) {
    Dw_Drawable* hatch = find_hatch();
    return hatch != nullptr ? hatch->get_real(kKeyPatternScale) : 0.0;
  }
  return Dw_Drawable::get_real(key);
}

void Dw_Group::set_real(long key, double value) {
  // The pattern scale goes to the hatch only, and without a hatch it is dropped; it never reaches
  // the drawable's own store.
  if (key == kKeyPatternScale) {
    if (Dw_Drawable* hatch = find_hatch()) hatch->set_real(kKeyPatternScale, value);
    return;
  }
  Dw_Drawable::set_real(key, value);
}

char const* Dw_Group::get_string(int key) {
  if (key == kKeyPatternName) {
    // Falls back to the drawable's value when there is no hatch.
    if (Dw_Drawable* hatch = find_hatch()) return hatch->get_string(kKeyPatternName);
  }
  return Dw_Drawable::get_string(key);
}

void Dw_Group::set_string(long key, char const* value) {
  if (value == nullptr) return;
  // Both pattern keys go to the hatch only; without a hatch, the value is dropped.
  if (key == kKeyPatternText || key == kKeyPatternName) {
    if (Dw_Drawable* hatch = find_hatch()) hatch->set_string(key, value);
    return;
  }
  Dw_Drawable::set_string(key, value);
}

bool Dw_Group::pick(Gk_Pt const& cursor, Gk_Pt_List&, double, Gk_Pt& hit, int&, int&) {
  return pick_inside(cursor, hit, true);
}

void Dw_Group::set_member_colour(Dw_Drawable& member, Gk_Qdc& qdc) {
  dw_set_member_colour(*this, member, qdc);
}

void Dw_Group::draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) {
  if (fill_display_) {
    draw_filled(dc, qdc, t);
    return;
  }
  unsigned short const state = flag();
  for (Gk_Void_Node* n = members_.head(); n != nullptr; n = n->next()) {
    auto* m = static_cast<Dw_Object*>(n->entity());
    if (m == nullptr || !m->is_drawable()) continue;
    auto* d = static_cast<Dw_Drawable*>(m);
    set_member_colour(*d, qdc);
    d->flag(state);
    // While a rubber band is dragged, a hatch member is drawn only as its extents box in
    // kRubberOutline, using the surface's DC when no dc is given.
    if (m->object_id() == kHatch && g_is_rubbering)
      draw_extents_outline(*d, dc != nullptr ? dc : qdc.GetDC(), t, kRubberOutline);
    else
      d->draw(dc, qdc, t);
  }
}

// Has two paths. With no dc but a surface DC, only members whose overall rectangle meets the
// surface's draw rectangle are drawn, into the renderer's path. With a dc, all members trace one
// path, which is stroked and filled here with a temporary brush.
void Dw_Group::draw_filled(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) {
  auto colour = static_cast<COLORREF>(general().display_color());
  if (colour == 0xFFFFFF) colour = 0;  // white would vanish on the material
  HDC const mem = qdc.GetDC();
  if (dc == nullptr && mem != nullptr) {
    // The view's paint: the outlines go into the path the renderer opened,
    // which it fills with the brush selected here.
    if (fill_brush_ == nullptr || fill_brush_colour_ != colour) {
      HBRUSH fresh = CreateSolidBrush(colour);
      SelectObject(mem, fresh);
      if (fill_brush_ != nullptr) DeleteObject(fill_brush_);
      fill_brush_ = fresh;
      fill_brush_colour_ = colour;
    } else {
      SelectObject(mem, fill_brush_);
    }
    unsigned short const state = flag();
    for (Gk_Void_Node* n = members_.head(); n != nullptr; n = n->next()) {
      auto* m = static_cast<Dw_Object*>(n->entity());
      if (m == nullptr || !m->is_drawable()) continue;
      auto* d = static_cast<Dw_Drawable*>(m);
      if (!d->all_rect().intersect_rect(&qdc.draw_rect())) continue;
      set_member_colour(*d, qdc);
      d->flag(state);
      d->draw(mem, qdc, t);
    }
    return;
  }
  if (dc == nullptr) return;
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ old = SelectObject(dc, brush);
  BeginPath(dc);
  for (Gk_Void_Node* n = members_.head(); n != nullptr; n = n->next()) {
    auto* m = static_cast<Dw_Object*>(n->entity());
    if (m != nullptr && m->is_drawable()) static_cast<Dw_Drawable*>(m)->draw(dc, qdc, t);
  }
  EndPath(dc);
  // Outlines the traced path with the current pen and fills it with the brush. The previous brush
  // is put back before the temporary one is deleted.
  StrokeAndFillPath(dc);
  SelectObject(dc, old);
  DeleteObject(brush);
}

void Dw_Group::back_break(Dw_Object* parent) {
  bool const recording = api_if_record_command();
  // The break is recorded first, while the group still holds its members.
  if (recording) api_get_active_undo_redo()->rec_break(this, parent);
  // Inside a parent container, the members take the group's place in order, each flagged hidden.
  // For example, siblings [A, G, B] with members x and y become [A, x, y, G, B], index ends at 3,
  // and removing at 3 drops G. If the group is not found, the members are appended and nothing is
  // removed.
  if (Gk_Void_List* siblings = dw_container_members(parent)) {
    int const at = siblings->find(this);
    int index = at < 0 ? siblings->count() : at;
    for (Gk_Void_Node* n = members_.head(); n != nullptr; n = n->next()) {
      auto* m = static_cast<Dw_Object*>(n->entity());
      if (m == nullptr) continue;
      if (m->is_drawable()) static_cast<Dw_Drawable*>(m)->flag(kHidden);
      siblings->insert(m, index++);
    }
    if (at >= 0) siblings->removeAt(index);
  } else {
    // Without a parent container, the members go back to the drawing's entity list.
    hand_back_to_drawing(members_);
  }
  // Without a recorded break nothing will ask for the members again: they
  // are the parent's or the drawing's now, and the group must not delete
  // them when it goes.
  if (!recording) members_.clear();
}
