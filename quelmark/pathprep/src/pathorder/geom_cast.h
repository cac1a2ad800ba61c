#pragma once
// The curve behind a drawable, for walks over the many entities of a job.
// A drawing holds thousands of entities of a handful of classes, and a
// dynamic_cast walks the class tree (comparing type names) for every one of
// them; this remembers the last class found to be a curve and the last one
// found not to be, so each further entity of those classes costs one
// comparison of its type.
#include <typeinfo>

#include "cadcore/curves/geom.h"

namespace pathorder {

class GeomCast {
 public:
  // As dynamic_cast<Dw_Geom*>(e); null for null.
  Dw_Geom* operator()(Dw_Drawable* e) {
    if (e == nullptr) return nullptr;
    std::type_info const& type = typeid(*e);
    if (curve_ != nullptr && type == *curve_) return static_cast<Dw_Geom*>(e);
    if (other_ != nullptr && type == *other_) return nullptr;
    auto* g = dynamic_cast<Dw_Geom*>(e);
    (g != nullptr ? curve_ : other_) = &type;
    return g;
  }

 private:
  std::type_info const* curve_ = nullptr;
  std::type_info const* other_ = nullptr;
};

}  // namespace pathorder
