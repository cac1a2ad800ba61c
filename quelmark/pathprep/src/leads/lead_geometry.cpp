// The lead point lists: set-angle leads at a point of a segment and
// automatic-angle leads at the start vertex, as lines or quarter arcs.
#include <cmath>
#include <numbers>

#include "cadcore/api/make_entities.h"
#include "cadcore/curves/circle.h"
#include "cadcore/curves/geom.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/planar/planar_algorithms.h"
#include "lead_math.h"
#include "pathprep/leads/contour_leads.h"
#include "pathprep/leads/lead_settings.h"

using namespace lead_math;

namespace {

constexpr double kAngleTolerance = 0.002;  // mm: a neighbour this near the vertex is skipped
constexpr double kMinCorner = 15.0;        // degrees: sharper corners get a turned lead
constexpr double kMaxCorner = 165.0;       // degrees: flatter corners too

// The counter-clockwise arc about c from `from` to `to`, its points appended
// first to last, or last to first when reversed, each mapped through t.
void AppendQuarterArc(const Gk_Pt& c, const Gk_Pt& from, const Gk_Pt& to, double radius,
                      bool reversed, const Gk_Tran& t, Gk_Pt_List& out) {
  // The arc is a scratch object: an open undo command must not record it.
  Dw_Record_Pause const pause;
  Dw_Arc* arc = nullptr;
  api_dw_make_arc_cse(arc, c, from, to, radius);
  if (arc == nullptr) return;
  arc->build_draw();
  Gk_Pt_Set const& pts = arc->segment_set();
  int const n = pts.count();
  for (int i = 0; i < n; ++i) out.add_tail(Flat(pts[reversed ? n - 1 - i : i]) * t);
  delete arc;
}

// One quarter arc lead of radius r at p: centre towards gamma, free end
// √2·r towards delta; `p_first` names the arc's start (p to Q, else Q to p).
struct ArcLead {
  double gamma, delta;
  bool p_first, reversed;
};

void AppendArcLead(const Gk_Pt& p, double r, ArcLead const& a, const Gk_Tran& t, Gk_Pt_List& out) {
  Gk_Pt const c = p + r * Heading(a.gamma);
  Gk_Pt const q = p + std::numbers::sqrt2 * r * Heading(a.delta);
  if (a.p_first)
    AppendQuarterArc(c, p, q, r, a.reversed, t, out);
  else
    AppendQuarterArc(c, q, p, r, a.reversed, t, out);
}

// The set-angle reference directions of segment k: backwards along the cut
// for the lead-in, forwards for the lead-out.
struct SegmentDirections {
  double back, forward;
};

bool DirectionsOfSegment(Dw_Geom* e, int k, int w, SegmentDirections& out) {
  Gk_Pt_Set const& pts = e->segment_set();
  int const n = pts.count();
  if (n < 2 || k < 0 || k > n - 1) return false;
  Gk_Pt const s0 = pts[k];
  Gk_Pt const s1 = k == n - 1 ? pts[1] : pts[k + 1];
  Gk_Pt const a = w == 0 ? s0 : s1;
  Gk_Pt const b = w == 0 ? s1 : s0;
  out = {DirectionOf(a - b), DirectionOf(b - a)};
  return true;
}

// The neighbours of a vertex and what its corner is like, for one end.
struct VertexCorner {
  Gk_Pt v, next, previous;  // next along the contour (N), previous (M)
  double degrees = 180.0;
  bool convex = false;
  bool extend = false;  // the edges' extensions lie on the wanted side
};

bool NearVertex(const Gk_Pt& a, const Gk_Pt& b) {
  return std::fabs(a.x() - b.x()) < kAngleTolerance && std::fabs(a.y() - b.y()) < kAngleTolerance;
}

VertexCorner CornerAt(Gk_Pt const* p, int n, const Gk_Pt& v, int s, int w) {
  VertexCorner c;
  c.v = v;
  c.next = NearVertex(p[1], v) ? p[2] : p[1];
  c.previous = NearVertex(p[n - 2], v) ? p[n - 3] : p[n - 2];
  // The two neighbours in counter-clockwise order.
  Gk_Pt const& ccw_next = w == 0 ? c.next : c.previous;
  Gk_Pt const& ccw_previous = w == 0 ? c.previous : c.next;
  c.degrees = CornerAngle(ccw_previous, v, ccw_next);
  Gk_Vec const in = v - ccw_previous;
  Gk_Vec const out = ccw_next - v;
  c.convex = in.x() * out.y() - in.y() * out.x() > 0.001;
  c.extend = (s == 0 && c.convex) || (s == 1 && !c.convex);
  return c;
}

// The direction halfway between the two edges at the vertex, inside for
// s = 1 and outside for s = 0 (counter-clockwise terms).
double Bisector(VertexCorner const& c, int s, int w) {
  Gk_Pt const& ccw_next = w == 0 ? c.next : c.previous;
  Gk_Pt const& ccw_previous = w == 0 ? c.previous : c.next;
  double const alpha = DirectionOf(ccw_next - c.v);
  double beta = DirectionOf(ccw_previous - c.v);
  if (beta < alpha) beta += kTwoPi;
  if (s == 1) return alpha + (beta - alpha) / 2;
  return alpha - (kTwoPi - (beta - alpha)) / 2;
}

bool SameTurn(int s, int w) {
  return s == w;  // (0, 0) and (1, 1)
}

}  // namespace

