#pragma once
// Graphic attributes of a drawable: colour, widths, line scale, layer, line
// type and the visibility flags.
#include <cstdint>

class Dw_Layer;
class Dw_Line_Type;
class Dw_Object;

class Dw_General {
 public:
  enum : std::uint8_t { kVisible = 1, kLocked = 2, kFrozen = 4, kPlotted = 8, kDisabled = 0x10 };

  // Defaults from the active editing context's settings and current layer.
  Dw_General();
  Dw_General(Dw_General const&) = default;
  Dw_General& operator=(Dw_General const&) = default;
  virtual ~Dw_General() = default;
  // Writes colour, line scale, width, thickness, layer, line type and display
  // width into the target drawable's attributes (not the flags).
  virtual bool copy_to(Dw_Object*& target);

  long color() const { return color_; }
  void color(long c) { color_ = c; }
  long display_color() const { return color_; }
  void display_color(long c) { color_ = c; }
  long display_width() const { return display_width_; }
  void display_width(long w) { display_width_ = w; }
  double line_scale() const { return line_scale_; }
  void line_scale(double s) { line_scale_ = s; }
  double width() const { return width_; }
  void width(double w) { width_ = w; }
  double thickness() const { return thickness_; }
  void thickness(double t) { thickness_ = t; }
  Dw_Layer* layer() const { return layer_; }
  void layer(Dw_Layer* l) { layer_ = l; }
  Dw_Line_Type* line_type() const { return line_type_; }
  void line_type(Dw_Line_Type* t) { line_type_ = t; }
  std::uint8_t flag() const { return flag_; }
  void flag(std::uint8_t f) { flag_ = f; }
  bool byclock() const { return byclock_; }
  void byclock(bool b) { byclock_ = b; }

  bool visibility() const { return !freeze() && (flag_ & kVisible) != 0; }
  bool lock() const { return (flag_ & kLocked) != 0; }
  bool freeze() const { return (flag_ & kFrozen) != 0; }
  bool plot() const { return (flag_ & kPlotted) != 0; }
  bool is_disable() const { return (flag_ & kDisabled) != 0; }
  void visibility(bool on) { set_bit(kVisible, on); }
  void lock(bool on) { set_bit(kLocked, on); }
  void freeze(bool on) { set_bit(kFrozen, on); }
  void plot(bool on) { set_bit(kPlotted, on); }
  bool disable(bool on) {
    set_bit(kDisabled, on);
    return on;
  }

 private:
  void set_bit(std::uint8_t bit, bool on) { flag_ = on ? (flag_ | bit) : (flag_ & ~bit); }

  long color_;
  long display_width_;
  double line_scale_;
  double width_;
  double thickness_;
  Dw_Layer* layer_;
  Dw_Line_Type* line_type_ = nullptr;
  std::uint8_t flag_ = kVisible;
  bool byclock_ = false;
};
