/*
 * Named view record with an empty name and the fixed id kNamedView and type kViewRecord.
 */
#include "cadcore/kernel/named_view.h"

Dw_Named_View::Dw_Named_View() : name_("") {}

Dw_Named_View::~Dw_Named_View() = default;

Dw_Object::Dw_ID Dw_Named_View::object_id() const {
  return kNamedView;
}

Dw_Object::Dw_Type Dw_Named_View::object_type() const {
  return kViewRecord;
}
