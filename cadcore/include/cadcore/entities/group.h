#pragma once
// Containers that hold other entities as one: the group, the embedded block
// group, the embedded container and the group of all. Their member lists
// hold pointers; see the destructors for which members they delete.
#include <memory>

#include "cadcore/kernel/drawable.h"
#include "geomkit/lists/void_list.h"

class Dw_Hatch_Type;

// What the four containers share: the member list, a base point and a
// background colour, right after the drawable part.
class Dw_Container : public Dw_Drawable {
 public:
  explicit Dw_Container(Dw_Object* owner = nullptr) : Dw_Drawable(owner) {}

  Gk_Void_List& object_list() { return members_; }
  Gk_Pt base_pt() const { return base_; }
  void base_pt(Gk_Pt& p) { base_ = p; }
  long back_color() const { return back_color_; }
  void back_color(long c) { back_color_ = c; }

  // Extents and overall rectangle: the unions over the members (which are
  // not rebuilt).
  void build_draw() override;
  // A filled marker at each corner of the extents.
  void draw_key_point(HDC dc, Gk_Qdc& qdc, Gk_Tran const& t) override;

 protected:
  // The one assignment of the containers: the drawable part, the member
  // list (the same members), the base point and the background colour. Each
  // kind then takes over its own fields.
  void assign_container(Dw_Container const& other);
  // The group, block group and embedded container answer the points and
  // reals of every drawable. Their integers: the colour and the display
  // width (not its read-only key), anything else 0.
  long container_get_int(int key);
  // The background colour (kKeyBackColour); other keys to every member
  // first. Then the drawable's own handling.
  void container_set_int(long key, long value);
  // A hit anywhere in the extents (borders included); the hit is the cursor
  // and, with `set_overall`, the overall rectangle becomes the extents.
  bool pick_inside(Gk_Pt const& cursor, Gk_Pt& hit, bool set_overall);
  // Moves the base point and every member (rebuilt); mode 1 also maps the
  // extents and, with `overall`, the overall rectangle.
  void move_members(Gk_Tran const& t, short mode, bool overall);
  // Copies of every member (each made by its own copy_to) appended to `to`.
  void clone_members_into(Gk_Void_List& to);

  Gk_Void_List members_;
  Gk_Pt base_;
  long back_color_ = -1;
};

class Dw_Group : public Dw_Container {
 public:
  // `first`, when given, becomes the only member and lends its colour index.
  explicit Dw_Group(void* first = nullptr, Dw_Object* owner = nullptr);
  // Every member; the member lists copied node by node (same entities), the
  // pattern record copied.
  Dw_Group(Dw_Group const& other);
  Dw_Group& operator=(Dw_Group const& other);
  // Deletes the members that are not in the active drawing's entity list.
  ~Dw_Group() override;

  Dw_ID object_id() const override { return kGroup; }
  Dw_Type object_type() const override { return kContainer; }
  bool copy_to(Dw_Object*& target) override;
  // The pattern keys go to the first hatch member; a null text is ignored.
  double get_real(int key) override;
  long get_int(int key) override { return container_get_int(key); }
  char const* get_string(int key) override;
  void set_real(long key, double value) override;
  void set_int(long key, long value) override { container_set_int(key, value); }
  void set_string(long key, char const* value) override;
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) override;
  void translate(Gk_Tran const& t, short mode) override { move_members(t, mode, true); }

  // Ungroups: the members take the group's place in `parent`'s member list,
  // or without a parent go to the end of the active drawing's entity list.
  void back_break(Dw_Object* parent);
  // The first hatch of the members; a group member hides what follows it.
  Dw_Drawable* find_hatch();
  static Dw_Drawable* find_hatch(Gk_Void_List& list);

  void FillDisplay(bool on) { fill_display_ = on; }
  bool GetFill() const { return fill_display_; }
  Dw_Hatch_Type* get_hatchtype() const { return hatch_type_.get(); }
  double scale() const { return scale_; }
  void scale(double s) { scale_ = s; }
  double angle() const { return angle_; }
  void angle(double a) { angle_ = a; }
  // How many further objects the drawing's add rule still puts into the group.
  int countdown() const { return countdown_; }
  void countdown(int n) { countdown_ = n; }
  std::uint8_t flag1() const { return flag1_; }
  void flag1(std::uint8_t f) { flag1_ = f; }
  std::uint8_t flag2() const { return flag2_; }
  void flag2(std::uint8_t f) { flag2_ = f; }

 private:
  void copy_fields(Dw_Group const& other);
  void draw_filled(HDC dc, Gk_Qdc& qdc, Gk_Tran& t);
  void set_member_colour(Dw_Drawable& member, Gk_Qdc& qdc);

  bool fill_display_ = false;
  std::unique_ptr<Dw_Hatch_Type> hatch_type_;
  double scale_ = 1.0;
  double angle_ = 0.0;
  // Carried by copies; the kernel gives them no meaning.
  [[maybe_unused]] std::uint8_t flag1_ = 0;
  [[maybe_unused]] std::int32_t value_ = 0;
  Gk_Void_List second_list_;
  std::int32_t countdown_ = 0;
  [[maybe_unused]] std::uint8_t flag2_ = 0;
  // The brush the filled group leaves selected in the view's canvas while the
  // renderer fills its path; reused from paint to paint.
  HBRUSH fill_brush_ = nullptr;
  COLORREF fill_brush_colour_ = 0;
};

