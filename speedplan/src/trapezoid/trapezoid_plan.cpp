// Trapezoidal planning: a forward pass limits each point by what the
// acceleration allows from the point before it and inserts the points where
// the speed turns; a backward pass lowers the stretch before any point that
// cannot be reached by braking.
#include <algorithm>
#include <cmath>

#include "platform/base/memory_hints.h"
#include "shared/plan_geometry.h"
#include "speedplan/planner/speedplan.h"

using namespace speedplan_detail;

enum class CSpeedplan::Backward { k1, k2, k3, k4, k5, k6, k7, kNoPoint };

namespace {

bool Equal(double a, double b) {
  return std::fabs(a - b) < 0.001;
}

// A ramp point: where the speed turns, everything else at the defaults.
MyPoint RampRecord(const dpoint2D& p, double v, double acc, double max_vel, std::uint8_t cut) {
  MyPoint n;
  n.x = p.x;
  n.y = p.y;
  n.dVel = v;
  n.dMaxVel = max_vel;
  n.dAcc = acc;
  n.nStyle = 6;
  n.nRamp = 1;
  n.bCut = cut;
  return n;
}

// A ramp point at distance d from `end` towards `start`, kept on the segment.
MyPoint RampPoint(const MyPoint& end, const MyPoint& start, double d, double v, double acc,
                  double max_vel, std::uint8_t cut) {
  const double len = Distance(end, start);
  return RampRecord(Toward(At(end), At(start), Clamp(d, 0.0, len)), v, acc, max_vel, cut);
}

// sqrt that never answers NaN for a rounding-negative argument.
double Root(double v) {
  return std::sqrt(std::max(0.0, v));
}

bool Usable(const MyPoint& p, bool segment_end) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.dVel) || p.dVel < 0.0) {
    return false;
  }
  if (!segment_end) return true;
  return std::isfinite(p.dAcc) && p.dAcc > 0.0 && std::isfinite(p.dMaxVel) && p.dMaxVel > 0.0;
}

// The two steps that leave every segment runnable with its acceleration (the
// one stored on its end point): braking, done from the end backwards, then
// accelerating, from the start forwards. They only ever lower, so the
// classification's tolerances cannot leave a step behind.
void BrakeInto(std::vector<MyPoint>& pts, std::size_t i) {
  const double limit =
      std::sqrt(pts[i].dVel * pts[i].dVel + 2.0 * pts[i].dAcc * Distance(pts[i - 1], pts[i]));
  if (pts[i - 1].dVel > limit) pts[i - 1].dVel = limit;
}

void AccelerateInto(std::vector<MyPoint>& pts, std::size_t i) {
  const double limit = std::sqrt(pts[i - 1].dVel * pts[i - 1].dVel +
                                 2.0 * pts[i].dAcc * Distance(pts[i - 1], pts[i]));
  if (pts[i].dVel > limit) pts[i].dVel = limit;
}

}  // namespace

long CSpeedplan::GetLineWorkStyle2_1_new(MyPoint& A, MyPoint& B, MyPoint& N) {
  const double L = Distance(A, B);
  const double a = B.dAcc, vm = B.dMaxVel;
  const double va = A.dVel, vb = B.dVel;
  if (!(a > 0.0)) return 0;  // refused: nothing is divided by it
  const auto settled = [&](double v) {
    B.dVel = v;
    B.nStyle = 6;
    m_bInserted = 0;
    return 3;
  };
  const auto insert = [&](double d, double top, double acc) {
    N = RampPoint(B, A, d, top, acc, top, A.bCut);
    B.nStyle = 6;
    m_bInserted = 1;
    return 1;
  };
  if (B.nStyle == 4 && std::fabs(va * va - vb * vb) / (2 * a) <= L) return settled(vb);
  if (Equal(vb, va) && L < 0.5) return settled(va);
  if (Equal(va, vm) && (Equal(vb, vm) || vb > vm)) return settled(vm);
  if (Equal(va, vb)) {
    const double s_dec = (vm * vm - vb * vb) / (2 * a);
    const double s_acc = (vm * vm - va * va) / (2 * a);
    if (s_acc + s_dec < L) return insert(s_dec, vm, a);
    const double top = Root((2 * a * L + vb * vb + va * va) / 2);
    return insert((top * top - vb * vb) / (2 * a), top, a);
  }
  if (va > vb) {
    const double need = (va * va - vb * vb) / (2 * a);
    if (need > L) {
      B.nStyle = 7;
      return 7;
    }
    if (Equal(need, L)) {
      B.nStyle = 6;
      if (!m_bInserted && A.nStyle != 7) {
        A.nStyle = 6;
        A.nRamp = 1;
      }
      return 4;
    }
    if (L < 1.0) {
      B.nStyle = 6;
      A.nRamp = 0;
      m_bInserted = 1;
      return 4;
    }
  } else {
    const double need = (vb * vb - va * va) / (2 * a);
    if (need > L || Equal(need, L)) {
      // What A can reach, never more than B's own limit (a need just short
      // of L would otherwise raise it).
      B.dVel = std::min(std::min(std::sqrt(2 * a * L + va * va), vm), vb);
      B.nStyle = 6;
      m_bInserted = 0;
      return 2;
    }
    if (vb >= vm) return settled(vm);
    if (L < 1.0) {
      B.nStyle = 6;
      m_bInserted = 0;
      return 2;
    }
  }
  // A peak inside the segment, braking into B with a second acceleration.
  const double a2 = (B.nPos == 1 && a > 1000.0) ? 1000.0 : a;
  B.dAcc = a2;
  double top = Root(((2 * a * L + va * va) * a2 + vb * vb * a) / (a2 + a));
  double d;
  if (top >= vm) {
    top = vm;
    d = (vm * vm - vb * vb) / (2 * a2);
  } else {
    d = (top * top - vb * vb) / (2 * a2);
    const double radicand = ((2 * a * L - va * va) * a2 + vb * vb * a) / (a - a2);
    if (d > L && a != a2 && radicand > 0.0) {
      top = std::sqrt(radicand);
      d = (top * top - vb * vb) / (2 * a2);
    }
  }
  return insert(d, top, a);
}

