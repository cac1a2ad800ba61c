// Leads on closed contours: where the lead-in starts and the lead-out ends
// for each side, winding, shape and placement; the contours the drivers
// pass over; the overcut and the notch; the fallback for inner leads that
// reach outside.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "lead_support.h"
#include "pathprep/geometry/contour_winding.h"

namespace {

using namespace lead_test;

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kRootHalf = 3.5355339059327378;  // 5·cos 45°

Gk_Vec dir(const Gk_Pt& from, const Gk_Pt& to) {
  double const len = std::hypot(to.x() - from.x(), to.y() - from.y());
  return {(to.x() - from.x()) / len, (to.y() - from.y()) / len, 0.0};
}

// The normal of a travel direction towards the side the leads are wanted on.
Gk_Vec side_normal(const Gk_Vec& d, bool ccw, bool outer) {
  Gk_Vec const right(d.y(), -d.x(), 0.0);  // outside of a counter-clockwise contour
  return (ccw == outer) ? right : -right;
}

void expect_on_circle(Points const& pts, const Gk_Pt& c, double r, const char* what) {
  EXPECT_GE(pts.size(), 15u) << what;
  for (Gk_Pt const& p : pts) EXPECT_NEAR(std::hypot(p.x() - c.x(), p.y() - c.y()), r, 1e-6) << what;
}

class Leads : public LeadTest {};

// Set-angle leads in the middle of the first segment: lines turned from the
// segment by the lead angles, quarter arcs tangent to it, on either side.
TEST_F(Leads, SetAngleLeadsOnSquaresOfEitherWindingAndSide) {
  for (bool ccw : {true, false})
    for (bool outer : {true, false})
      for (int type : {1, 2}) {
        Drawing d;
        Dw_Lines* sq = d.add(ccw ? ccw_square() : cw_square());
        settings() = LeadSettings{};
        settings().inType = settings().outType = type;
        settings().side = outer ? 1 : 2;
        settings().inAngle = type == 1 ? 30 * kDeg : 0.0;
        settings().outAngle = type == 1 ? 60 * kDeg : 0.0;
        AddLeadsAllAtSegment(d.list());
        std::string const what = std::string(ccw ? "ccw" : "cw") + (outer ? " outer" : " inner") +
                                 (type == 1 ? " line" : " arc");
        Points const in = points_of(sq->start_edge()), out = points_of(sq->end_edge());
        Gk_Pt const p = ccw ? pt(5, 0) : pt(0, 5);
        Gk_Vec const fwd = ccw ? Gk_Vec(1, 0, 0) : Gk_Vec(0, 1, 0);
        Gk_Vec const side = side_normal(fwd, ccw, outer);
        EXPECT_EQ(sq->user_data()[kWindingSlot], ccw ? 0 : 1) << what;
        EXPECT_EQ(sq->user_data()[kLeadSideSlot], outer ? 0 : 1) << what;
        if (type == 1) {
          // Clockwise leads turn by π held at single precision: 0.4 µm over 5 mm.
          double const tol = ccw ? 1e-9 : 1e-6;
          double const a = 30 * kDeg, b = 60 * kDeg;
          expect_points(in, {p + 5 * (-std::cos(a) * fwd + std::sin(a) * side), p}, tol,
                        (what + " in").c_str());
          expect_points(out, {p, p + 5 * (std::cos(b) * fwd + std::sin(b) * side)}, tol,
                        (what + " out").c_str());
        } else {
          ASSERT_FALSE(in.empty());
          ASSERT_FALSE(out.empty());
          expect_points({in.front(), in.back()}, {p + 5 * (side - fwd), p}, 1e-6,
                        (what + " in").c_str());
          expect_points({out.front(), out.back()}, {p, p + 5 * (side + fwd)}, 1e-6,
                        (what + " out").c_str());
          expect_on_circle(in, p + 5 * side, 5, (what + " in").c_str());
          expect_on_circle(out, p + 5 * side, 5, (what + " out").c_str());
        }
        // The cutting path: lead-in, the contour once round from P, lead-out.
        Points const path = points_of(sq->edge_New());
        ASSERT_EQ(path.size(), in.size() + 5 + out.size() - 1) << what;
        EXPECT_NEAR(path_length(path, in.size() - 1, path.size() - out.size()), 40, 1e-9) << what;
      }
}

// Leads at the start vertex, a convex right-angled corner: outside along the
// extensions of the two edges, inside along the bisector; arcs tangent to
// the first and the last edge.
TEST_F(Leads, AutomaticLeadsAtTheCornerOfSquaresOfEitherWindingAndSide) {
  for (bool ccw : {true, false})
    for (bool outer : {true, false})
      for (int type : {1, 2}) {
        Drawing d;
        Points const ring = ccw ? ccw_square() : cw_square();
        Dw_Lines* sq = d.add(ring);
        settings() = LeadSettings{};
        settings().inType = settings().outType = type;
        settings().side = outer ? 1 : 2;
        settings().inAngle = settings().outAngle = 400 * kDeg;  // not read at a vertex
        AddLeadsAll(d.list());
        std::string const what = std::string(ccw ? "ccw" : "cw") + (outer ? " outer" : " inner") +
                                 (type == 1 ? " line" : " arc");
        Points const in = points_of(sq->start_edge()), out = points_of(sq->end_edge());
        Gk_Pt const v = pt(0, 0);
        Gk_Vec const first = dir(ring[0], ring[1]), last = dir(ring[3], ring[4]);
        if (type == 1) {
          Gk_Pt const inward = pt(kRootHalf, kRootHalf);
          expect_points(in, {outer ? v - 5 * first : inward, v}, 1e-9, (what + " in").c_str());
          expect_points(out, {v, outer ? v + 5 * last : inward}, 1e-9, (what + " out").c_str());
        } else {
          Gk_Vec const s_in = side_normal(first, ccw, outer), s_out = side_normal(last, ccw, outer);
          ASSERT_FALSE(in.empty());
          ASSERT_FALSE(out.empty());
          expect_points({in.front(), in.back()}, {v + 5 * (s_in - first), v}, 1e-6,
                        (what + " in").c_str());
          expect_points({out.front(), out.back()}, {v, v + 5 * (s_out + last)}, 1e-6,
                        (what + " out").c_str());
          expect_on_circle(in, v + 5 * s_in, 5, (what + " in").c_str());
          expect_on_circle(out, v + 5 * s_out, 5, (what + " out").c_str());
        }
      }
}

// A straight run through the start vertex: inside, the leads turn 45° off
// the contour; outside, the bisector of the straight angle stands square to it.
TEST_F(Leads, AutomaticLeadsOnAStraightRunThroughTheStartVertex) {
  Points const ring = {pt(5, 0), pt(10, 0), pt(10, 10), pt(0, 10), pt(0, 0), pt(5, 0)};
  settings().inType = settings().outType = 1;
  for (bool outer : {true, false}) {
    Drawing d;
    Dw_Lines* c = d.add(ring);
    settings().side = outer ? 1 : 2;
    AddLeadsAll(d.list());
    if (outer) {
      // 2π at single precision tilts the square by 0.04 µrad.
      expect_points(points_of(c->start_edge()), {pt(5, -5), pt(5, 0)}, 1e-6, "outer in");
      expect_points(points_of(c->end_edge()), {pt(5, 0), pt(5, -5)}, 1e-6, "outer out");
    } else {
      expect_points(points_of(c->start_edge()), {pt(5 - kRootHalf, kRootHalf), pt(5, 0)}, 1e-6,
                    "inner in");
      expect_points(points_of(c->end_edge()), {pt(5, 0), pt(5 + kRootHalf, kRootHalf)}, 1e-6,
                    "inner out");
    }
  }
}

// What the drivers pass over or treat specially.
TEST_F(Leads, WhichContoursTheDriversLead) {
  settings().inType = settings().outType = 1;
  Drawing d;
  // Three points, closed: flagged closed, no leads from the drivers.
  Dw_Lines* three = d.add({pt(0, 0), pt(10, 0), pt(0, 0)});
  // Open, with leads from before: kept as they were.
  Dw_Lines* open = d.add({pt(20, 0), pt(30, 0), pt(30, 10)});
  {
    Gk_Pt_List in;
    in.add_tail(pt(20, -5));
    in.add_tail(pt(20, 0));
    open->SetStartAndEndEdge(in, Gk_Pt_List());
  }
  // Never reached by the classification: slot 9 still -1, led outside.
  Dw_Lines* unclassified = d.add(ccw_square(), -1);
  AddLeadsAllAtSegment(d.list());
  EXPECT_TRUE(three->IsClosed());
  EXPECT_EQ(three->GetLineInfo(), 0);
  EXPECT_FALSE(open->IsClosed());
  EXPECT_EQ(open->GetLineInfo(), 1);
  EXPECT_EQ(unclassified->user_data()[kLeadSideSlot], 0);
  EXPECT_LT(unclassified->start_edge()[0].y(), 0) << "the lead-in starts outside";

  // The single-contour entry leads the three-point contour and strips the
  // open one before it finds it open.
  AddContourLead(three, pt(5, 0), 0);
  EXPECT_GT(three->GetLineInfo(), 0);
  AddContourLead(open, pt(25, 0), 0);
  EXPECT_EQ(open->GetLineInfo(), 0);
}

// No segment moves more than 0.5: the leads go to the middle of the last.
TEST_F(Leads, ASmallContourIsLedOnItsLastSegment) {
  Drawing d;
  Dw_Lines* c = d.add(ccw_square(0.4));
  AddLeadsAllAtSegment(d.list());
  expect_points({c->start_edge()[c->start_edge().count() - 1]}, {pt(0, 0.2)}, 1e-12, "lead point");
}

// The overcut goes once round from P, past P and on by the length; the
// notch stops the length short of P.
TEST_F(Leads, OvercutAndNotchOnASquare) {
  struct Case {
    int mode;
    Points extra;  // the contour part of the path
    Gk_Pt stop;
    double cut;  // length cut along the contour
  } const cases[] = {
      {1, {pt(5, 0), pt(10, 0), pt(10, 10), pt(0, 10), pt(0, 0)}, pt(8, 0), 43},
      {2, {pt(5, 0), pt(10, 0), pt(10, 10), pt(0, 10), pt(0, 0)}, pt(2, 0), 37},
  };
  for (Case const& c : cases) {
    Drawing d;
    Dw_Lines* sq = d.add(ccw_square());
    settings() = LeadSettings{};
    settings().inType = settings().outType = 1;
    settings().side = 1;
    settings().endMode = c.mode;
    settings().endLength = 3;
    AddLeadsAllAtSegment(d.list());
    Points const path = points_of(sq->edge_New());
    Points const in = points_of(sq->start_edge()), out = points_of(sq->end_edge());
    ASSERT_EQ(in.size(), 2u);
    ASSERT_EQ(out.size(), 2u);
    Points want = {in[0]};
    want.insert(want.end(), c.extra.begin(), c.extra.end());
    // The lead-out is carried to the stop and turned with the contour there.
    Gk_Vec const turn(1, 0, 0);  // the stop lies on the first segment, as P does
    want.push_back(c.stop);
    want.push_back(c.stop +
                   5 * (std::cos(45 * kDeg) * turn + std::sin(45 * kDeg) * Gk_Vec(0, -1, 0)));
    expect_points(path, want, 1e-6, c.mode == 1 ? "overcut" : "notch");
    EXPECT_NEAR(path_length(path, 1, path.size() - 2), c.cut, 1e-9);
    EXPECT_EQ(settings().endMode, c.mode);
  }
}

// Wherever the overcut or notch stops, before, on or after the vertex that
// follows the lead point, the path is the lead-in, the contour's vertices
// from P up to the stop, and the lead-out carried to the stop. A notch that
// stops on the lead point's own segment cuts no vertex at all: the bridge
// stays whole. The cases are on the counter-clockwise square; mirrored in
// x = y they hold for the clockwise one.
TEST_F(Leads, EndTreatmentStopsBeforeOnAndAfterTheNextVertex) {
  Points const round = {pt(10, 0), pt(10, 10), pt(0, 10), pt(0, 0)};
  auto plus = [&](Points more) {
    Points all = round;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  struct Case {
    bool at_vertex;  // automatic angle at (0,0), else set angle at (5,0)
    int mode;        // 1 overcut, 2 notch
    double length;
    Points cut;  // the contour vertices cut between P and the stop
    Gk_Pt stop;
  } const cases[] = {
      {true, 2, 38, {}, pt(2, 0)},
      {true, 2, 30, {}, pt(10, 0)},
      {true, 2, 25, {pt(10, 0)}, pt(10, 5)},
      {true, 1, 5, round, pt(5, 0)},
      {true, 1, 10, plus({pt(10, 0)}), pt(10, 0)},
      {true, 1, 15, plus({pt(10, 0)}), pt(10, 5)},
      {false, 2, 38, {}, pt(7, 0)},
      {false, 2, 35, {}, pt(10, 0)},
      {false, 2, 30, {pt(10, 0)}, pt(10, 5)},
      {false, 2, 5, {pt(10, 0), pt(10, 10), pt(0, 10)}, pt(0, 0)},
      {false, 1, 3, round, pt(8, 0)},
      {false, 1, 5, plus({pt(10, 0)}), pt(10, 0)},
      {false, 1, 10, plus({pt(10, 0)}), pt(10, 5)},
  };
  auto mirror = [](Gk_Pt const& p, bool ccw) { return ccw ? p : pt(p.y(), p.x()); };
  for (Case const& c : cases)
    for (bool ccw : {true, false})
      for (bool outer : {true, false}) {
        Drawing d;
        Dw_Lines* sq = d.add(ccw ? ccw_square() : cw_square());
        line_leads_ending(outer ? 1 : 2, c.mode, c.length);
        if (c.at_vertex)
          AddLeadsAll(d.list());
        else
          AddLeadsAllAtSegment(d.list());
        std::string const what = std::string(c.at_vertex ? "vertex " : "segment ") +
                                 (c.mode == 1 ? "overcut " : "notch ") +
                                 std::to_string(static_cast<int>(c.length)) +
                                 (ccw ? " ccw" : " cw") + (outer ? " outer" : " inner");
        Points const in = points_of(sq->start_edge()), out = points_of(sq->end_edge());
        ASSERT_EQ(in.size(), 2u) << what;
        ASSERT_EQ(out.size(), 2u) << what;
        expect_points({in.back(), out.front()},
                      {mirror(c.at_vertex ? pt(0, 0) : pt(5, 0), ccw), mirror(c.stop, ccw)}, 1e-9,
                      what.c_str());
        Points want = in;
        for (Gk_Pt const& q : c.cut) want.push_back(mirror(q, ccw));
        want.insert(want.end(), out.begin(), out.end());
        Points const path = points_of(sq->edge_New());
        expect_points(path, want, 1e-9, what.c_str());
        // What is cut of the contour: once round and on, or short by the bridge.
        double const cut = c.mode == 1 ? 40 + c.length : 40 - c.length;
        if (path.size() == want.size()) {
          EXPECT_NEAR(path_length(path, 1, path.size() - 2), cut, 1e-9) << what;
        }
      }
}

// The reported case in full: automatic outer leads on the square with a
// 38 mm notch cut 2 mm of the contour and go out along the bottom edge.
TEST_F(Leads, ANotchOnTheLeadPointsOwnSegmentLeavesTheBridgeUncut) {
  Drawing d;
  Dw_Lines* sq = d.add(ccw_square());
  line_leads_ending(1, 2, 38);
  AddLeadsAll(d.list());
  expect_points(points_of(sq->edge_New()), {pt(-5, 0), pt(0, 0), pt(2, 0), pt(7, 0)}, 1e-9, "path");
}

// Without leads the path is the contour from P with the overcut; the stop
// point closes it.
TEST_F(Leads, OvercutWithoutLeads) {
  Drawing d;
  Dw_Lines* sq = d.add(ccw_square());
  settings().inType = settings().outType = 0;
  settings().endMode = 1;
  settings().endLength = 3;
  AddLeadsAllAtSegment(d.list());
  EXPECT_EQ(sq->GetLineInfo(), 0);
  expect_points(points_of(sq->edge_New()),
                {pt(5, 0), pt(10, 0), pt(10, 10), pt(0, 10), pt(0, 0), pt(8, 0)}, 1e-9,
                "overcut path");
}

// A contour too short for its overcut or notch is cut without one, and the
// setting stays for the contours after it and for single leads.
TEST_F(Leads, AContourTooShortForItsEndTreatmentKeepsTheSetting) {
  for (int mode : {1, 2}) {
    Drawing d;
    Dw_Lines* small = d.add(ccw_square(1));
    Dw_Lines* big = d.add(ccw_square(10));
    settings() = LeadSettings{};
    settings().inType = settings().outType = 1;
    settings().endMode = mode;
    settings().endLength = 5;
    AddLeadsAllAtSegment(d.list());
    // The short one: lead-in, the contour from P once round, lead-out.
    EXPECT_NEAR(path_length(points_of(small->edge_New()), 1, small->edge_New().count() - 2), 4,
                1e-9);
    EXPECT_NEAR(path_length(points_of(big->edge_New()), 1, big->edge_New().count() - 2),
                mode == 1 ? 45 : 35, 1e-9);
    AddContourLead(small, pt(0.5, 0), 0);
    EXPECT_EQ(settings().endMode, mode);
    AddContourLead(big, pt(5, 0), 0);
    EXPECT_NEAR(path_length(points_of(big->edge_New()), 1, big->edge_New().count() - 2),
                mode == 1 ? 45 : 35, 1e-9);
  }
}

// A contour exactly the end length long: the overcut fits; the notch at the
// start vertex has no stop point before P and is left out, with the leads
// and the contour cut whole.
TEST_F(Leads, AContourExactlyTheEndLengthLong) {
  for (int mode : {1, 2}) {
    Drawing d;
    Dw_Lines* sq = d.add(ccw_square());
    settings() = LeadSettings{};
    settings().inType = settings().outType = 1;
    settings().side = 1;
    settings().endMode = mode;
    settings().endLength = 40;
    AddLeadsAll(d.list());
    Points const path = points_of(sq->edge_New());
    for (Gk_Pt const& p : path) {
      EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
      EXPECT_TRUE(p.x() >= -5.0001 && p.x() <= 10 && p.y() >= -5.0001 && p.y() <= 10);
    }
    EXPECT_NEAR(path_length(path, 1, path.size() - 2), mode == 1 ? 80 : 40, 1e-9);
  }
}

// Inner leads that reach outside the box move to the middle of the first
// segment long enough, at 45°; the angles are put back afterwards.
TEST_F(Leads, InnerLeadsReachingOutsideMoveToALongSegment) {
  Drawing d;
  Dw_Lines* strip = d.add({pt(0, 0), pt(30, 0), pt(30, 2), pt(0, 2), pt(0, 0)});
  settings().inType = settings().outType = 1;
  settings().side = 2;
  settings().inAngle = settings().outAngle = 10 * kDeg;
  AddLeadsAll(d.list());
  expect_points(points_of(strip->start_edge()), {pt(15 - kRootHalf, kRootHalf), pt(15, 0)}, 1e-6,
                "lead-in");
  expect_points(points_of(strip->end_edge()), {pt(15, 0), pt(15 + kRootHalf, kRootHalf)}, 1e-6,
                "lead-out");
  EXPECT_EQ(settings().inAngle, 10 * kDeg);
  EXPECT_EQ(settings().outAngle, 10 * kDeg);
}

TEST_F(Leads, DeletingLeadsRestoresThePlainPath) {
  Drawing d;
  Dw_Lines* sq = d.add(ccw_square());
  settings().outType = 2;
  AddLeadsAllAtSegment(d.list());
  ASSERT_EQ(sq->GetLineInfo(), 3);
  DeleteLeadsAll(d.list());
  EXPECT_EQ(sq->GetLineInfo(), 0);
  expect_points(points_of(sq->edge_New()), ccw_square(), 0, "path");
}

TEST(ContourWinding, SignOfTheShoelaceSum) {
  struct Case {
    const char* what;
    Points pts;
    bool ccw;
  } const cases[] = {
      {"counter-clockwise square", ccw_square(), true},
      {"clockwise square", cw_square(), false},
      {"one point", {pt(3, 4)}, true},
      {"a line there and back", {pt(0, 0), pt(5, 5), pt(0, 0)}, true},
      {"clockwise far from the origin",
       {pt(1e6, 1e6), pt(1e6, 1e6 + 1), pt(1e6 + 1, 1e6 + 1), pt(1e6 + 1, 1e6), pt(1e6, 1e6)},
       false},
  };
  for (Case const& c : cases) {
    Dw_Lines l;
    l.init(static_cast<int>(c.pts.size()), c.pts.data());
    EXPECT_EQ(IsCounterClockwise(l), c.ccw) << c.what;
  }
}

}  // namespace