double CornerAngle(const Gk_Pt& a, const Gk_Pt& b, const Gk_Pt& c) {
  double x = angle_between(b - a, c - b, Gk_Uvec(0.0, 0.0, 1.0)) * 180.0 / std::numbers::pi;
  if (x > 180.0) x = 360.0 - x;
  return 180.0 - x;
}

void BuildLeadIn(Dw_Geom* e, const Gk_Pt& p, int k, Gk_Pt_List& out) {
  LeadSettings const& ls = g_leadSettings;
  int const s = LeadSide(e), w = LeadWinding(e);
  SegmentDirections d;
  if (!DirectionsOfSegment(e, k, w, d)) return;
  double const beta = d.back, a = ls.inAngle, len = ls.inLength;
  Gk_Pt const at = Flat(p);
  if (ls.inType == 1) {
    double theta;
    if (s == 0)
      theta = w == 0 ? beta + a : beta + kPi - a;
    else
      theta = w == 1 ? beta - kPi + a : beta - a;
    out.add_tail(at + len * Heading(theta));
    out.add_tail(at);
  } else if (ls.inType == 2) {
    ArcLead arc;
    if (s == 0 && w == 0)
      arc = {beta + a + kHalfPi, beta + a + kQuarterPi, true, true};
    else if (s == 0)
      arc = {beta + kHalfPi - a, beta + kThreeQuarterPi - a, false, false};
    else if (w == 1)
      arc = {beta - kHalfPi + a, beta - kThreeQuarterPi + a, true, true};
    else
      arc = {beta - kHalfPi - a, beta - kQuarterPi - a, false, false};
    AppendArcLead(at, len, arc, Gk_Tran(), out);
  }
}

void BuildLeadOut(Dw_Geom* e, const Gk_Pt& p, int k, Gk_Pt_List& out, const Gk_Tran& t) {
  LeadSettings const& ls = g_leadSettings;
  int const s = LeadSide(e), w = LeadWinding(e);
  SegmentDirections d;
  if (!DirectionsOfSegment(e, k, w, d)) return;
  double const phi = d.forward, a = ls.outAngle, len = ls.outLength;
  Gk_Pt const at = Flat(p);
  if (ls.outType == 1) {
    double theta;
    if (s == 0)
      theta = w == 0 ? phi - a : phi - kPi + a;
    else
      theta = w == 1 ? phi + kPi - a : phi + a;
    out.add_tail(at * t);
    out.add_tail((at + len * Heading(theta)) * t);
  } else if (ls.outType == 2) {
    ArcLead arc;
    if (s == 0 && w == 0)
      arc = {phi - kHalfPi - a, phi - kQuarterPi - a, false, true};
    else if (s == 0)
      arc = {phi - kHalfPi + a, phi - kThreeQuarterPi + a, true, false};
    else if (w == 1)
      arc = {phi + kHalfPi - a, phi + kThreeQuarterPi - a, false, true};
    else
      arc = {phi + kHalfPi + a, phi + kQuarterPi + a, true, false};
    AppendArcLead(at, len, arc, t, out);
  }
}

