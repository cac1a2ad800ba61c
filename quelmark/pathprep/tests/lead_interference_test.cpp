// The interference check: leads that cross a contour are cut back before
// the crossing nearest their touch point or removed; the rest stay as they
// are. Also the random-polygon property of the lead side.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <random>

#include "lead_support.h"
#include "pathprep/geometry/contour_winding.h"
#include "pathprep/leads/lead_interference.h"
#include "pathprep/leads/segment_crossing.h"

namespace {

using namespace lead_test;
namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;

void set_leads(Dw_Lines* c, Points const& in, Points const& out) {
  Gk_Pt_List a, b;
  for (Gk_Pt const& p : in) a.add_tail(p);
  for (Gk_Pt const& p : out) b.add_tail(p);
  c->SetStartAndEndEdge(a, b);
  c->build_draw();
}

class Interference : public LeadTest {};

// A lead-in from (5,-5) to P (5,0) on a square, and a bar across it at a
// chosen distance from P.
TEST_F(Interference, ALeadCrossingAnotherContourIsTrimmedOrRemoved) {
  struct Case {
    const char* what;
    double bar;           // distance of the bar below P; 0 for no bar
    Points want_lead_in;  // empty: removed
    int removed, shortened;
  } const cases[] = {
      {"nothing in the way", 0, {pt(5, -5), pt(5, 0)}, 0, 0},
      {"crossing 3 mm from P leaves 2 mm", 3, {pt(5, -2), pt(5, 0)}, 0, 1},
      {"crossing 1.2 mm from P removes it", 1.2, {}, 1, 0},
      {"crossing 1 mm from P removes it", 1, {}, 1, 0},
  };
  for (Case const& c : cases) {
    Drawing d;
    Dw_Lines* sq = d.add(ccw_square());
    set_leads(sq, {pt(5, -5), pt(5, 0)}, {});
    Points const before = points_of(sq->edge_New());
    if (c.bar > 0) d.add({pt(0, -c.bar), pt(10, -c.bar)});
    const LeadCheckResult r = CheckLeadInterference(d.list());
    EXPECT_EQ(r.curves, c.bar > 0 ? 1 : 0) << c.what;
    EXPECT_EQ(r.removed, c.removed) << c.what;
    EXPECT_EQ(r.shortened, c.shortened) << c.what;
    expect_points(points_of(sq->start_edge()), c.want_lead_in, 1e-9, c.what);
    if (c.bar == 0) expect_points(points_of(sq->edge_New()), before, 0, c.what);
    // Without its only lead the contour is cut whole, as a contour without leads is.
    if (c.want_lead_in.empty()) expect_points(points_of(sq->edge_New()), ccw_square(), 0, c.what);
  }
}

// A lead that only touches its own contour at P is left alone, arc leads
// included; when the lead-out of the same contour crosses, the arc lead-in
// becomes its chord.
TEST_F(Interference, OwnContourAndArcLeads) {
  Drawing d;
  Dw_Lines* sq = d.add(ccw_square());
  settings().inType = 2;
  settings().outType = 1;
  settings().side = 1;
  settings().inAngle = settings().outAngle = 0.7853981852531433;
  AddLeadsAllAtSegment(d.list());
  Points const arc = points_of(sq->start_edge());
  Points const path = points_of(sq->edge_New());
  ASSERT_GT(arc.size(), 2u);
  EXPECT_EQ(CheckLeadInterference(d.list()).curves, 0);
  expect_points(points_of(sq->edge_New()), path, 0, "untouched");

  // A post right of P, crossed by the lead-out 2 mm along it.
  d.add({pt(5 + 2 * 0.7071067811865476, -3), pt(5 + 2 * 0.7071067811865476, 0)});
  const LeadCheckResult r = CheckLeadInterference(d.list());
  EXPECT_EQ(r.curves, 1);
  EXPECT_EQ(r.shortened, 1) << "the lead-out; the chord of the lead-in is no shortening";
  EXPECT_EQ(r.removed, 0);
  expect_points(points_of(sq->start_edge()), {arc.front(), arc.back()}, 1e-12, "chord");
  Points const out = points_of(sq->end_edge());
  ASSERT_EQ(out.size(), 2u);
  // The post is placed for an exact 45°; the lead runs at 45° held as a float.
  EXPECT_NEAR(std::hypot(out[1].x() - 5, out[1].y()), 1.0, 1e-6) << "trimmed to 1 mm";
}

// With the trimmed lead's touch point the cut of an overcut contour goes on
// as it did: lead-in, the same contour part, lead-out.
TEST_F(Interference, AnOvercutSurvivesTheCheck) {
  Drawing d;
  Dw_Lines* sq = d.add(ccw_square());
  line_leads_ending(1, 1, 3);
  AddLeadsAllAtSegment(d.list());
  Points const before = points_of(sq->edge_New());
  d.add({pt(-5, -3), pt(20, -3)});  // crosses both leads 4.24 mm from their touch points
  EXPECT_EQ(CheckLeadInterference(d.list()).curves, 1);
  Points const after = points_of(sq->edge_New());
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 1; i + 1 < after.size(); ++i)
    EXPECT_NEAR(std::hypot(after[i].x() - before[i].x(), after[i].y() - before[i].y()), 0, 1e-9);
}

