// Row-vector product (x, y, z)·m written out, so that the hot mapping
// operators inline it instead of calling across the library's exported
// functions.
#pragma once

#include "geomkit/values/transform.h"

inline Gk_Vec row_product(double x, double y, double z, const matrix& m) {
  return {x * m.element(0, 0) + y * m.element(1, 0) + z * m.element(2, 0),
          x * m.element(0, 1) + y * m.element(1, 1) + z * m.element(2, 1),
          x * m.element(0, 2) + y * m.element(1, 2) + z * m.element(2, 2)};
}
