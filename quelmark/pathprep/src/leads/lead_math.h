#pragma once
// What the lead builders, the end treatment and the drivers share: the angle
// constants at single precision, the guarded direction angle, the contour's
// points and the side and winding of a contour.
#include <cmath>

#include "cadcore/curves/geom.h"
#include "cadcore/kernel/object.h"
#include "geomkit/values/vectors.h"

namespace lead_math {

// π/4, π/2, 3π/4, π and 2π as the single-precision values the lead angles
// were always computed with; the lead directions depend on them bit for bit.
inline constexpr double kQuarterPi = 0.7853981852531433;
inline constexpr double kHalfPi = 1.5707963705062866;
inline constexpr double kThreeQuarterPi = 2.35619455575943;
inline constexpr double kPi = 3.1415927410125732;
inline constexpr double kTwoPi = 6.2831854820251465;

// Direction angle of v; 0 for a vector too short to have a direction.
inline double DirectionOf(const Gk_Vec& v) {
  if (std::fabs(v.x()) >= 0.01 || std::fabs(v.y()) >= 0.01) return std::atan2(v.y(), v.x());
  return 0.0;
}

inline Gk_Vec Heading(double angle) {
  return {std::cos(angle), std::sin(angle), 0.0};
}

inline Gk_Pt Flat(const Gk_Pt& p) {
  return {p.x(), p.y(), 0.0};
}

inline double PlanarLength(const Gk_Vec& v) {
  return std::hypot(v.x(), v.y());
}

// v scaled to length 1 in the plane; the zero vector stays zero.
inline Gk_Vec PlanarUnit(const Gk_Vec& v) {
  double const len = PlanarLength(v);
  if (len == 0.0) return {0.0, 0.0, 0.0};
  return {v.x() / len, v.y() / len, 0.0};
}

// A user-data slot of the entity; objects made without slots read -1 and
// keep nothing.
inline int Slot(Dw_Geom* e, int i) {
  return e->user_value(i);
}
inline void SetSlot(Dw_Geom* e, int i, int value) {
  if (e->user_data() != nullptr && i < m_iUserCount) e->user_data()[i] = value;
}

// The side (0 outside, 1 inside) the builders use: slot 10, anything but 0
// or 1 taken as 0 and written back.
int LeadSide(Dw_Geom* entity);
// The winding in slot 11: 1 clockwise, 0 counter-clockwise.
int LeadWinding(Dw_Geom* entity);

}  // namespace lead_math
