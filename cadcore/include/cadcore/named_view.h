/*
 * Holds a name and two corner points, lt and rb, as a kernel object that reports the named-view id
 * and the view-record type.
 */
#pragma once
// A named view: a stored window onto the drawing.
#include "cadcore/kernel/dw_string.h"
#include "cadcore/kernel/object.h"

class Dw_Named_View : public Dw_Object {
 public:
  Dw_Named_View() : name_("") {}
  Dw_ID object_id() const override { return kNamedView; }
  Dw_Type object_type() const override { return kViewRecord; }

  Gk_Pt lt() const { return lt_; }
  void lt(Gk_Pt p) { lt_ = p; }
  Gk_Pt rb() const { return rb_; }
  void rb(Gk_Pt p) { rb_ = p; }
  // Returned by reference, so callers rename the view in place.
  Dw_String& name() { return name_; }

 private:
  Gk_Pt lt_;
  Gk_Pt rb_;
  Dw_String name_;
};
