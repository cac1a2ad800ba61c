#pragma once
// Text along a circular arc: one single-line text per character, each placed
// on a circle about the centre and turned so that the characters follow the
// arc, its base line a chord. It reads clockwise over the top of the circle,
// or counter-clockwise with rotate180.
#include <memory>
#include <string>
#include <vector>

#include "cadcore/kernel/drawable.h"

struct CharTextKeys;
class Dw_Text;

class Dw_Arc_Text : public Dw_Drawable {
 public:
  // Alignments (att).
  enum : unsigned { kLeft = 1, kRight = 2, kFit = 4, kCentre = 8 };

  Dw_Arc_Text();
  Dw_Arc_Text(Gk_Pt const& centre, double start_angle, double end_angle, double radius,
              char const* style_name, char const* string);
  Dw_Arc_Text(Dw_Arc_Text const&) = delete;
  Dw_Arc_Text& operator=(Dw_Arc_Text const&) = delete;
  ~Dw_Arc_Text() override;

  Dw_ID object_id() const override { return kArcText; }
  Dw_Type object_type() const override { return kTextFamily; }
  bool copy_to(Dw_Object*& target) override;
  Gk_Pt get_point(int key) override;
  double get_real(int key) override;
  long get_int(int key) override;
  char const* get_string(int key) override;
  void set_real(long key, double value) override;
  void set_int(long key, long value) override;
  void set_string(long key, char const* value) override;
  // The first character hit decides.
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  // The characters anew, placed; the extents their union (kept when none).
  void build_draw() override;
  void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) override;
  // Moves the centre; the characters follow at the rebuild.
  void translate(Gk_Tran const& t, short mode) override;

  // Every character gets the default text style (see Dw_Text) with the arc
  // text's height and width factor, and is rebuilt.
  void init_text_style(Dw_Drawing* drawing, char const* name);
  bool ttf_to_lines(Dw_Drawing*) { return true; }

  Gk_Pt center_pos() const { return centre_; }
  void center_pos(Gk_Pt const& c) { centre_ = c; }
  double start_angle() const { return start_; }
  void start_angle(double a) { start_ = a; }
  double end_angle() const { return end_; }
  void end_angle(double a) { end_ = a; }
  double radius() const { return radius_; }
  void radius(double r) { radius_ = r; }
  char const* str() const { return string_.c_str(); }
  void str(char const* s) { string_ = s != nullptr ? s : ""; }
  char const* text_name() const { return style_name_.c_str(); }
  void text_name(char const* s) { style_name_ = s != nullptr ? s : ""; }
  double space() const { return space_; }
  void space(double s) { space_ = s; }
  bool reverse() const { return reverse_; }
  void reverse(bool r) { reverse_ = r; }
  bool outside() const { return outside_; }
  void outside(bool o) { outside_ = o; }
  bool rotate180() const { return rotate180_; }
  void rotate180(bool r) { rotate180_ = r; }
  unsigned att() const { return alignment_; }
  void att(unsigned a) { alignment_ = a; }
  double arc_offset() const { return arc_offset_; }
  void arc_offset(double o) { arc_offset_ = o; }
  double left_offset() const { return left_offset_; }
  void left_offset(double o) { left_offset_ = o; }
  double right_offset() const { return right_offset_; }
  void right_offset(double o) { right_offset_ = o; }
  double height() const { return height_; }
  void height(double h) { height_ = h; }
  double width_scale() const { return width_scale_; }
  void width_scale(double w) { width_scale_ = w; }

  std::vector<std::unique_ptr<Dw_Text>> const& characters() const { return characters_; }

 private:
  // The keys it shares with the other texts of one text per character.
  CharTextKeys char_keys();
  void deal_string();
  void set_pt_and_angle();

  std::vector<std::unique_ptr<Dw_Text>> characters_;
  double start_ = 0.0;
  double end_ = 0.0;
  double radius_ = 0.0;
  Gk_Pt centre_;
  std::string string_;
  std::string style_name_;
  double space_ = 0.0;
  bool reverse_ = false;
  bool outside_ = true;
  bool rotate180_ = false;
  unsigned alignment_ = kFit;
  double arc_offset_ = 0.0;
  double left_offset_ = 0.0;
  double right_offset_ = 0.0;
  double height_ = 0.425;
  double width_scale_ = 1.0;
};
