#pragma once
// Containers that hold other entities as one: the group and the embedded
// block group. Their member lists hold pointers; see the destructors for
// which members they delete.
#include "cadcore/drawable.h"
#include "geomkit/void_list.h"

class Dw_Hatch_Type;

class Dw_Group : public Dw_Drawable {
 public:
  // `first`, when given, becomes the only member and lends its colour index.
  explicit Dw_Group(void* first = nullptr, Dw_Object* owner = nullptr);
  // Deletes the members that are not in the active drawing's entity list.
  ~Dw_Group() override;

  Dw_ID object_id() const override { return kGroup; }
  Dw_Type object_type() const override { return kContainer; }

  Gk_Void_List& object_list() { return members_; }
  Gk_Pt base_pt() const { return base_; }
  void base_pt(Gk_Pt& p) { base_ = p; }
  long back_color() const { return back_color_; }
  void back_color(long c) { back_color_ = c; }
  void FillDisplay(bool on) { fill_display_ = on; }
  bool GetFill() const { return fill_display_; }
  Dw_Hatch_Type* get_hatchtype() const { return hatch_type_; }
  double scale() const { return scale_; }
  void scale(double s) { scale_ = s; }
  double angle() const { return angle_; }
  void angle(double a) { angle_ = a; }
  // How many further objects the drawing's add rule still puts into the group.
  int countdown() const { return countdown_; }
  void countdown(int n) { countdown_ = n; }

 private:
  Gk_Void_List members_;
  Gk_Pt base_;
  long back_color_ = -1;
  bool fill_display_ = false;
  Dw_Hatch_Type* hatch_type_ = nullptr;
  double scale_ = 1.0;
  double angle_ = 0.0;
  // Carried by copies; the kernel gives them no meaning.
  [[maybe_unused]] unsigned char flag1_ = 0;
  [[maybe_unused]] int value_ = 0;
  Gk_Void_List second_list_;
  int countdown_ = 0;
  [[maybe_unused]] unsigned char flag2_ = 0;
};

class Dw_BlockNew : public Dw_Drawable {
 public:
  Dw_BlockNew() = default;
  // Deletes the members that are not in the active drawing's entity list.
  ~Dw_BlockNew() override;

  Dw_ID object_id() const override { return kBlockNew; }
  Dw_Type object_type() const override { return kContainer; }

  Gk_Void_List& object_list() { return members_; }
  Gk_Pt base_pt() const { return base_; }
  void base_pt(Gk_Pt& p) { base_ = p; }
  long back_color() const { return back_color_; }
  void back_color(long c) { back_color_ = c; }
  double scale() const { return scale_; }
  void scale(double s) { scale_ = s; }
  double angle() const { return angle_; }
  void angle(double a) { angle_ = a; }

 private:
  Gk_Void_List members_;
  Gk_Pt base_;
  long back_color_ = -1;
  double scale_ = 1.0;
  double angle_ = 0.0;
  // Carried by copies; the kernel gives them no meaning.
  [[maybe_unused]] unsigned char flag_ = 0;
  [[maybe_unused]] int value1_ = 0;
  Gk_Void_List second_list_;
  [[maybe_unused]] int value2_ = 0;
};
