/*
 * Computes pen moves for shape programs: a vector move in one of 16 directions, the chord ends of
 * an arc built from octants, and the four chord ends of a bulge arc between two points. Each arc
 * function writes its points into out in drawing order and returns how many it wrote, so the
 * caller adds exactly that many positions. turned_about rotates a point about a centre in the xy
 * plane.
 */
#include "geomkit/shx/shape_moves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/shx/shx_char.h"

namespace {

// Bulge unit: a bulge b raises the arc's middle b / 254 of the chord.
constexpr double kBulgeUnit = 0.003937007874015748;
// Vector components smaller than this are exactly 0.
constexpr double kVectorZero = 1e-6;

Gk_Pt turned_about(const Gk_Pt& p, const Gk_Pt& c, double angle) {
  const double cs = std::cos(angle), sn = std::sin(angle);
  const double x = p.x() - c.x(), y = p.y() - c.y();
  return {c.x() + x * cs - y * sn, c.y() + x * sn + y * cs, 0.0};
}

}  // namespace

// Only the low four bits pick the direction, in steps of 22.5°: d = 18 gives 2, which is 45°. The
// near-zero components are cleared so that axis moves come out exact.
Gk_Vec shape_vector_move(double length, int d) {
  d &= 15;
  const double angle = d * std::numbers::pi / 8.0;
  double dx = length * std::cos(angle), dy = length * std::sin(angle);
  if (std::fabs(dx) < kVectorZero) dx = 0.0;
  if (std::fabs(dy) < kVectorZero) dy = 0.0;
  return Gk_Vec(dx, dy, 0.0) * SHX_LENGTH_FACTOR[d];
}

// The centre sits r back from the pen along direction 2s, which puts the pen on the circle at
// octant s. Chord j ends at direction 2s ± j. For example, s = 0 and octants = 2 counter-clockwise
// give directions 1..4 and end at 90°.
int shape_octant_arc(const Gk_Pt& pen, double r, int start, int octants, bool ccw,
                     Shape_Arc_Points& out) {
  const int s = ((start % 8) + 8) % 8;
  const int chords = 2 * std::clamp(octants, 0, 15);
  const Gk_Pt centre = pen - UNIT_DIR16[2 * s] * r;
  for (int j = 1; j <= chords; ++j) {
    const int k = ccw ? (2 * s + j) % 16 : ((2 * s - j) % 16 + 16) % 16;
    out[j - 1] = centre + UNIT_DIR16[k] * r;
  }
  return chords;
}

int shape_bulge_arc(const Gk_Pt& s, const Gk_Pt& e, int bulge, Shape_Arc_Points& out) {
  Gk_Pt centre;
  double radius = 0.0;
  bool round = bulge != 0;
  if (round) {
    const Gk_Vec chord = e - s;
    const double h = chord.len() * bulge * kBulgeUnit;
    const Gk_Pt top = interpolate(0.5, s, e) + normalise(chord * Gk_Vec(0.0, 0.0, 1.0)) * h;
    round = api_dw_get_3ptcircle(s, e, top, centre, radius);
  }
  if (!round) {
    out[0] = e;
    return 1;
  }
  // A negative bulge sweeps from e to s with steps 3, 2, 1, 0. The points still run from s to e,
  // and the last one is e itself.
  const Gk_Pt& from = bulge < 0 ? e : s;
  const Gk_Pt& to = bulge < 0 ? s : e;
  const double sweep = angle_between(from - centre, to - centre, Gk_Uvec(0.0, 0.0, 1.0));
  for (int k = 1; k < 5; ++k) {
    const int step = bulge < 0 ? 4 - k : k;  // counted back from e when turned round
    out[k - 1] = turned_about(from, centre, step * sweep / 4.0);
  }
  return 4;
}
