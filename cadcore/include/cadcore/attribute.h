#pragma once
// Base of the non-drawable records a drawing keeps in its table lists
// (layers, styles, line types, blocks, font libraries).
#include "cadcore/kernel/object.h"

class Dw_Attribute : public Dw_Object {
 public:
  Dw_Attribute() = default;
  Dw_Type object_type() const override { return kTableRecord; }
  // Records never compare unequal.
  bool operator!=(Dw_Attribute const&) const { return false; }
};