// The embedded block group: a block-like group kept in the entity list.
class Dw_BlockNew : public Dw_Container {
 public:
  Dw_BlockNew() = default;
  Dw_BlockNew(Dw_BlockNew const& other);
  Dw_BlockNew& operator=(Dw_BlockNew const& other);
  // Deletes the members that are not in the active drawing's entity list.
  ~Dw_BlockNew() override;

  Dw_ID object_id() const override { return kBlockNew; }
  Dw_Type object_type() const override { return kContainer; }
  bool copy_to(Dw_Object*& target) override;
  long get_int(int key) override { return container_get_int(key); }
  void set_int(long key, long value) override { container_set_int(key, value); }
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  // Member groups of one colour index fill as one path.
  void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) override;
  void translate(Gk_Tran const& t, short mode) override { move_members(t, mode, true); }

  // Dissolves: every member shown again at the end of the active drawing's
  // entity list. The block group keeps its list; the caller removes it.
  void back_break();

  double scale() const { return scale_; }
  void scale(double s) { scale_ = s; }
  double angle() const { return angle_; }
  void angle(double a) { angle_ = a; }

 private:
  void copy_fields(Dw_BlockNew const& other);

  double scale_ = 1.0;
  double angle_ = 0.0;
  // Carried by copies; the kernel gives them no meaning.
  [[maybe_unused]] std::uint8_t flag_ = 0;
  [[maybe_unused]] std::int32_t value1_ = 0;
  Gk_Void_List second_list_;
  [[maybe_unused]] std::int32_t value2_ = 0;
};

// An embedded container: a group that never deletes its members.
class Dw_Embed : public Dw_Container {
 public:
  Dw_Embed() = default;
  // Member-wise: the new list holds the same member pointers.
  Dw_Embed(Dw_Embed const& other);
  Dw_Embed& operator=(Dw_Embed const& other);
  ~Dw_Embed() override = default;

  Dw_ID object_id() const override { return kEmbed; }
  Dw_Type object_type() const override { return kContainer; }
  bool copy_to(Dw_Object*& target) override;
  long get_int(int key) override { return container_get_int(key); }
  void set_int(long key, long value) override { container_set_int(key, value); }
  // Inside the extents; the overall rectangle is left alone.
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) override;
  void translate(Gk_Tran const& t, short mode) override { move_members(t, mode, false); }

  // Records an undo backup first.
  void base_pt(Gk_Pt& p);
  using Dw_Container::base_pt;

 private:
  std::int32_t value1_ = 0;
  Gk_Void_List second_list_;
  std::int32_t value2_ = 0;
};

// The group of all: plain drawable properties, members drawn in order.
class Dw_GroupAll : public Dw_Container {
 public:
  Dw_GroupAll() = default;
  Dw_GroupAll(Dw_GroupAll const& other);
  Dw_GroupAll& operator=(Dw_GroupAll const& other);
  // Deletes the members that are not in the active drawing's entity list.
  ~Dw_GroupAll() override;

  Dw_ID object_id() const override { return kGroupAll; }
  Dw_Type object_type() const override { return kGroupOfAll; }
  bool copy_to(Dw_Object*& target) override;
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) override;
  void translate(Gk_Tran const& t, short mode) override { move_members(t, mode, true); }

  // Records an undo backup first.
  void base_pt(Gk_Pt& p);
  using Dw_Container::base_pt;

 private:
  std::int32_t value1_ = 0;
  Gk_Void_List second_list_;
  std::int32_t value2_ = 0;
};

// Draws every member in order: its colour on the canvas (unless `container`
// is selected and has no layer), the container's display flag, its draw.
void dw_draw_members(Dw_Drawable& container, Gk_Void_List& members, HDC dc, Gk_Qdc& qdc,
                     Gk_Tran& t);

// The kernel's container reader (dw_container_members), installed with the
// library's hooks: the member list of a group, block group, embedded group or
// group of all; null for any other object (and for null).
Gk_Void_List* dw_read_container_members(Dw_Object* obj);
