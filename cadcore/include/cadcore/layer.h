/*
 * Layer table records: Dw_Layer keeps a layer's name, id, display flag bits, line type, width and
 * colour, and Dw_Layer_Name holds only a name. Both are Dw_Attribute table records, so
 * object_type() answers kTableRecord and they can be linked into a drawing's table lists. The flag
 * accessors read and write single bits of one byte through set_bit, so setting one state never
 * disturbs the others.
 */
#pragma once
// Layer records and the small layer-name record.
#include <cstdint>

#include "cadcore/kernel/dw_string.h"
#include "cadcore/kernel/object.h"

class Dw_Line_Type;
class Dw_Drawing;
class Gk_Void_List;

class Dw_Layer : public Dw_Attribute {
 public:
  enum : std::uint8_t { kVisible = 1, kLocked = 2, kFrozen = 4, kPlotted = 8 };

  Dw_Layer();                         // "layer0", visible
  explicit Dw_Layer(Dw_String name);  // flags all clear
  Dw_Layer(Dw_Layer const& other);
  Dw_Layer& operator=(Dw_Layer const& other);

  Dw_ID object_id() const override { return kLayer; }
  char const* get_string(int key) override;

  Dw_String& name() { return name_; }
  unsigned short id() const { return id_; }
  std::uint8_t flag() const { return flag_; }
  unsigned short width() const { return width_; }
  void width(unsigned short w) { width_ = w; }
  unsigned long color() const { return color_; }
  void color(unsigned long c) { color_ = c; }
  Dw_Line_Type* line_type() const { return line_type_; }
  void line_type(Dw_Line_Type* t) { line_type_ = t; }

  // A frozen layer reads as invisible whatever its visible bit says: flag 5 (kVisible | kFrozen)
  // answers false here.
  bool visibility() const { return !freeze() && (flag_ & kVisible) != 0; }
  bool lock() const { return (flag_ & kLocked) != 0; }
  bool freeze() const { return (flag_ & kFrozen) != 0; }
  bool plot() const { return (flag_ & kPlotted) != 0; }
  void visibility(bool on) { set_bit(kVisible, on); }
  void lock(bool on) { set_bit(kLocked, on); }
  void freeze(bool on) { set_bit(kFrozen, on); }
  void plot(bool on) { set_bit(kPlotted, on); }

  // Appends every entity of the drawing's entity list that lies on this layer.
  void get_ent_list(Gk_Void_List& out, Dw_Drawing* drawing);

 private:
  // Sets or clears only `bit`: flag 0b0101 after lock(true) becomes 0b0111, and after
  // freeze(false) becomes 0b0001.
  void set_bit(std::uint8_t bit, bool on) { flag_ = on ? (flag_ | bit) : (flag_ & ~bit); }

  Dw_String name_;
  unsigned short id_ = 0;
  std::uint8_t flag_ = 0;
  Dw_Line_Type* line_type_ = nullptr;
  unsigned short width_ = 0;
  unsigned long color_ = 0xFFFFFF;
};

// A table record carrying nothing but a name; it has none of Dw_Layer's flags, colour or line
// type.
class Dw_Layer_Name : public Dw_Attribute {
 public:
  Dw_ID object_id() const override { return kLayerName; }
  Dw_String& name() { return name_; }

 private:
  Dw_String name_;
};