// A notch that stops on the lead point's own segment leaves no contour
// between the leads; trimming them must not bring the whole contour back.
TEST_F(Interference, ANotchBridgeSurvivesTheCheck) {
  Drawing d;
  Dw_Lines* sq = d.add(ccw_square());
  line_leads_ending(1, 2, 38);
  AddLeadsAllAtSegment(d.list());
  ASSERT_EQ(sq->edge_New().count(), 4);  // lead-in to (5,0), lead-out from (7,0)
  d.add({pt(-5, -3), pt(20, -3)});       // crosses both leads 4.24 mm from their touch points
  const LeadCheckResult r = CheckLeadInterference(d.list());
  EXPECT_EQ(r.curves, 1);
  EXPECT_EQ(r.shortened, 2);
  Points const in = points_of(sq->start_edge()), out = points_of(sq->end_edge());
  ASSERT_EQ(in.size(), 2u);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_GT(in[0].y(), -3);
  EXPECT_GT(out[1].y(), -3);
  expect_points(points_of(sq->edge_New()), {in[0], pt(5, 0), pt(7, 0), out[1]}, 1e-9, "path");
}

// The box index answers as the walk over every contour does: a crowd of
// squares with long leads, checked against a brute-force count.
TEST_F(Interference, ACrowdOfContoursMatchesThePlainWalk) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> pos(0, 200);
  Drawing d;
  std::vector<Dw_Lines*> squares;
  settings().inType = settings().outType = 1;
  settings().side = 1;
  settings().inLength = settings().outLength = 8;
  for (int i = 0; i < 300; ++i) {
    double const x = pos(rng), y = pos(rng);
    Points r = ccw_square(4);
    for (Gk_Pt& p : r) p = pt(p.x() + x, p.y() + y);
    squares.push_back(d.add(r));
  }
  AddLeadsAllAtSegment(d.list());
  // Which lead-ins a plain walk finds crossed.
  std::vector<bool> crossed;
  for (Dw_Lines* s : squares) {
    Gk_Pt const p = s->start_edge()[1], a = s->start_edge()[0];
    bool hit = false;
    for (Dw_Lines* f : squares) {
      std::vector<Gk_Pt> c;
      if (f == s) {
        for (int i = 0; i + 1 < f->segment_set().count(); ++i) {
          Gk_Pt at;
          hit |= IntersectSegments(p, a, f->segment_set()[i], f->segment_set()[i + 1], at);
        }
      } else {
        IntersectLeadWithContour(p, a, f, c);
        hit |= !c.empty();
      }
    }
    crossed.push_back(hit);
  }
  const LeadCheckResult r = CheckLeadInterference(d.list());
  int changed = 0;
  for (size_t i = 0; i < squares.size(); ++i) {
    Gk_Pt_Set const& in = squares[i]->start_edge();
    bool const whole =
        in.count() == 2 && std::hypot(in[0].x() - in[1].x(), in[0].y() - in[1].y()) > 7.999;
    EXPECT_EQ(whole, !crossed[i]) << "square " << i;
    changed += crossed[i];
  }
  EXPECT_GT(changed, 10);
  EXPECT_GE(r.curves, changed);
  EXPECT_GE(r.removed + r.shortened, changed) << "every crossed lead-in is told";
}

// Star-shaped polygons with random corners, either winding and side: each
// lead meets its contour at P, and a point 1 µm along it from P lies on the
// side the settings ask for.
TEST_F(Interference, LeadsOfRandomPolygonsLieOnTheWantedSide) {
  std::mt19937 rng(20241215);
  std::uniform_real_distribution<double> unit(0, 1);
  int checked = 0;
  for (int round = 0; round < 120; ++round) {
    int const n = 5 + static_cast<int>(unit(rng) * 20);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) angles.push_back(unit(rng) * 2 * std::numbers::pi);
    std::sort(angles.begin(), angles.end());
    Points ring;
    for (double a : angles) {
      double const r = 20 + unit(rng) * 30;
      ring.push_back(pt(100 + r * std::cos(a), 50 + r * std::sin(a)));
    }
    bool const ccw = round % 2 == 0;
    if (!ccw) std::reverse(ring.begin(), ring.end());
    ring.push_back(ring.front());
    BPolygon poly;
    for (Gk_Pt const& p : ring) bg::append(poly.outer(), BPoint(p.x(), p.y()));
    bg::correct(poly);
    if (!bg::is_valid(poly)) continue;

    bool const outer = (round / 2) % 2 == 0;
    bool const at_vertex = (round / 4) % 2 == 0;
    int const type = at_vertex ? 1 : 1 + (round / 8) % 2;
    Drawing d;
    Dw_Lines* c = d.add(ring);
    settings() = LeadSettings{};
    settings().inType = settings().outType = type;
    settings().side = outer ? 1 : 2;
    settings().inLength = settings().outLength = 1;
    if (at_vertex)
      AddLeadsAll(d.list());
    else
      AddLeadsAllAtSegment(d.list());
    for (bool in : {true, false}) {
      Points const lead = points_of(in ? c->start_edge() : c->end_edge());
      ASSERT_GE(lead.size(), 2u);
      Gk_Pt const p = in ? lead.back() : lead.front();
      Gk_Pt const next = in ? lead[lead.size() - 2] : lead[1];
      // The touch point lies on the contour.
      double nearest = 1e9;
      for (size_t i = 0; i + 1 < ring.size(); ++i)
        nearest = std::min(nearest, bg::distance(BPoint(p.x(), p.y()),
                                                 bg::model::segment<BPoint>(
                                                     BPoint(ring[i].x(), ring[i].y()),
                                                     BPoint(ring[i + 1].x(), ring[i + 1].y()))));
      EXPECT_LT(nearest, 1e-9) << "round " << round;
      double const len = std::hypot(next.x() - p.x(), next.y() - p.y());
      BPoint const probe(p.x() + (next.x() - p.x()) / len * 1e-3,
                         p.y() + (next.y() - p.y()) / len * 1e-3);
      EXPECT_EQ(bg::within(probe, poly), !outer)
          << "round " << round << (in ? " lead-in" : " lead-out") << (ccw ? " ccw" : " cw");
      ++checked;
    }
  }
  EXPECT_GT(checked, 150);
}

}  // namespace