CSpeedplan::Backward CSpeedplan::ClassifyBackward(MyPoint& C, MyPoint& D, MyPoint& N) {
  const double vc = C.dVel, vd = D.dVel, a = C.dAcc, vm = D.dMaxVel;
  const double L = Distance(C, D);
  N = MyPoint{};
  N.dAcc = a;
  const auto insert = [&](double d, double v) { N = RampPoint(C, D, d, v, a, D.dMaxVel, D.bCut); };
  if (Equal(vc, vm) && (Equal(vd, vm) || vd > vm)) {
    D.dVel = vm;
    D.nStyle = 6;
    return Backward::k3;
  }
  if (Equal(vc, vd)) {
    const double s1 = (vm * vm - vc * vc) / (2 * a), s2 = (vm * vm - vd * vd) / (2 * a);
    if (s1 + s2 < L) {
      insert(s1, vm);
    } else {
      const double top = Root((2 * a * L + vd * vd + vc * vc) / 2);
      insert((top * top - vc * vc) / (2 * a), top);
    }
    return Backward::k1;
  }
  if (vc > vd) {
    const double s = (vc * vc - vd * vd) / (2 * a);
    if (s - L > 0.01) {
      D.nStyle = 7;
      return Backward::k7;
    }
    if (Equal(s, L)) {
      C.nRamp = 1;
      return Backward::k4;
    }
    const double top = Root((2 * a * L + vd * vd + vc * vc) / 2);
    if (top < vm) {
      if (L < 1.0) {
        C.nRamp = 1;
        return Backward::k6;
      }
      insert(std::fabs(top * top - vc * vc) / (2 * a), top);
      return Backward::k1;
    }
    if (vc < vm && !Equal(vc, vm)) {
      insert((vm * vm - vc * vc) / (2 * a), vm);
      return Backward::k1;
    }
    D.nStyle = 6;
    return Backward::kNoPoint;
  }
  const double s = (vd * vd - vc * vc) / (2 * a);
  if (s > L || Equal(s, L)) {
    const double w = std::min(std::sqrt(2 * a * L + vc * vc), vd);
    D.dVel = w;
    if (w >= vm || Equal(w, vm)) {
      D.nStyle = 6;
      D.nRamp = 1;
      return Backward::k5;
    }
    return Backward::k2;
  }
  if (vd >= vm) {
    D.dVel = D.dMaxVel;
    insert((vm * vm - vc * vc) / (2 * a), vm);
    return Backward::k5;
  }
  const double top = Root((2 * a * L + vd * vd + vc * vc) / 2);
  if (top >= vm) {
    insert((vm * vm - vc * vc) / (2 * a), vm);
  } else if (L < 1.0) {
    insert((vd * vd - vc * vc) / (2 * a), vd);
  } else {
    insert(std::fabs(top * top - vc * vc) / (2 * a), top);
  }
  return Backward::k1;
}

