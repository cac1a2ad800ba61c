// The byte program of a shape, one command at a time. Shape bytes come from
// font files, so every operand is read through a bounds check: a command that
// runs past the shape's end stops the shape there.
#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/shx/shx_char.h"

namespace {

// Bulge unit: a bulge byte b raises the arc's middle b / 254 of the chord.
constexpr double kBulgeUnit = 0.003937007874015748;
// Vector components smaller than this are exactly 0.
constexpr double kVectorZero = 1e-6;

// The bytes of one shape read in order; a read past the end fails.
class Shape_Reader {
 public:
  explicit Shape_Reader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

  bool done() const { return at_ >= bytes_.size(); }
  std::size_t at() const { return at_; }
  bool u8(unsigned& v) {
    if (at_ >= bytes_.size()) return false;
    v = bytes_[at_++];
    return true;
  }
  bool s8(int& v) {
    unsigned u = 0;
    if (!u8(u)) return false;
    v = static_cast<signed char>(static_cast<unsigned char>(u));
    return true;
  }
  bool skip(std::size_t n) {
    if (n > bytes_.size() - at_) return false;
    at_ += n;
    return true;
  }

 private:
  std::span<const unsigned char> bytes_;
  std::size_t at_ = 0;
};

// Bytes taken by the command at `at` as code 14 skips it: a run of 14s and
// the command they lead to, with its operands (lists up to their end mark).
// 0 when the command runs past the end.
std::size_t command_length(std::span<const unsigned char> b, std::size_t at) {
  const std::size_t n = b.size();
  std::size_t i = at;
  while (i < n && b[i] == 14) ++i;
  if (i >= n) return 0;
  std::size_t end = i + 1;
  switch (b[i]) {
    case 3:
    case 4:
    case 7:
      end = i + 2;
      break;
    case 8:
    case 10:
      end = i + 3;
      break;
    case 11:
      end = i + 6;
      break;
    case 12:
      end = i + 4;
      break;
    case 9:
      for (;;) {
        if (end + 2 > n) return 0;
        const bool last = b[end] == 0 && b[end + 1] == 0;
        end += 2;
        if (last) break;
      }
      break;
    case 13:
      for (;;) {
        if (end + 2 > n) return 0;
        if (b[end] == 0 && b[end + 1] == 0) {
          end += 2;
          break;
        }
        end += 3;
      }
      break;
    default:
      break;
  }
  return end > n ? 0 : end - at;
}

Gk_Pt turned(const Gk_Pt& p, const Gk_Pt& c, double angle) {
  const double cs = std::cos(angle), sn = std::sin(angle);
  const double x = p.x() - c.x(), y = p.y() - c.y();
  return {c.x() + x * cs - y * sn, c.y() + x * sn + y * cs, 0.0};
}

// Up to 15 octants of two chords each.
using Arc_Points = std::array<Gk_Pt, 30>;

// The chord ends of an octant arc of radius r starting at p: counter-
// clockwise for o >= 0, from octant o >> 4 (of o + 128 when negative), o & 15
// octants (0 meaning 8), each as two chords of 22.5°.
int octant_points(const Gk_Pt& p, double r, int o, Arc_Points& out) {
  const bool ccw = o >= 0;
  if (!ccw) o += 128;
  const int s = o >> 4;
  const int chords = 2 * ((o & 15) == 0 ? 8 : (o & 15));
  const Gk_Pt centre = p - UNIT_DIR16[2 * s] * r;
  for (int j = 1; j <= chords; ++j) {
    const int k = ccw ? (2 * s + j) % 16 : ((2 * s - j) % 16 + 16) % 16;
    out[j - 1] = centre + UNIT_DIR16[k] * r;
  }
  return chords;
}

// The four chord ends of the bulge arc from s to e (a positive bulge turns
// counter-clockwise); just e when the bulge is 0 or no circle passes through
// the three points.
int bulge_points(const Gk_Pt& s, const Gk_Pt& e, int bulge, Arc_Points& out) {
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
  const Gk_Pt& from = bulge < 0 ? e : s;
  const Gk_Pt& to = bulge < 0 ? s : e;
  const double sweep = angle_between(from - centre, to - centre, Gk_Uvec(0.0, 0.0, 1.0));
  for (int k = 1; k < 5; ++k) {
    const int step = bulge < 0 ? 4 - k : k;  // counted back from e when turned round
    out[k - 1] = turned(from, centre, step * sweep / 4.0);
  }
  return 4;
}

// The move of a vector code: length b >> 4 in direction b & 15.
Gk_Vec vector_move(unsigned code) {
  const int len = static_cast<int>(code >> 4);
  const int d = static_cast<int>(code & 15);
  const double angle = d * std::numbers::pi / 8.0;
  double dx = len * std::cos(angle), dy = len * std::sin(angle);
  if (std::fabs(dx) < kVectorZero) dx = 0.0;
  if (std::fabs(dy) < kVectorZero) dy = 0.0;
  return Gk_Vec(dx, dy, 0.0) * SHX_LENGTH_FACTOR[d];
}

}  // namespace

