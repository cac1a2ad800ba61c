#pragma once
// The direction a font's escapement (tenths of a degree) turns its baseline:
// the baseline runs along (c, -s) on a surface whose y grows downwards. The
// four right angles are exact, so upright and turned text keeps whole pixels.
#include <cmath>

namespace platform::detail {

struct TextDirection {
  double c, s;
};

inline TextDirection TextDirectionOf(int escapement) {
  switch (((escapement % 3600) + 3600) % 3600) {
    case 0:
      return {1, 0};
    case 900:
      return {0, 1};
    case 1800:
      return {-1, 0};
    case 2700:
      return {0, -1};
    default: {
      const double a = escapement * 3.14159265358979323846 / 1800;
      return {std::cos(a), std::sin(a)};
    }
  }
}

}  // namespace platform::detail
