// The S-curve road's planning calls: cutting paths and travel moves.
#include <cmath>
#include <memory>

#include "scurve/list_planner.h"
#include "shared/plan_geometry.h"
#include "speedplan/planner/speedplan.h"
#include "speedplan/scurve/scurve.h"

using namespace speedplan_detail;

// Here, where the S-curve list planner the class owns is a complete type.
CSpeedplan::CSpeedplan() = default;

CSpeedplan::~CSpeedplan() = default;

long CSpeedplan::GetLinesnewVel_S(std::vector<MyPoint>& in, std::vector<MyPoint>& out,
                                  double& time) {
  return ListPlanner().Plan(in, out, time);
}

long CSpeedplan::GetLinesnewVel_S(const SpeedplanPoints& in, std::vector<MyPoint>& out,
                                  double& time) {
  return ListPlanner().Plan(in, out, time);
}

SCurveListPlanner& CSpeedplan::ListPlanner() {
  if (!scurve_) scurve_ = std::make_unique<SCurveListPlanner>();
  scurve_->Configure(m_dStartAcc, m_dNoneJerk, m_dMaxVel,
                     [this](const std::string& text) { ShowMessage(text); });
  return *scurve_;
}

long CSpeedplan::GetNoneLength_S(double vs, double ve, double a0, double A, double J, double& dist,
                                 double& bound, double& peak, double& time) {
  RampPhase rec;
  if (GetRamp_S(vs, ve, a0, A, J, 100000.0, rec) == 0) {
    ShowMessage("error");
    return 0;
  }
  dist = rec.dist;
  bound = rec.vmid;
  peak = rec.apeak;
  time = rec.time;
  return 1;
}

long CSpeedplan::GetNoneJianSuDian_S(Lines_List& list) {
  const long r = GetLinesWorkStyle_S(list);
  if (r == 0) ShowMessage("Error");
  if (r == 7) ShowMessage("空跑错误");
  return r;
}

namespace {

// A phase boundary point on the segment in[k − 1] → in[k], at distance d
// from its start.
MyPoint StretchPoint(const MyPoint& from, const MyPoint& to, double d, double acc, int style) {
  const dpoint2D at = Toward(At(from), At(to), d);
  MyPoint p;
  p.x = at.x;
  p.y = at.y;
  p.bCut = from.bCut;
  p.dMaxVel = to.dMaxVel;
  p.dAcc = acc;
  p.nStyle = (style == 6 || style == 10) ? -1 : 3;
  p.nRamp = style == 6 ? -1 : 1;
  p.nCounted = 2;
  return p;
}

// Writes the phase records of a travel's work style onto its end points and
// tells where a boundary point goes (`at`, −1 for none) with its record.
// Answers the profile time.
double ShapeTravel(int style, const RampPhase& first, const RampPhase& second, double length,
                   std::vector<MyPoint>& out, double& at, RampPhase& boundary) {
  MyPoint& last = out.back();
  const auto phase = [](MyPoint& p, const RampPhase& rec, int counted) {
    p.dPeakAcc = rec.apeak;
    p.dBoundVel = rec.vmid;
    p.dTime = rec.time;
    p.nCounted = counted;
  };
  switch (style) {
    case 1:
    case 2:
    case 7: {
      const double cruise = style == 2 ? (length - first.dist) / first.vend : 0.0;
      if (style != 7) last.dVel = first.vend;
      phase(last, first, 2);
      last.dTime += cruise;
      return first.time + cruise;
    }
    case 3:
    case 5:
    case 8:
      at = first.dist;
      boundary = first;
      phase(last, second, 0);
      return first.time + second.time;
    case 4:
    case 9: {
      const double cruise = (length - first.dist - second.dist) / first.vend;
      at = length - second.dist;
      boundary = first;
      boundary.time += cruise;
      phase(last, second, 2);
      return first.time + second.time + cruise;
    }
    case 6:
    case 10:
      at = length - second.dist;
      boundary = first;
      phase(last, second, style == 6 ? 2 : 0);
      if (style == 6) last.dBoundVel = last.dVel + second.vend - second.vmid;
      return first.time + second.time;
    case 11:  // the entry speed held, then the slow-down
      at = length - first.dist;
      boundary = RampPhase{0, first.vend, first.vend, 0.0, at / out.front().dVel, at};
      phase(last, first, 0);
      return boundary.time + first.time;
    default:  // 12: the entry speed lowered to what still stops in time
      out.front().dVel = first.vend;
      out.front().nRamp = 1;
      out.front().nCounted = 2;
      last.nStyle = 7;
      phase(last, first, 0);
      return first.time;
  }
}

}  // namespace

long CSpeedplan::GetLinesWorkStyle_S(Lines_List& list) {
  std::vector<MyPoint>& in = list.in;
  if (in.size() < 2) return 0;
  double length = 0.0;
  in[0].dLen = 0.0;
  for (std::size_t k = 1; k < in.size(); ++k) {
    in[k].dLen = Distance(in[k - 1], in[k]);
    length += in[k].dLen;
  }
  list.dLength = length;
  if (!(length > 0.0)) return 0;
  RampPhase first, second;
  const SpeedplanReport report = [this](const std::string& t) { ShowMessage(t); };
  const int style =
      GetStretchWorkStyle_S(in.front().dVel, in.back().dVel, in.back().dMaxVel, m_dStartAcc,
                            in[1].dAcc, m_dNoneJerk, length, first, second, &report);
  if (style == 0) return 0;
  // Into the list's own output vector: a builder that plans its travel moves
  // through one list reuses its storage.
  std::vector<MyPoint>& out = list.out;
  out.assign(in.begin(), in.end());
  out.front().nCounted = 0;
  double at = -1.0;
  RampPhase boundary{};
  list.dTime = ShapeTravel(style, first, second, length, out, at, boundary);
  if (at >= 0.0) InsertBoundary(out, at, boundary, style);
  return style == 12 ? 7 : 1;
}

// Puts the boundary of a travel stretch at distance `at` from its start: an
// existing point there takes the record, else a new point is inserted.
void CSpeedplan::InsertBoundary(std::vector<MyPoint>& pts, double at, const RampPhase& rec,
                                int style) {
  double cum = 0.0;
  for (std::size_t k = 1; k < pts.size(); ++k) {
    const double before = cum;
    cum += pts[k].dLen;
    if (std::fabs(cum - at) <= 1e-9 * std::max(1.0, cum) && k + 1 < pts.size()) {
      MyPoint& p = pts[k];
      p.dVel = rec.vend;
      p.dPeakAcc = rec.apeak;
      p.dBoundVel = rec.vmid;
      p.dTime = rec.time;
      if (style == 3 || style == 5 || style == 8 || style == 11) p.nRamp = 1;
      p.nCounted = (style == 4 || style == 9 || style == 6 || style == 10) ? 0 : 2;
      if (style == 4 || style == 9) pts[k + 1].nRamp = 1;
      return;
    }
    if (cum > at) {
      MyPoint p = StretchPoint(pts[k - 1], pts[k], at - before, pts[1].dAcc, style);
      p.dVel = rec.vend;
      p.dPeakAcc = rec.apeak;
      p.dBoundVel = rec.vmid;
      p.dTime = rec.time;
      p.dLen = at - before;
      pts[k].dLen = cum - at;
      pts.insert(pts.begin() + static_cast<std::ptrdiff_t>(k), p);
      return;
    }
  }
}
