/*
 * Computes bounding rectangles for lists of entities, loops and point lists. Dw_Rect_Union grows
 * one rectangle whose left-top corner holds the smallest x and the largest y, so y runs upward.
 * Rect_Union runs two such unions side by side for each drawable: one for its extents and one for
 * its all_rect(). The entity-list overloads skip nulls and non-drawables, and they report false,
 * leaving the outputs untouched, when nothing was added.
 */
#include "cadcore/kernel/entity_extents.h"

#include <algorithm>

#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/object_list.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/planar/loop.h"

void Dw_Rect_Union::add(Gk_Rect const& r) {
  // The first rectangle is copied as it is, so no sentinel bounds are needed.
  if (first_) {
    rect_ = r;
    first_ = false;
    return;
  }
  rect_.lt().set_x(std::min(rect_.lt().x(), r.lt().x()));
  // Top y takes the larger value. For example, (0,10)-(5,0) joined with (-2,4)-(8,-1) gives
  // (-2,10)-(8,-1).
  rect_.lt().set_y(std::max(rect_.lt().y(), r.lt().y()));
  rect_.rb().set_x(std::max(rect_.rb().x(), r.rb().x()));
  rect_.rb().set_y(std::min(rect_.rb().y(), r.rb().y()));
}

void Dw_Rect_Union::add_extents(Dw_Drawable& e) {
  // all_rect() is called before rect() is read; its return value is not used here.
  e.all_rect();
  add(e.rect());
}

namespace {

// An entity's extents and its overall rectangle, each in a union of its own.
class Rect_Union {
 public:
  void add(Dw_Drawable& e) {
    rect_.add_extents(e);
    all_.add(e.all_rect());
  }
  // False, with both untouched, when nothing was added.
  bool take(Gk_Rect& rect, Gk_Rect& all) const {
    // Both unions receive every entity, so checking one is enough to tell whether anything was
    // added.
    if (!rect_.any()) return false;
    rect = rect_.rect();
    all = all_.rect();
    return true;
  }

 private:
  Dw_Rect_Union rect_;
  Dw_Rect_Union all_;
};

}  // namespace

bool api_dw_get_entity_list_rect(Dw_Object_List& list, Gk_Rect& rect, Gk_Rect& all) {
  // An empty list returns false before any walk.
  if (list.is_empty()) return false;
  Rect_Union u;
  for (Dw_Object* o = list.get_head(); o != nullptr; o = o->next())
    if (o->is_drawable()) u.add(*static_cast<Dw_Drawable*>(o));
  return u.take(rect, all);
}

bool api_dw_get_entity_list_rect(Gk_Void_List& list, Gk_Rect& rect, Gk_Rect& all) {
  Rect_Union u;
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next()) {
    // Every entry in the void list is taken to be a Dw_Object.
    auto* o = static_cast<Dw_Object*>(n->entity());
    if (o != nullptr && o->is_drawable()) u.add(*static_cast<Dw_Drawable*>(o));
  }
  return u.take(rect, all);
}

// The vector is taken by value, so the caller's vector of pointers is copied.
bool api_dw_get_entity_list_rect(std::vector<Dw_Drawable*> list, Gk_Rect& rect, Gk_Rect& all) {
  Rect_Union u;
  for (Dw_Drawable* e : list)
    if (e != nullptr) u.add(*e);
  return u.take(rect, all);
}

bool api_dw_get_loop_list_rect(Gk_Void_List& loops, Gk_Rect& rect) {
  Dw_Rect_Union u;
  for (Gk_Void_Node* n = loops.head(); n != nullptr; n = n->next()) {
    auto* loop = static_cast<Gk_Loop*>(n->entity());
    // Loops that have no rectangle add nothing.
    if (loop != nullptr && loop->rect() != nullptr) u.add(*loop->rect());
  }
  // rect keeps its old value when no loop contributed.
  if (u.any()) rect = u.rect();
  return u.any();
}

bool api_dw_get_ptlist_list_rect(Gk_Void_List& lists, Gk_Rect& rect) {
  double max_x = -100000000.0, max_y = -100000000.0;
  double min_x = 1000000000.0, min_y = 1000000000.0;
  bool any = false;
  for (Gk_Void_Node* n = lists.head(); n != nullptr; n = n->next()) {
    auto* pts = static_cast<Gk_Pt_List*>(n->entity());
    if (pts == nullptr) continue;
    for (Gk_Pt_Node* p = pts->head(); p != nullptr; p = p->next()) {
      min_x = std::min(min_x, p->point().x());
      max_x = std::max(max_x, p->point().x());
      min_y = std::min(min_y, p->point().y());
      max_y = std::max(max_y, p->point().y());
      any = true;
    }
  }
  // rect is set only if some point was seen. Its left-top is (min x, max y) and z is 0.
  if (any) rect.set_rect(Gk_Pt(min_x, max_y, 0.0), Gk_Pt(max_x, min_y, 0.0));
  return true;
}