void BuildVertexLeadIn(Dw_Geom* e, Gk_Pt_List& out) {
  LeadSettings const& ls = g_leadSettings;
  Gk_Pt_Set const& pts = e->segment_set();
  int const n = pts.count();
  if (n < 3) return;
  int const s = LeadSide(e), w = LeadWinding(e);
  Gk_Pt const* p = pts.points();
  VertexCorner const c = CornerAt(p, n, p[0], s, w);
  double const len = ls.inLength;
  if (ls.inType == 1) {
    Gk_Pt start;
    if (c.extend && c.degrees >= kMinCorner && c.degrees <= kMaxCorner) {
      Gk_Vec const back = c.v - c.next;
      double const d = PlanarLength(back);
      if (d / len < 1e-6) return;  // a degenerate first edge gives no lead-in
      start = Flat(c.v + len * (back / d));
    } else {
      double theta;
      if (c.extend)
        theta =
            DirectionOf(c.v - c.previous) + (SameTurn(s, w) ? -kThreeQuarterPi : kThreeQuarterPi);
      else
        theta = Bisector(c, s, w);
      start = Flat(c.v + len * Heading(theta));
    }
    out.add_tail(start);
    out.add_tail(p[0]);
  } else if (ls.inType == 2) {
    double const phi = DirectionOf(c.v - c.next);
    ArcLead const arc = SameTurn(s, w) ? ArcLead{phi + kHalfPi, phi + kQuarterPi, true, true}
                                       : ArcLead{phi - kHalfPi, phi - kQuarterPi, false, false};
    AppendArcLead(Flat(c.v), len, arc, Gk_Tran(), out);
  }
}

void BuildVertexLeadOut(Dw_Geom* e, Gk_Pt_List& out, const Gk_Tran& t) {
  LeadSettings const& ls = g_leadSettings;
  Gk_Pt_Set const& pts = e->segment_set();
  int const n = pts.count();
  if (n < 3) return;
  int const s = LeadSide(e), w = LeadWinding(e);
  Gk_Pt const* p = pts.points();
  VertexCorner const c = CornerAt(p, n, p[n - 1], s, w);
  double const len = ls.outLength;
  if (ls.outType == 1) {
    Gk_Pt end;
    if (c.extend && c.degrees >= kMinCorner && c.degrees <= kMaxCorner) {
      Gk_Vec const ahead = c.v - c.previous;
      double const d = PlanarLength(ahead);
      if (d / len < 1e-6) return;  // a degenerate last edge gives no lead-out
      end = Flat(c.v + len * (ahead / d));
    } else {
      double theta;
      if (c.extend)
        theta = DirectionOf(c.v - c.next) + (SameTurn(s, w) ? kThreeQuarterPi : -kThreeQuarterPi);
      else
        theta = Bisector(c, s, w);
      end = Flat(c.v + len * Heading(theta));
    }
    out.add_tail(p[n - 1] * t);
    out.add_tail(end * t);
  } else if (ls.outType == 2) {
    double const phi = DirectionOf(c.v - c.previous);
    ArcLead const arc = SameTurn(s, w) ? ArcLead{phi - kHalfPi, phi - kQuarterPi, false, true}
                                       : ArcLead{phi + kHalfPi, phi + kQuarterPi, true, false};
    AppendArcLead(Flat(c.v), len, arc, t, out);
  }
}
