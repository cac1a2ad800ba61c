#pragma once
// What the shape-source compiler keeps while it compiles: a sub-shape
// (a record that other records draw with code 7) and the pen.
#include <string>

#include "geomkit/lists/void_list.h"

class Dw_Font_Char;

class Dw_Sub_Shp {
 public:
  Dw_Sub_Shp() = default;
  // The number is the text's leading integer.
  explicit Dw_Sub_Shp(char const* number_text);
  Dw_Sub_Shp(Dw_Sub_Shp const&) = default;
  Dw_Sub_Shp& operator=(Dw_Sub_Shp const&) = default;
  virtual ~Dw_Sub_Shp() = default;

  short number() const { return number_; }
  std::string const& number_text() const { return number_text_; }
  // The sub-shape's codes as source text, of any length.
  std::string const& definition() const { return definition_; }
  void definition(std::string text) { definition_ = std::move(text); }

 private:
  short number_ = 0;
  std::string number_text_;
  std::string definition_;
};

class Dw_Shp_Status {
 public:
  Dw_Shp_Status() = default;
  Dw_Shp_Status(double x, double y) : x_(x), y_(y) {}
  Dw_Shp_Status(Dw_Shp_Status const&) = delete;
  Dw_Shp_Status& operator=(Dw_Shp_Status const&) = delete;
  virtual ~Dw_Shp_Status();

  // Position (0, 0), pen up, scale 1, no glyph; the stack and sub-shape stay.
  void init();
  double x() const { return x_; }
  double y() const { return y_; }
  double scale() const { return scale_; }
  void scale(double s) { scale_ = s; }
  bool pen_down() const { return pen_down_; }
  // Putting the pen down starts a new stroke at the position.
  void pen_down(bool down);
  Dw_Sub_Shp* sub_shp() const { return sub_shp_; }
  void sub_shp(Dw_Sub_Shp* s) { sub_shp_ = s; }
  Dw_Font_Char* font_char() const { return glyph_; }
  // Makes g the current glyph: position (0, 0), pen up, scale 1.
  void font_char(Dw_Font_Char* g);
  // Moves to (x, y); with the pen down the point joins the stroke.
  void add_pos(double x, double y);
  // The current glyph's end position becomes the position.
  void set_end_pos();
  void push_pos();
  // Back to the last pushed position (a point of the stroke with the pen
  // down); nothing with an empty stack.
  void pop_pos();
  void deal_with_string(char const*) {}
  int stack_depth() const { return stack_.count(); }

 private:
  double x_ = 0.0;
  double y_ = 0.0;
  bool pen_down_ = false;
  double scale_ = 1.0;
  Dw_Font_Char* glyph_ = nullptr;  // not owned
  Gk_Void_List stack_;             // owned Gk_Pt*
  Dw_Sub_Shp* sub_shp_ = nullptr;  // not owned
};
