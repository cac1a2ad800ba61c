#pragma once
// The pattern record of a hatch, a group or a text: the pattern's name and
// definition lines, its scale and angle, the loops handed to the fill engine
// and the lines it makes. The record owns every entry of its lists. The
// fill engine itself works on these members from its own code.
#include <cstdint>

#include "cadcore/kernel/dw_string.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/values/transform.h"

class Dw_Hatch_Type {
 public:
  // Name and description one blank each, kind 1000, scale 1, angle 0.
  Dw_Hatch_Type();
  // Every member; the definition lines, loops and line sets are copied entry
  // by entry, so that each record owns its own.
  Dw_Hatch_Type(Dw_Hatch_Type const& other);
  Dw_Hatch_Type& operator=(Dw_Hatch_Type const& other);
  virtual ~Dw_Hatch_Type();

  std::int32_t patterntype() const { return patterntype_; }
  void patterntype(std::int32_t t) { patterntype_ = t; }
  Dw_String& name() { return name_; }
  void name(Dw_String& n) { name_ = n; }
  Dw_String& desc() { return desc_; }
  // Definition lines, one owned Dw_String* each.
  Gk_Void_List& string_list() { return string_list_; }
  std::uint8_t flag() const { return flag_; }
  void flag(std::uint8_t f) { flag_ = f; }
  double scale() const { return scale_; }
  void scale(double s) { scale_ = s; }
  double savedwg_angle() const { return savedwg_angle_; }
  void savedwg_angle(double a) { savedwg_angle_ = a; }
  double savedwg_scale() const { return savedwg_scale_; }
  void savedwg_scale(double s) { savedwg_scale_ = s; }
  // Degrees; the fill engines use its whole degrees.
  double angle() const { return angle_; }
  void angle(double a) { angle_ = a; }
  // Boundary loops (owned Gk_Loop*).
  Gk_Void_List& loop_list() { return loop_list_; }
  // Lines to paint (owned Gk_Pt_Sets*).
  Gk_Void_List& ptsets_list() { return ptsets_list_; }
  // The engine's second output (owned Gk_Pt_Sets*).
  Gk_Void_List& result_list() { return result_list_; }
  Gk_Tran& placement() { return placement_; }

  // Working values the fill engine sets before each fill.
  struct Fill_Values {
    std::uint8_t turned = 0;       // the whole-degree angle is not 0
    std::int32_t fixed_one = 0;    // the fixed-point factor
    std::int32_t fixed_scale = 0;  // scale × the factor, truncated
    std::int32_t degrees = 0;      // angle truncated to whole degrees
  };
  Fill_Values& fill_values() { return fill_values_; }

  // Deletes every entry of the three generated and loop lists.
  void free_lists();

 private:
  void copy_from(Dw_Hatch_Type const& other);
  void free_strings();

  std::int32_t patterntype_ = 1000;
  Dw_String name_;
  Dw_String desc_;
  Gk_Void_List string_list_;
  std::uint8_t flag_ = 0;
  double scale_ = 1.0;
  double savedwg_angle_ = 0.0;
  double savedwg_scale_ = 1.0;
  double angle_ = 0.0;
  Gk_Void_List loop_list_;
  Gk_Void_List ptsets_list_;
  Gk_Void_List result_list_;
  Gk_Tran placement_;
  Fill_Values fill_values_;
};
