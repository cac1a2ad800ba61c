#include "cadcore/kernel/entity_extents.h"

#include <algorithm>

#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/object_list.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/planar/loop.h"

namespace {

// Left-top keeps the smaller x and larger y, right-bottom the larger x and
// smaller y.
void widen(Gk_Rect& into, Gk_Rect const& r) {
  into.lt().set_x(std::min(into.lt().x(), r.lt().x()));
  into.lt().set_y(std::max(into.lt().y(), r.lt().y()));
  into.rb().set_x(std::max(into.rb().x(), r.rb().x()));
  into.rb().set_y(std::min(into.rb().y(), r.rb().y()));
}

class Rect_Union {
 public:
  Rect_Union(Gk_Rect& rect, Gk_Rect& all) : rect_(rect), all_(all) {}
  void add(Dw_Drawable& e) {
    Gk_Rect const& overall = e.all_rect();
    if (first_) {
      rect_ = e.rect();
      all_ = overall;
      first_ = false;
    } else {
      widen(rect_, e.rect());
      widen(all_, overall);
    }
  }
  bool any() const { return !first_; }

 private:
  Gk_Rect& rect_;
  Gk_Rect& all_;
  bool first_ = true;
};

}  // namespace

bool api_dw_get_entity_list_rect(Dw_Object_List& list, Gk_Rect& rect, Gk_Rect& all) {
  if (list.is_empty()) return false;
  Gk_Rect r, a;
  Rect_Union u(r, a);
  for (Dw_Object* o = list.get_head(); o != nullptr; o = o->next())
    if (o->is_drawable()) u.add(*static_cast<Dw_Drawable*>(o));
  if (!u.any()) return false;
  rect = r;
  all = a;
  return true;
}

bool api_dw_get_entity_list_rect(Gk_Void_List& list, Gk_Rect& rect, Gk_Rect& all) {
  Gk_Rect r, a;
  Rect_Union u(r, a);
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next()) {
    auto* o = static_cast<Dw_Object*>(n->entity());
    if (o != nullptr && o->is_drawable()) u.add(*static_cast<Dw_Drawable*>(o));
  }
  if (!u.any()) return false;
  rect = r;
  all = a;
  return true;
}

bool api_dw_get_entity_list_rect(std::vector<Dw_Drawable*> list, Gk_Rect& rect, Gk_Rect& all) {
  Gk_Rect r, a;
  Rect_Union u(r, a);
  for (Dw_Drawable* e : list)
    if (e != nullptr) u.add(*e);
  if (!u.any()) return false;
  rect = r;
  all = a;
  return true;
}

bool api_dw_get_loop_list_rect(Gk_Void_List& loops, Gk_Rect& rect) {
  bool first = true;
  for (Gk_Void_Node* n = loops.head(); n != nullptr; n = n->next()) {
    auto* loop = static_cast<Gk_Loop*>(n->entity());
    if (loop == nullptr || loop->rect() == nullptr) continue;
    if (first)
      rect = *loop->rect();
    else
      widen(rect, *loop->rect());
    first = false;
  }
  return !first;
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
  if (any) rect.set_rect(Gk_Pt(min_x, max_y, 0.0), Gk_Pt(max_x, min_y, 0.0));
  return true;
}