long CSpeedplan::GetLineWorkStyle2_1_new_n(MyPoint& c, MyPoint& d, MyPoint& inserted) {
  if (!(c.dAcc > 0.0)) return 0;
  switch (ClassifyBackward(c, d, inserted)) {
    case Backward::k1:
    case Backward::kNoPoint:
      return 1;
    case Backward::k2:
      return 2;
    case Backward::k3:
      return 3;
    case Backward::k4:
      return 4;
    case Backward::k5:
      return 5;
    case Backward::k6:
      return 6;
    case Backward::k7:
      return 7;
  }
  return 0;
}

long CSpeedplan::GetLinesVel_1(std::vector<MyPoint>& in, std::vector<MyPoint>& out,
                               std::vector<Gk_Pt>& ptsA, std::vector<Gk_Pt>& ptsB) {
  if (!m_bEnable) return 0;
  ptsA.clear();
  ptsB.clear();
  out.clear();
  m_bInserted = 0;
  if (in.empty()) return 0;
  for (std::size_t i = 0; i < in.size(); ++i)
    if (!Usable(in[i], i > 0)) return 0;
  return PlanTrapezoid(in, out);
}

namespace {

constexpr char kInputPoint = 0;
constexpr char kRampPoint = 1;         // inserted by the forward pass
constexpr char kDroppedPoint = 2;      // a ramp point inside a stretch the backward pass corrects
constexpr char kUnreachablePoint = 3;  // an input point the forward pass could not reach

}  // namespace

long CSpeedplan::PlanTrapezoid(std::vector<MyPoint>& in, std::vector<MyPoint>& out) {
  // The forward pass writes the plan straight into out, and the backward pass
  // corrects it there: no second list of the whole plan. A reused out keeps
  // its storage; otherwise it is reserved once for what plans need (rarely
  // more than a ramp point on every other segment). The work lists keep their
  // storage from call to call.
  std::vector<MyPoint>& f = out;
  std::vector<char>& kind = work_kind_;
  kind.clear();
  const std::size_t expected = in.size() + in.size() / 2 + 16;
  platform::ReserveLarge(f, expected);
  kind.reserve(expected);
  std::size_t last_unreachable = 0;
  std::size_t unreachable = 0;
  in[0].nStyle = 6;
  f.push_back(in[0]);
  kind.push_back(kInputPoint);
  for (std::size_t i = 1; i < in.size(); ++i) {
    MyPoint n;
    const long r = GetLineWorkStyle2_1_new(f.back(), in[i], n);
    if (r == 1) {
      f.push_back(n);
      kind.push_back(kRampPoint);
    }
    f.push_back(in[i]);
    kind.push_back(r == 7 ? kUnreachablePoint : kInputPoint);
    if (r == 7) {
      ++unreachable;
      last_unreachable = f.size() - 1;
    }
  }

  if (unreachable > 0) {
    BackwardPass(f, last_unreachable, unreachable);
  } else {
    work_added_.clear();
  }
  FinishPlan(out);
  return 1;
}

// Walks the forward plan f backwards from the last unreachable point h,
// correcting it in place. Outside a corrected stretch every point stays as it
// is; inside one the classification lowers the points it passes, a ramp point
// of the forward pass is dropped (a new one may take its place), and a new
// ramp point goes in where the stretch ends. Drops and additions are only
// noted here; FinishPlan makes them. A stretch starts at an unreachable
// point and adds at most one ramp point, so `unreachable` bounds the additions.
void CSpeedplan::BackwardPass(std::vector<MyPoint>& f, std::size_t h, std::size_t unreachable) {
  std::vector<char>& kind = work_kind_;
  std::vector<AddedRamp>& added = work_added_;
  added.clear();
  added.reserve(unreachable);
  const auto add = [&](std::ptrdiff_t before, const MyPoint& n) {
    added.push_back(
        {static_cast<std::size_t>(before), n.x, n.y, n.dVel, n.dMaxVel, n.dAcc, n.bCut});
  };
  bool correcting = true;
  bool reported = false;
  std::ptrdiff_t p = static_cast<std::ptrdiff_t>(h);
  while (p >= 0) {
    if (!correcting) {
      // The classification may have changed the point where the last stretch
      // ended; below it the forward plan is untouched, so its next
      // unreachable point is the next one the forward pass marked.
      if (f[p].nStyle != 7) {
        do {
          --p;
        } while (p >= 0 && kind[p] != kUnreachablePoint);
        if (p < 0) break;
      }
      correcting = true;
    }
    if (p == 0) break;
    std::ptrdiff_t dp = p - 1;
    if (kind[dp] == kRampPoint && dp > 0) kind[dp--] = kDroppedPoint;
    MyPoint& c = f[p];
    MyPoint& d = f[dp];
    MyPoint n;
    switch (ClassifyBackward(c, d, n)) {
      case Backward::k7:
        // Cannot brake into C from here: keep D (the final pass lowers C to
        // what D allows) and say so once.
        if (!reported) ShowMessage("反向还有问题!");
        reported = true;
        break;
      case Backward::k2:
      case Backward::k3:
        break;
      case Backward::k1:
        add(p, n);
        correcting = false;
        break;
      case Backward::k5:
        // A ramp-marked D is the ramp point itself; adding one would repeat it.
        if (d.nRamp != 1) add(p, n);
        correcting = false;
        break;
      case Backward::k4:  // C itself is marked as the ramp point
      case Backward::k6:
      case Backward::kNoPoint:
        correcting = false;
        break;
    }
    p = dp;
  }
}

