/*
 * Answers the entity-list queries of the public API. It computes bounding rectangles of entity,
 * loop and point lists, and gives hit codes for the handles around a list's box. It also draws a
 * list scaled into a device rectangle, gives a type id's display name and gathers objects by
 * selector. The three entity-list rectangle overloads share Rect_Union, which seeds both
 * rectangles from the first drawable entity and widens them with each later one, so objects that
 * are not drawable never count. Left-top holds the larger y.
 */
#include "cadcore/api/entity_list.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object_list.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/planar/loop.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/gdi.h"

namespace {

// Left-top keeps the smaller x and larger y, right-bottom the larger x and
// smaller y.
void widen(Gk_Rect& into, Gk_Rect const& r) {
  into.lt().set_x(std::min(into.lt().x(), r.lt().x()));
  into.lt().set_y(std::max(into.lt().y(), r.lt().y()));
  into.rb().set_x(std::max(into.rb().x(), r.rb().x()));
  into.rb().set_y(std::min(into.rb().y(), r.rb().y()));
}

// Writes into the caller's two rectangles by reference. first_ records whether any entity has been
// added, so when any() is false neither rectangle was written.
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

struct Type_Name {
  long id;
  char const* name;
};

constexpr Type_Name kTypeNames[] = {
    {3, "圆弧"},      {4, "弧形文字"},  {10, "样条曲线"}, {18, "圆"},       {22, "尺寸"},
    {27, "椭圆"},     {28, "椭圆弧"},   {44, "剖面线"},   {45, "块插入"},   {47, "图片"},
    {50, "直线"},     {51, "折线"},     {71, "多义线"},   {79, "封闭区域"}, {88, "文字"},
    {93, "轨迹文字"}, {97, "多行文字"}, {98, "点"},       {101, "面"},      {103, "组"},
};

}  // namespace

// Works on local rectangles and copies them out only on success, so rect and all keep their values
// when nothing drawable is found.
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

// The vector is taken by value, and null entries are skipped.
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
    // Loops without a rectangle are skipped; the result is false only when none of them has one.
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
  // rect is set only when at least one point was seen; the result is true either way.
  if (any) rect.set_rect(Gk_Pt(min_x, max_y, 0.0), Gk_Pt(max_x, min_y, 0.0));
  return true;
}

bool api_dw_delete_entity(Dw_Object* obj, Dw_Operation& op) {
  return op.delete_object(obj, false);
}

bool api_dw_draw_object_list_on_dc(HDC dc, Gk_Void_List& list, int x, int y, int w, int h) {
  if (dc == nullptr || list.is_empty() || w < 1 || h < 1) return false;
  Gk_Rect extents, overall;
  if (!api_dw_get_entity_list_rect(list, extents, overall)) return false;
  // Example: extents 100 wide and 50 high in a 204 by 104 box give sx = 200 / 100 = 2 and sy = 100
  // / 50 = 2, so s = 2, and the 4 spare units leave a 2-unit margin on each side.
  double const width = extents.rb().x() - extents.lt().x();
  double const height = extents.lt().y() - extents.rb().y();
  // A flat list fits by its other side; a single point has no scale.
  double const sx = width > 0.0 ? (w - 4) / width : std::numeric_limits<double>::infinity();
  double const sy = height > 0.0 ? (h - 4) / height : std::numeric_limits<double>::infinity();
  double const s = std::min(sx, sy);
  // Rejects extents that are zero on both sides, where s stays infinite, and any scale that is not
  // positive, such as w or h below 4.
  if (!(s < std::numeric_limits<double>::infinity()) || s <= 0.0) return false;
  Gk_Pt const centre = extents.center();
  // Built from the translation of the extents centre to the origin, the scale s, a reflection with
  // vector (0, 1, 0) and the offset (x, y).
  Gk_Tran t = translate_transf(Gk_Pt() - centre) * scale_transf(s) *
              reflect_transf(Gk_Vec(0.0, 1.0, 0.0)) *
              translate_transf(Gk_Vec(static_cast<double>(x), static_cast<double>(y), 0.0));
  // A one-pixel red pen is selected for the members. After drawing, the previous object is put
  // back before the pen is deleted.
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  Gk_Qdc qdc;
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next()) {
    auto* o = static_cast<Dw_Object*>(n->entity());
    if (o != nullptr && o->is_drawable()) static_cast<Dw_Drawable*>(o)->draw(dc, qdc, t);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
  return true;
}

bool api_dw_get_object_type_name(long id, char* out, int size) {
  if (out == nullptr || size < 1) return false;
  // Ids missing from the table keep the default name; when several entries match, the last one
  // wins.
  char const* name = "未知";
  for (Type_Name const& t : kTypeNames)
    if (t.id == id) name = t.name;
  std::size_t n = std::strlen(name);
  // Cut on a character boundary: never inside a multi-byte sequence.
  while (n + 1 > static_cast<std::size_t>(size)) {
    --n;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(out, name, n);
  out[n] = '\0';
  return true;
}

int api_dw_get_entity_list_rect_relation(Gk_Void_List& list, Gk_Pt const& pt, double tol) {
  if (list.is_empty()) return -1;
  Gk_Rect extents, box;
  if (!api_dw_get_entity_list_rect(list, extents, box)) return -1;
  Dw_Operation* op = g_Undo_Redo_operation;
  Dw_Draw_Render* render = op != nullptr ? op->cur_draw_render() : nullptr;
  if (render == nullptr) return -1;
  // d is four screen units turned into drawing units by the inverse view scaling, so the box is
  // offset by the same on-screen margin at any zoom.
  double const d = 4.0 * render->drawing_to_screen().inverse().scaling();
  box.offset(d);
  struct Handle {
    int code;
    Gk_Pt at;
  };
  // The handles are tried in this order and the first one within tol wins, so when tol is large a
  // corner is chosen ahead of the centre.
  Handle const handles[] = {{28, box.lt()}, {31, box.rb()},     {29, box.lb()},
                            {30, box.rt()}, {23, box.center()}, {26, box.lm()},
                            {27, box.rm()}, {24, box.tm()},     {25, box.bm()}};
  for (Handle const& h : handles)
    if ((pt - h.at).len() < tol) return h.code;
  return -1;
}

void api_dw_get_entity_list_by_obj_id(Gk_Void_List& out, long selector, Dw_Operation& op) {
  out.clear();
  Dw_Drawing* drawing = op.drawing();
  switch (selector) {
    case -1:
      if (drawing == nullptr) return;
      for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next()) {
        int const type = o->object_type();
        // Drawable objects of types 6 to 10 whose general data is disabled are left out; every
        // other object in the drawing's entity list is gathered.
        bool const disabled = o->is_drawable() && type >= 6 && type <= 10 &&
                              static_cast<Dw_Drawable*>(o)->general().is_disable();
        if (!disabled) out.add(o);
      }
      return;
    case -2:
      // The operation's selection is given even when there is no drawing.
      out = op.selection();
      return;
    case -11:
      if (drawing == nullptr) return;
      for (Dw_Object* o = drawing->layer_list().get_head(); o != nullptr; o = o->next()) out.add(o);
      return;
    // These selectors, and -1 or -11 without a drawing, leave out empty.
    case 0:
    case -3:
    case -4:
      return;
    default:
      // Any other selector is taken as the address of one object and added as the only entry.
      out.add(reinterpret_cast<void*>(selector));
  }
}