bool Gk_Shx_Char::spend(long n) {
  if (steps_left_ < n) {
    steps_left_ = 0;
    return false;
  }
  steps_left_ -= n;
  return true;
}

void Gk_Shx_Char::move_by(double dx, double dy) {
  add_pos(pos_[0] + dx, pos_[1] + dy);
}

void Gk_Shx_Char::octant_arc(unsigned radius, int octants) {
  Arc_Points p;
  const int n = octant_points(Gk_Pt(pos_[0], pos_[1], 0.0), radius * scale_, octants, p);
  if (!spend(n)) return;
  for (int k = 0; k < n; ++k) add_pos(p[k].x(), p[k].y());
}

void Gk_Shx_Char::bulge_arc(int dx, int dy, int bulge) {
  Arc_Points p;
  const Gk_Pt s(pos_[0], pos_[1], 0.0);
  const int n = bulge_points(s, s + Gk_Vec(dx * scale_, dy * scale_, 0.0), bulge, p);
  if (!spend(n)) return;
  for (int k = 0; k < n; ++k) add_pos(p[k].x(), p[k].y());
}

// One level of interpretation: the shape's own bytes, or a subshape's with
// the state it is called with. Returns at the end of the bytes, when an
// operand is missing, or when the work budget is spent.
void Gk_Shx_Char::run(std::span<const unsigned char> bytes, Gk_Void_List& out,
                      const Gk_Shx_Finder& find) {
  Shape_Reader in(bytes);
  while (!in.done() && spend(1)) {
    unsigned code = 0;
    in.u8(code);
    if (code >= 16) {
      const Gk_Vec v = vector_move(code) * scale_;
      move_by(v.x(), v.y());
      continue;
    }
    unsigned u = 0;
    int dx = 0, dy = 0, bulge = 0, o = 0;
    switch (code) {
      case 0:  // the end mark; the bytes after it are read too
      case 2:
        pen_up(out);
        break;
      case 1:
        pen_down();
        break;
      case 3:
        if (!in.u8(u)) return;
        if (u != 0) scale_ /= u;
        break;
      case 4:
        if (!in.u8(u)) return;
        if (u != 0) scale_ *= u;
        break;
      case 5:
        push_pos();
        break;
      case 6:
        pop_pos();
        break;
      case 7:
        if (!in.u8(u)) return;
        subshape(u, out, find);
        break;
      case 8:
        if (!in.s8(dx) || !in.s8(dy)) return;
        move_by(dx * scale_, dy * scale_);
        break;
      case 9:
        do {
          if (!in.s8(dx) || !in.s8(dy)) return;
          move_by(dx * scale_, dy * scale_);
        } while ((dx != 0 || dy != 0) && spend(1));
        break;
      case 10:
        if (!in.u8(u) || !in.s8(o)) return;
        octant_arc(u, o);
        break;
      case 11:
        // Start and end offsets and the high radius byte are not used.
        if (!in.skip(3) || !in.u8(u) || !in.s8(o)) return;
        octant_arc(u, o);
        break;
      case 12:
        if (!in.s8(dx) || !in.s8(dy) || !in.s8(bulge)) return;
        bulge_arc(dx, dy, bulge);
        break;
      case 13:
        // Triples up to (0, 0), whose bulge byte is not there.
        while (in.s8(dx) && in.s8(dy) && (dx != 0 || dy != 0)) {
          if (!in.s8(bulge)) return;
          bulge_arc(dx, dy, bulge);
          if (!spend(1)) return;
        }
        break;
      case 14: {
        // The next command is skipped whole (read the horizontal way).
        const std::size_t n = command_length(bytes, in.at());
        if (n == 0) return;
        in.skip(n);
        break;
      }
      default:  // 15
        break;
    }
  }
}

void Gk_Shx_Char::subshape(unsigned long number, Gk_Void_List& out, const Gk_Shx_Finder& find) {
  if (depth_ >= kMaxDepth || !find) return;
  const std::span<const unsigned char> sub = find(number);
  if (sub.empty()) return;
  ++depth_;
  run(sub, out, find);
  --depth_;
}