// Makes the plan final in two sweeps: the backward pass's drops and
// additions are made while every segment is braked from the end backwards,
// then every segment is accelerated from the start forwards and the minima
// are marked. Each point moves once: points that end up nearer the front
// first, in a sweep forwards; those that end up nearer the back during the
// backward sweep. Neither sweep writes a place whose point it has still to
// move.
void CSpeedplan::FinishPlan(std::vector<MyPoint>& f) {
  const std::vector<char>& kind = work_kind_;
  const std::vector<AddedRamp>& added = work_added_;  // falling indexes
  const std::size_t m = f.size();
  const auto drops = static_cast<std::size_t>(std::count(kind.begin(), kind.end(), kDroppedPoint));
  const std::size_t size = m - drops + added.size();
  if (size > m) f.resize(size);
  if (drops > 0) {
    // A point's move is the additions up to it less the drops before it.
    std::ptrdiff_t shift = 0;
    auto rising = added.rbegin();
    for (std::size_t i = 0; i < m; ++i) {
      for (; rising != added.rend() && rising->before == i; ++rising) ++shift;
      if (kind[i] == kDroppedPoint) {
        --shift;
      } else if (shift < 0) {
        f[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(i) + shift)] = f[i];
      }
    }
  }
  std::size_t j = size;  // the place of the point met next
  auto next_added = added.begin();
  for (std::size_t i = m; i-- > 0;) {
    if (kind[i] == kDroppedPoint) continue;
    if (--j > i) f[j] = f[i];
    if (j + 1 < size) BrakeInto(f, j + 1);
    if (next_added != added.end() && next_added->before == i) {
      const AddedRamp& a = *next_added++;
      f[--j] = RampRecord({a.x, a.y}, a.vel, a.acc, a.max_vel, a.cut);
      BrakeInto(f, j + 1);
    }
  }
  f.resize(size);
  f.front().bSpeedMin = 1;
  for (std::size_t i = 1; i < size; ++i) {
    AccelerateInto(f, i);
    if (i >= 2 && f[i - 1].dVel < f[i - 2].dVel && f[i - 1].dVel < f[i].dVel) f[i - 1].bSpeedMin = 1;
  }
  f.back().bSpeedMin = 1;
}

long CSpeedplan::GetNoneJianSuDian(MyPoint& from, MyPoint& to, Gk_Pt& point, double& peak,
                                   double acc, double topVel) {
  const double va = from.dVel, vb = to.dVel;
  const double L = Distance(from, to);
  if (std::fabs(va - vb) >= 0.001) {
    ShowMessage("启动速度和终止速度不一致，请空跑数据检查数据设置！");
    return 0;
  }
  if (va > topVel || std::fabs(va - topVel) < 0.01) return 2;
  if (!(acc > 0.0)) return 0;
  const double s_acc = (topVel * topVel - va * va) / (2 * acc);
  const double s_dec = (topVel * topVel - vb * vb) / (2 * acc);
  if (s_acc < 0.0 || s_dec < 0.0) {
    ShowMessage("空跑数据出问题！");
    return 0;
  }
  double d;
  if (s_acc + s_dec >= L) {
    peak = std::sqrt((va * va + vb * vb + 2 * acc * L) / 2);
    d = (peak * peak - vb * vb) / (2 * acc);
  } else {
    peak = topVel;
    d = s_dec;
  }
  const dpoint2D p = Toward(At(to), At(from), d * GetLineRatio());
  point = Gk_Pt(p.x, p.y, 0.0);
  return 1;
}

double CSpeedplan::GetLineLength_1(const Gk_Pt& a, const Gk_Pt& b) const {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  return std::sqrt(dx * dx + dy * dy);
}

double CSpeedplan::GetLinesLength_1(const std::vector<MyPoint>& points) const {
  double total = 0.0;
  for (std::size_t i = 1; i < points.size(); ++i) total += Distance(points[i - 1], points[i]);
  return total;
}
