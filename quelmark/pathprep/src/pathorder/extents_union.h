#pragma once
// The union of entity rectangles as the drawing's extents take it, for the
// ordering's own walks over entities it visits anyway.
#include <algorithm>

#include "geomkit/lists/rect.h"

namespace pathorder {

// The first rectangle as it is, then each side widened, without
// normalising: the same numbers as the extents of an entity list.
class ExtentsUnion {
 public:
  void add(Gk_Rect const& r) {
    if (first_) {
      all_ = r;
      first_ = false;
      return;
    }
    all_.lt().set_x(std::min(all_.lt().x(), r.lt().x()));
    all_.lt().set_y(std::max(all_.lt().y(), r.lt().y()));
    all_.rb().set_x(std::max(all_.rb().x(), r.rb().x()));
    all_.rb().set_y(std::min(all_.rb().y(), r.rb().y()));
  }
  bool any() const { return !first_; }
  Gk_Rect const& extents() const { return all_; }

 private:
  Gk_Rect all_;
  bool first_ = true;
};

}  // namespace pathorder
