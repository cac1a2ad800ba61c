// Trapezoidal planning: a forward pass limits each point by what the
// acceleration allows from the point before it and inserts the points where
// the speed turns; a backward pass lowers the stretch before any point that
// cannot be reached by braking.
#include <algorithm>
#include <cmath>

#include "plan_geometry.h"
#include "speedplan/planner/speedplan.h"

using namespace speedplan_detail;

enum class CSpeedplan::Backward { k1, k2, k3, k4, k5, k6, k7, kNoPoint };

namespace {

bool Equal(double a, double b) {
  return std::fabs(a - b) < 0.001;
}

// A ramp point at distance d from `end` towards `start`, kept on the segment.
MyPoint RampPoint(const MyPoint& end, const MyPoint& start, double d, double v, double acc,
                  double max_vel, std::uint8_t cut) {
  const double len = Distance(end, start);
  const dpoint2D p = Toward(At(end), At(start), Clamp(d, 0.0, len));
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

// Lowers speeds until every segment can be run with its acceleration (the
// one stored on its end point): braking first, then accelerating. Only ever
// lowers, so the classification's tolerances cannot leave a step behind.
void EnforceReachable(std::vector<MyPoint>& pts) {
  for (std::size_t i = pts.size(); i-- > 1;) {
    const double limit =
        std::sqrt(pts[i].dVel * pts[i].dVel + 2.0 * pts[i].dAcc * Distance(pts[i - 1], pts[i]));
    if (pts[i - 1].dVel > limit) pts[i - 1].dVel = limit;
  }
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const double limit = std::sqrt(pts[i - 1].dVel * pts[i - 1].dVel +
                                   2.0 * pts[i].dAcc * Distance(pts[i - 1], pts[i]));
    if (pts[i].dVel > limit) pts[i].dVel = limit;
  }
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

long CSpeedplan::PlanTrapezoid(std::vector<MyPoint>& in, std::vector<MyPoint>& out) {
  // Forward pass into f; `inserted` marks the ramp points it adds. The work
  // lists keep their storage from call to call.
  std::vector<MyPoint>& f = work_forward_;
  std::vector<char>& inserted = work_inserted_;
  f.clear();
  inserted.clear();
  f.reserve(in.size() * 2);
  inserted.reserve(in.size() * 2);
  std::size_t last_unreachable = 0;
  bool unreachable = false;
  in[0].nStyle = 6;
  f.push_back(in[0]);
  inserted.push_back(0);
  for (std::size_t i = 1; i < in.size(); ++i) {
    MyPoint n;
    const long r = GetLineWorkStyle2_1_new(f.back(), in[i], n);
    if (r == 1) {
      f.push_back(n);
      inserted.push_back(1);
    }
    f.push_back(in[i]);
    inserted.push_back(0);
    if (r == 7) {
      unreachable = true;
      last_unreachable = f.size() - 1;
    }
  }

  if (!unreachable) {
    out.swap(f);
  } else {
    BackwardPass(f, inserted, last_unreachable, out);
  }
  EnforceReachable(out);
  out.front().bSpeedMin = 1;
  for (std::size_t i = 1; i + 1 < out.size(); ++i) {
    if (out[i].dVel < out[i - 1].dVel && out[i].dVel < out[i + 1].dVel) out[i].bSpeedMin = 1;
  }
  out.back().bSpeedMin = 1;
  return 1;
}

// Walks f backwards from the last unreachable point h. Every point of f is
// written once; a ramp point of the forward pass inside a corrected stretch
// is dropped (a new one may take its place).
void CSpeedplan::BackwardPass(std::vector<MyPoint>& f, const std::vector<char>& inserted,
                              std::size_t h, std::vector<MyPoint>& out) {
  // Written into out from the end backwards, then turned round in place.
  std::vector<MyPoint>& r = out;
  r.clear();
  r.reserve(2 * f.size());
  for (std::size_t k = f.size(); k-- > h;) r.push_back(f[k]);
  bool correcting = true;
  bool reported = false;
  std::ptrdiff_t p = static_cast<std::ptrdiff_t>(h);
  while (p >= 0) {
    if (!correcting) {
      r.push_back(f[p]);
      if (f[p].nStyle != 7) {
        --p;
        continue;
      }
      correcting = true;
    }
    if (p == 0) break;
    std::ptrdiff_t dp = p - 1;
    if (inserted[dp] && dp > 0) --dp;
    MyPoint& c = f[p];
    MyPoint& d = f[dp];
    MyPoint n;
    switch (ClassifyBackward(c, d, n)) {
      case Backward::k7:
        // Cannot brake into C from here: keep D (the final pass lowers C to
        // what D allows) and say so once.
        if (!reported) ShowMessage("反向还有问题!");
        reported = true;
        r.push_back(d);
        break;
      case Backward::k2:
      case Backward::k3:
        r.push_back(d);
        break;
      case Backward::k1:
        r.push_back(n);
        correcting = false;
        break;
      case Backward::k5:
        // A ramp-marked D is written by the next step; writing it here too
        // would repeat the point.
        if (d.nRamp != 1) r.push_back(n);
        correcting = false;
        break;
      case Backward::k4:
        r.back().nRamp = 1;
        correcting = false;
        break;
      case Backward::k6:
        r.back() = c;
        correcting = false;
        break;
      case Backward::kNoPoint:
        correcting = false;
        break;
    }
    p = dp;
  }
  std::reverse(r.begin(), r.end());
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
