#pragma once
// A geometric-tolerance frame: rows of framed cells holding texts and
// symbols of the "gdt.shx" font, written as one feature-control string.
// Rows are separated by line feeds, "%%v" separates two cells, "{" starts a
// symbol group of nine characters whose eighth is the symbol, and any other
// run is text in the drawing's default style. The texts and frame lines are
// made anew from the string at every rebuild.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cadcore/kernel/drawable.h"

class Dw_Line;
class Dw_Text;

class Dw_Tolerance : public Dw_Drawable {
 public:
  Dw_Tolerance();
  // A null string stays none.
  Dw_Tolerance(Gk_Pt const& position, char const* string);
  Dw_Tolerance(Dw_Tolerance const&) = delete;
  Dw_Tolerance& operator=(Dw_Tolerance const&) = delete;
  ~Dw_Tolerance() override;

  Dw_ID object_id() const override { return kTolerance; }
  Dw_Type object_type() const override { return kTextFamily; }
  // Position, string, height and rotation; not the built pieces.
  bool copy_to(Dw_Object*& target) override;
  // The frame cannot be picked.
  using Dw_Drawable::pick;
  virtual bool pick(Gk_Pt const&, Gk_Pt&) { return false; }
  // The texts and lines anew, and the extents of the texts.
  void build_draw() override;
  void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) override;
  // Moves the position (recorded first); the pieces follow at the rebuild.
  void translate(Gk_Tran const& t, short mode) override;

  // Left end of the first row, one height below the row's top edge.
  Gk_Pt text_pos() const { return text_pos_; }
  void text_pos(Gk_Pt const& p) { text_pos_ = p; }
  double height() const { return height_; }
  void set_height(double h) { height_ = h; }
  // Radians.
  double angle() const { return angle_; }
  void angle(double a) { angle_ = a; }
  // The feature-control string; null when there is none.
  char const* feature_string() const { return string_ ? string_->c_str() : nullptr; }
  void feature_string(char const* s);

  std::vector<std::unique_ptr<Dw_Text>> const& texts() const { return texts_; }
  std::vector<std::unique_ptr<Dw_Line>> const& frame() const { return frame_; }

 private:
  void deal_string();
  void lay_out_row(std::string const& row, double top);
  // A text of the default style, or of the symbol font for a symbol.
  Dw_Text* create_text(std::string const& chars, Gk_Pt const& at, bool symbol);

  std::vector<std::unique_ptr<Dw_Text>> texts_;
  std::vector<std::unique_ptr<Dw_Line>> frame_;
  Gk_Pt text_pos_;
  double height_ = 0.0;
  double angle_ = 0.0;
  std::optional<std::string> string_;
};
