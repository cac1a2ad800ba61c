#pragma once
// Base of every entity: graphic attributes, a note, a display state, an
// owner, the display node built from the geometry and two extent rectangles.
#include <cstdint>

#include "cadcore/kernel/dw_string.h"
#include "cadcore/kernel/general.h"
#include "cadcore/kernel/object.h"
#include "geomkit/lists/rect.h"
#include "geomkit/values/transform.h"
#include "platform/base/win_types.h"

class Dw_Draw_Node;
class Dw_Drawing;
class Gk_Pt_List;
class Gk_Pt_Set;
class Gk_Qdc;

class Dw_Drawable : public Dw_Object {
 public:
  enum : unsigned short { kHidden = 0, kShown = 1, kSelected = 2 };

  explicit Dw_Drawable(Dw_Object* owner = nullptr);
  ~Dw_Drawable() override;

  bool copy_to(Dw_Object*& target) override;
  Gk_Pt get_point(int key) override;
  double get_real(int key) override;
  long get_int(int key) override;
  char const* get_string(int key) override;
  void set_real(long key, double value) override;
  void set_int(long key, long value) override;
  void set_point(long key, Gk_Pt const& value) override;
  void set_string(long key, char const* value) override;

  // Further slots of every entity, in their fixed order.
  virtual bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit,
                    int& code, int& index);
  virtual void build_draw();
  virtual void draw_key_point(HDC dc, Gk_Qdc& qdc, Gk_Tran const& t);
  virtual void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t);
  virtual void translate(Gk_Tran const& t, short mode);
  virtual void rebuild(Dw_Drawing* drawing);

  Dw_General& general() { return general_; }
  Dw_String& string() { return string_; }
  Dw_Drawable* owner() const { return owner_; }
  void owner(Dw_Drawable* o) { owner_ = o; }
  Dw_Draw_Node* draw_node() const { return draw_node_; }
  // Replaces the display node; the drawable owns and deletes it.
  void draw_node(Dw_Draw_Node* node);
  long draw_precision() const { return draw_precision_; }
  void draw_precision(long p) { draw_precision_ = p; }
  Gk_Rect& rect() { return rect_; }
  Gk_Rect& all_rect();
  std::uint8_t closed() const { return closed_; }
  void closed(std::uint8_t c) { closed_ = c; }

  // Display state as shown: a layer that is frozen or hidden hides the entity.
  unsigned short flag() const;
  void flag(unsigned short f);
  bool is_selected() const { return flag_ == kSelected; }
  long get_draw_precision() const;
  long get_def_draw_precision() const;
  void set_layer(Dw_String name, Dw_Drawing& d);
  void set_layer(unsigned short id, Dw_Drawing& d);
  // Drops the display node; with a dashed line type (pattern length not 0)
  // makes the line-type node over the points instead (through the node
  // builders of kernel/draw_node.h).
  void build_draw_node_with_ltype(Gk_Pt_Set& points);
  void build_color() {}
  void build_save_flag() {}

 protected:
  // Takes over the drawable part of another entity (attributes, rectangles,
  // owner, closed flag and the object part): the first step of every
  // entity's assignment.
  void assign_drawable(Dw_Drawable const& other);

 private:
  // The line-type share, asked through the style look-ups: the name or
  // description of the line type, null without one; the selection by name.
  char const* line_type_text(int key);
  void select_line_type(char const* name);
  // The zero rectangle at the origin: no overall rectangle of its own yet.
  bool all_rect_unset() const;

  Dw_General general_;
  Dw_String string_;
  unsigned short flag_ = kShown;
  std::uint8_t closed_ = 0;  // beside the flag: no padding of its own
  Dw_Drawable* owner_ = nullptr;
  Dw_Draw_Node* draw_node_ = nullptr;  // owned
  long draw_precision_ = 0;
  Gk_Rect rect_;
  Gk_Rect all_rect_;
};
