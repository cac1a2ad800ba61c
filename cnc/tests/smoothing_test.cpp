// Smoothing: what is dropped, thinned, kept and smoothed, the size and the
// seam of a smoothed outline, what it leaves alone, and the sampling of a
// run's B-spline; pictures of a stitch outline before and after.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>
#include <string>

#include "cadcore/curves/line.h"
#include "cadcore/curves/point_entity.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cleanup/smooth_runs.h"
#include "cleanup_support.h"
#include "cnc/cleanup/entity_passes.h"
#include "cnc/cleanup/extents_fit.h"
#include "thinned_tip_shapes.h"

namespace {

class Smoothing : public CleanupTest {};

// The turn at each inner vertex, in degrees (0 straight on).
std::vector<double> turns(const Pts& p) {
  std::vector<double> out;
  for (std::size_t i = 1; i + 1 < p.size(); ++i)
    out.push_back(180.0 - cleanup::turn_angle(p[i - 1], p[i], p[i + 1]));
  return out;
}

// How often the curve changes from turning left to turning right or back.
int sense_changes(const Pts& p) {
  int changes = 0;
  int sense = 0;
  for (std::size_t i = 1; i + 1 < p.size(); ++i) {
    const double cross = (p[i].x() - p[i - 1].x()) * (p[i + 1].y() - p[i].y()) -
                         (p[i].y() - p[i - 1].y()) * (p[i + 1].x() - p[i].x());
    if (cross == 0.0) continue;
    const int s = cross > 0 ? 1 : -1;
    if (sense != 0 && s != sense) ++changes;
    sense = s;
  }
  return changes;
}

Gk_Rect extents(const Pts& p) {
  return Gk_Rect(p.data(), static_cast<int>(p.size()));
}

// A closed outline of running stitches: a five-petal flower whose stitches
// lie 0.03 off the line, alternately inside and outside.
Pts stitch_outline(int stitches, double cx = 0, double cy = 0) {
  Pts p;
  for (int i = 0; i < stitches; ++i) {
    const double a = 2 * std::numbers::pi * i / stitches;
    const double r = 10 + 1.5 * std::sin(5 * a) + (i % 2 == 0 ? 0.03 : -0.03);
    p.push_back(P(cx + r * std::cos(a), cy + r * std::sin(a)));
  }
  p.push_back(p.front());
  return p;
}

// The smoothing's limits on the turn at a vertex (30 and 150 degrees when
// thinning, 119.4 for a corner at the import's coefficient) are asked
// without the angle; the answer is the angle's, for turns of every size
// and sense, at every direction and length of the steps (one far longer
// than the other, coordinates far from the origin), and for steps that
// have no direction of their own (no length, or a length along z alone).
TEST_F(Smoothing, TheTurnLimitsAnswerAsTheAngleDoes) {
  std::vector<std::array<Gk_Pt, 3>> corners;
  for (int heading = 0; heading < 360; heading += 7) {
    for (double turn = -179.5; turn <= 180.0; turn += 0.75) {
      for (const double far : {0.0, 1e7}) {
        const double h = heading * std::numbers::pi / 180;
        const double t = h + turn * std::numbers::pi / 180;
        const Gk_Pt b(far + 3, far - 2, 0);
        corners.push_back({Gk_Pt(b.x() - 0.4 * std::cos(h), b.y() - 0.4 * std::sin(h), 0), b,
                           Gk_Pt(b.x() + 250 * std::cos(t), b.y() + 250 * std::sin(t), 0)});
      }
    }
  }
  const Gk_Pt o = P(1, 1);
  corners.push_back({o, o, P(2, 1)});
  corners.push_back({P(0, 1), o, o});
  corners.push_back({o, Gk_Pt(1, 1, 5), P(0, 1)});
  corners.push_back({P(0, 0), P(1e-11, 0), P(1, 1)});
  for (const double limit : {30.0, 119.4, 150.0}) {
    const cleanup::TurnBelow below(limit);
    for (const auto& [a, b, c] : corners) {
      const double angle = cleanup::turn_angle(a, b, c);
      if (std::fabs(angle - limit) < 1e-9) continue;  // a tie may fall either way
      EXPECT_EQ(below(a, b, c), angle < limit)
          << limit << " at " << angle << ": " << describe({a, b, c});
    }
  }
}

// Only specks (within the drop distance D = 0.036 both ways) are dropped;
// a curve too small to smooth, or one the thinning would leave as two ends
// within D of each other, stays as read rather than be lost.
TEST_F(Smoothing, DropsThinsKeepsAndSmoothsByShape) {
  enum class Becomes { kDropped, kAsRead, kThinned };
  struct Case {
    const char* what;
    Pts input;
    Becomes becomes;
    Pts expected;  // when thinned
  };
  const Case cases[] = {
      {"a speck within D both ways goes",
       {P(0, 0), P(0.02, 0.01), P(0.03, 0.035)},
       Becomes::kDropped,
       {}},
      {"width plus height below 0.5 stays as read",
       {P(0, 0), P(0.3, 0), P(0.3, 0.19)},
       Becomes::kAsRead,
       {}},
      {"so does a stroke of 0.45 along x only", {P(0, 0), P(0.45, 0)}, Becomes::kAsRead, {}},
      {"collinear vertices go, the ends stay",
       {P(0, 0), P(1, 1), P(2, 2), P(3, 3), P(4, 4), P(9, 9)},
       Becomes::kThinned,
       {P(0, 0), P(9, 9)}},
      // Thinned to its two ends, a line is judged by them, not by the last
      // vertex thinned away: its first steps may be shorter than D.
      {"a collinear run whose last inner vertex is within D of the first stays",
       {P(0, 0), P(0.02, 0.02), P(5, 5)},
       Becomes::kThinned,
       {P(0, 0), P(5, 5)}},
      {"one beyond D stays",
       {P(0, 0), P(0.05, 0.05), P(5, 5)},
       Becomes::kThinned,
       {P(0, 0), P(5, 5)}},
      {"a long line whose first step is one plotter unit stays",
       {P(0, 0), P(0.025, 0), P(100, 0)},
       Becomes::kThinned,
       {P(0, 0), P(100, 0)}},
      {"so does one whose short steps turn before the long one",
       {P(0, 0), P(0.025, 0), P(0.025, 0.025), P(100, 100)},
       Becomes::kThinned,
       {P(0, 0), P(100, 100)}},
      // Its tip within 0.3 of the start is thinned away; what is left would
      // be a speck of a curve 0.29 mm across.
      {"a stroke out and back thinned to two ends within D stays as read",
       {P(0, 0), P(0.29, 0.29), P(0, 0.001)},
       Becomes::kAsRead,
       {}},
      {"four corners stay as they are",
       {P(0, 0), P(5, 0), P(5, 5), P(0, 5)},
       Becomes::kThinned,
       {P(0, 0), P(5, 0), P(5, 5), P(0, 5)}},
      {"a short step along an axis goes",
       {P(0, 0), P(0, 0.002), P(5, 0.002), P(5, 5)},
       Becomes::kThinned,
       {P(0, 0), P(5, 0.002), P(5, 5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dw_Lines* l = pool.polyline(c.input);
    const Outcome r = smooth({l});
    if (c.becomes == Becomes::kAsRead) {
      EXPECT_TRUE(r.removed.empty());
      EXPECT_TRUE(r.added.empty());
      EXPECT_TRUE(same_points(contour_points(l), c.input)) << "untouched";
      continue;
    }
    EXPECT_EQ(r.removed, (std::vector<Dw_Drawable*>{l}));
    if (c.becomes == Becomes::kDropped) {
      EXPECT_TRUE(r.added.empty());
      continue;
    }
    EXPECT_EQ(r.added.size(), 1u);
    if (r.added.size() == 1) {
      EXPECT_TRUE(same_points(contour_points(r.added[0]), c.expected));
    }
  }
  EXPECT_DOUBLE_EQ(module.m_dSmoothDrop, 0.3 * 0.12);
  // Lines the same way: one shorter than 0.5 in width plus height stays,
  // a speck goes.
  auto* line = pool.adopt(new Dw_Line(P(0, 0), P(0.2, 0.2)));
  auto* speck = pool.adopt(new Dw_Line(P(1, 1), P(1.02, 1.03)));
  line->build_draw();
  speck->build_draw();
  const Outcome r = smooth({line, speck});
  EXPECT_EQ(r.removed, (std::vector<Dw_Drawable*>{speck}));
  EXPECT_TRUE(r.added.empty());
}

// How far q lies from the polyline, worked out at the scale of the
// coordinates, so that points at 1e160 square no number past the largest.
double distance_to(const Pts& line, const Gk_Pt& q) {
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i + 1 < line.size() || i == 0; ++i) {
    const Gk_Pt& a = line[i];
    const Gk_Pt& b = line[std::min(i + 1, line.size() - 1)];
    double ux = b.x() - a.x(), uy = b.y() - a.y(), vx = q.x() - a.x(), vy = q.y() - a.y();
    const double scale = std::max({std::fabs(ux), std::fabs(uy), std::fabs(vx), std::fabs(vy)});
    if (scale == 0.0) return 0.0;
    ux /= scale, uy /= scale, vx /= scale, vy /= scale;
    const double along = ux * ux + uy * uy;
    const double t = along > 0.0 ? std::clamp((ux * vx + uy * vy) / along, 0.0, 1.0) : 0.0;
    best = std::min(best, scale * std::hypot(vx - t * ux, vy - t * uy));
  }
  return best;
}

// A curve out to a far tip and back keeps its reach: a spline through
// (0, 0), (x, 1) and (0, 2) as a file's reader makes it (3,278 points from
// x = 1e6 on), and polylines straight out and back, along x and along y.
// Every point read lies within half a millimetre of what smoothing makes,
// however far the tip, and the extents stay. The steps out and back have
// the same slope, and the thinning took every vertex for one of a
// straight run: smoothing left a stroke of 2 mm at the origin. The spline
// of a drawing's own size beside them is smoothed as before, into a curve
// of more points than it was read as.
TEST_F(Smoothing, ACurveOutToAFarTipAndBackKeepsItsReach) {
  struct Case {
    const char* what;
    Pts polyline;  // none: the spline through (0, 0), (tip, 1), (0, 2)
    double tip;
  };
  const Case cases[] = {
      {"a spline to a tip 10 away", {}, 10},
      {"a spline to a tip 1e6 away", {}, 1e6},
      {"a spline to a tip 1e12 away", {}, 1e12},
      {"a spline to a tip 1e160 away", {}, 1e160},
      {"a polyline out along x and back", {P(0, 0), P(4e11, 0), P(1e12, 0), P(7, 0)}, 1e12},
      {"a polyline up along y and back", {P(0, 0), P(0, 1e12), P(0, 2)}, 1e12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dw_Drawable* curve = nullptr;
    if (c.polyline.empty()) {
      char tip[32];
      std::snprintf(tip, sizeof tip, "%.17g", c.tip);
      const std::string dxf =
          "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n71\n3\n74\n3\n11\n0\n21\n0\n11\n" +
          std::string(tip) + "\n21\n1\n11\n0\n21\n2\n0\nENDSEC\n0\nEOF\n";
      bool abort = false;
      module.ReadDxfBytes(dxf, abort, true, false);
      ASSERT_TRUE(module.m_report.ok()) << module.m_report.message;
      Dw_Object* read = op->drawing()->object_list().get_tail();
      ASSERT_NE(read, nullptr);
      // The test owns it from here, as it owns the polylines.
      op->drawing()->object_list().remove(read);
      curve = pool.adopt(static_cast<Dw_Drawable*>(read));
      ASSERT_GT(contour_points(curve).size(), 3u);
    } else {
      curve = pool.polyline(c.polyline);
    }
    const Pts read = contour_points(curve);
    const Gk_Rect was = extents(read);
    const double size = std::fabs(was.width()) + std::fabs(was.heigh());
    ASSERT_GT(size, c.tip * 0.99);
    const Outcome r = smooth({curve});
    ASSERT_EQ(r.added.size(), 1u);
    const Pts got = contour_points(r.added[0]);
    const Gk_Rect now = extents(got);
    EXPECT_NEAR(now.width(), was.width(), size * 1e-12);
    EXPECT_NEAR(now.heigh(), was.heigh(), size * 1e-12);
    double farthest = 0;
    for (const Gk_Pt& p : read) farthest = std::max(farthest, distance_to(got, p));
    EXPECT_LT(farthest, 0.5) << got.size() << " points made of " << read.size();
    if (c.tip < 100) {
      EXPECT_GT(got.size(), read.size()) << "smoothed";
    }
  }
}

TEST_F(Smoothing, AStitchOutlineBecomesASmoothCurveOfTheSameSize) {
  const Pts stitches = stitch_outline(240);
  Dw_Lines* outline = pool.polyline(stitches, 5, 0x00FF00);
  for (int i = 0; i < 13; ++i) outline->user_data()[i] = 40 + i;
  const Outcome r = smooth({outline});
  ASSERT_EQ(r.added.size(), 1u);
  Dw_Drawable* curve = r.added[0];
  const Pts got = contour_points(curve);
  ASSERT_GT(got.size(), 4u);
  const Gk_Rect want = extents(stitches);
  EXPECT_NEAR(curve->rect().width(), want.width(), 1e-9);
  EXPECT_NEAR(curve->rect().heigh(), want.heigh(), 1e-9);
  EXPECT_EQ(curve->GetColor(), 5);
  EXPECT_EQ(curve->general().color(), 0x00FF00);
  EXPECT_EQ(curve->user_value(7), 47);
  // The zig-zag is gone: the curve turns little at every vertex, the seam
  // included, and seldom changes its sense of turning.
  EXPECT_TRUE(same_points({got.back()}, {got.front()}, 1e-9)) << "closed";
  const std::vector<double> t = turns(got);
  EXPECT_LT(*std::max_element(t.begin(), t.end()), 20.0);
  const Pts seam{got[got.size() - 2], got.front(), got[1]};
  EXPECT_LT(turns(seam)[0], 20.0) << "no kink at the seam";
  EXPECT_GT(sense_changes(stitches), 200);
  EXPECT_LT(sense_changes(got), sense_changes(stitches) / 5);
  EXPECT_TRUE(render_contours("smoothing_stitch_before.png", {outline}));
  EXPECT_TRUE(render_contours("smoothing_stitch_after.png", {curve}, {outline}));
}

// The smoothed points take the place and size of the source's extents in
// each direction apart; where they have no extent worth the name (within
// the drop distance, or within the rounding of their coordinates) they are
// moved, centred on the source's extents, and never stretched.
TEST_F(Smoothing, ASmoothedOutlineTakesItsSourcesExtents) {
  struct Case {
    const char* what;
    cleanup::Points points;
    Gk_Rect to;
    double drop;
    cleanup::Points want;
  };
  const Case cases[] = {
      {"stretched from its own corner onto the source's, not about its centre",
       {P(1, 1), P(2, 3), P(3, 2)},
       Gk_Rect(P(0, 0), P(4, 8)),
       0.036,
       {P(0, 0), P(2, 8), P(4, 4)}},
      {"the source's corners either way round",
       {P(1, 1), P(2, 3), P(3, 2)},
       Gk_Rect(P(4, 0), P(0, 8)),
       0.036,
       {P(0, 0), P(2, 8), P(4, 4)}},
      {"flat in y: moved onto the source's middle there",
       {P(0, 1), P(2, 1), P(4, 1)},
       Gk_Rect(P(-2, 5), P(6, -3)),
       0.036,
       {P(-2, 1), P(2, 1), P(6, 1)}},
      {"upright: flat in x",
       {P(1, 0), P(1, 3)},
       Gk_Rect(P(0, 0), P(2, 6)),
       0.036,
       {P(1, 0), P(1, 6)}},
      {"a wiggle within the drop distance is not blown up to the source's width",
       {P(0.00, 0), P(0.01, 1), P(0.00, 2)},
       Gk_Rect(P(0, 0), P(0.28, 2)),
       0.036,
       {P(0.135, 0), P(0.145, 1), P(0.135, 2)}},
      {"one beyond it is",
       {P(0.00, 0), P(0.05, 1), P(0.00, 2)},
       Gk_Rect(P(0, 0), P(0.25, 2)),
       0.036,
       {P(0, 0), P(0.25, 1), P(0, 2)}},
      {"without a drop distance, the rounding of a flat line is no extent",
       {P(0.3, 5), P(0.3 + 3e-14, 6), P(0.3, 7)},
       Gk_Rect(P(0.2, 5), P(0.4, 7)),
       0.0,
       {P(0.3, 5), P(0.3 + 3e-14, 6), P(0.3, 7)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cleanup::Points got = c.points;
    cleanup::fit_to_extents(got, c.to, c.drop);
    EXPECT_TRUE(same_points(got, c.want, 1e-12));
  }
}

// A curve whose thinning drops a tip that turns straight back is smoothed
// narrower than its source and off its centre: it stays where the source
// lies, within the drop distance D of its extents, and its wiggles keep
// their size. Scaled about the source's centre, the hooked stroke came back
// 4 mm to the left, bent 0.28 mm, and the flat ones were thrown out by the
// source's width over the rounding of their own (to 1e10 mm and more).
// Ordinary outlines beside them take their source's extents, side for side
// (about its centre they were scaled to the source's size, but lay up to
// 0.03 mm off its place).
TEST_F(Smoothing, ACurveWhoseTipIsThinnedAwayStaysWhereItsSourceLies) {
  const double drop = 0.3 * 0.12;
  struct Case {
    const char* what;
    Pts points;
    double widest_wiggle;  // across, in x (0: not asked)
  };
  const Case cases[] = {
      {"a 20 mm stroke wiggling 0.01 mm with a 0.28 mm hook at its foot",
       thinned_tip::hooked_stroke(), 0.01 + 1e-9},
      {"a 12 mm stroke wiggling 0.02 mm with a 0.25 mm spike at its top",
       thinned_tip::spiked_stroke(), 0.02 + 1e-9},
      {"a 1.09 mm stroke zigzagging 6 um", thinned_tip::wiggled_hairline(), 0.006 + 1e-9},
      {"a closed hairline outline of 0.59 x 0.019 mm", thinned_tip::hairline_outline(), 0},
      {"an ordinary stitch outline", stitch_outline(240), 0},
      {"an ordinary stitch outline far from the origin", stitch_outline(120, 40, 5), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dw_Lines* source = pool.polyline(c.points);
    const Outcome r = smooth({source});
    ASSERT_EQ(r.added.size(), 1u) << "smoothed";
    const Pts got = contour_points(r.added[0]);
    ASSERT_GT(got.size(), 4u) << describe(got);
    const Gk_Rect was = extents(c.points);
    const Gk_Rect now = extents(got);
    // How far the farthest point lies outside the source's extents.
    double outside = 0;
    for (const Gk_Pt& p : got) {
      outside = std::max({outside, std::min(was.lt().x(), was.rb().x()) - p.x(),
                          p.x() - std::max(was.lt().x(), was.rb().x()),
                          std::min(was.lt().y(), was.rb().y()) - p.y(),
                          p.y() - std::max(was.lt().y(), was.rb().y())});
      if (!std::isfinite(p.x()) || !std::isfinite(p.y())) outside = HUGE_VAL;
    }
    EXPECT_LE(outside, drop) << describe(got);
    // Where it has an extent, it has the source's, side for side; where it
    // has none worth the name, it lies on the source's middle.
    if (c.widest_wiggle > 0) {
      EXPECT_LE(std::fabs(now.width()), c.widest_wiggle) << "not stretched";
    } else {
      EXPECT_NEAR(now.lt().x(), was.lt().x(), 1e-9);
      EXPECT_NEAR(now.rb().x(), was.rb().x(), 1e-9);
    }
    if (std::fabs(now.heigh()) <= drop) {
      EXPECT_NEAR(now.center().y(), was.center().y(), 1e-9) << "flat";
    } else {
      EXPECT_NEAR(now.lt().y(), was.lt().y(), 1e-9);
      EXPECT_NEAR(now.rb().y(), was.rb().y(), 1e-9);
    }
  }
}

TEST_F(Smoothing, ARunIsSampledFromItsFirstToItsLastPoint) {
  cleanup::Points out;
  cleanup::smooth_run(cleanup::Points(6, P(2, 3)), out, 0.12);
  EXPECT_TRUE(same_points(out, {P(2, 3)})) << "a run without length is copied";
  // A long zig-zag within 0.1 of its start: two control points, sampled as
  // a straight run instead of collapsing onto the last one.
  cleanup::Points zigzag;
  for (int i = 0; i < 28; ++i) zigzag.push_back(i % 2 == 0 ? P(0, 0) : P(0.1, 0));
  out.clear();
  cleanup::smooth_run(zigzag, out, 0.12);
  ASSERT_GE(out.size(), 2u);
  EXPECT_TRUE(same_points({out.front(), out.back()}, {P(0, 0), P(0.1, 0)}, 1e-12));
  for (const Gk_Pt& p : out) EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
}

TEST_F(Smoothing, LeavesEverythingAloneBesideAPicture) {
  Dw_Lines* l = pool.polyline({P(0, 0), P(5, 0), P(5, 5)});
  auto* picture = pool.adopt(new Dw_Image());
  module.m_dSmoothDrop = 0.0;
  const Outcome r = smooth({l, picture}, 0.2);
  EXPECT_TRUE(r.added.empty());
  EXPECT_TRUE(r.removed.empty());
  EXPECT_DOUBLE_EQ(module.m_dSmoothDrop, 0.3 * 0.2);
}

TEST_F(Smoothing, ReplacesBlockGroupsByRebuiltCopiesAndLeavesOtherKinds) {
  auto* block = pool.adopt(new Dw_BlockNew());
  auto* member = new Dw_Lines();
  const Pts square{P(0, 0), P(1, 0), P(1, 1)};
  member->init(3, square.data());
  member->build_draw();
  block->object_list().add(member);
  block->build_draw();
  auto* point = pool.adopt(new Dw_Point(P(3, 3)));
  Dw_Lines* first = pool.polyline({P(0, 0), P(5, 0)});
  Dw_Lines* second = pool.polyline({P(0, 2), P(5, 2)});
  const Outcome r = smooth({first, block, point, second});
  ASSERT_EQ(r.added.size(), 3u);
  EXPECT_EQ(r.added[0]->object_id(), Dw_Object::kBlockNew) << "copies go first";
  EXPECT_NE(r.added[0], block);
  auto* copy = static_cast<Dw_BlockNew*>(r.added[0]);
  // Without a drawing a block leaves its members to whoever made them.
  struct FreeMembers {
    std::vector<Dw_BlockNew*> blocks;
    ~FreeMembers() {
      for (Dw_BlockNew* b : blocks) {
        for (Gk_Void_Node* n = b->object_list().head(); n != nullptr; n = n->next())
          delete static_cast<Dw_Object*>(n->entity());
        b->object_list().clear();
      }
    }
  } free_members{{block, copy}};
  ASSERT_EQ(copy->object_list().size(), 1);
  EXPECT_NE(copy->object_list().first(), member);
  EXPECT_TRUE(
      same_points(contour_points(static_cast<Dw_Drawable*>(copy->object_list().first())), square));
  EXPECT_TRUE(same_points(contour_points(r.added[1]), {P(0, 0), P(5, 0)}));
  EXPECT_TRUE(same_points(contour_points(r.added[2]), {P(0, 2), P(5, 2)}));
  EXPECT_EQ(r.removed, (std::vector<Dw_Drawable*>{first, block, second}));
}

// The import's smoothing frees each source as it goes; what it leaves must
// be what the list-based pass hands back, point for point and in its order
// (the entities it keeps first), and beside a picture nothing changes.
TEST_F(Smoothing, InPlaceLeavesWhatTheListPassLeaves) {
  const std::vector<Pts> shapes{
      stitch_outline(240),
      {P(0, 0), P(0.03, 0), P(0.03, 0.02)},  // dropped: a speck
      {P(0, 0), P(1, 1), P(2, 2), P(9, 9)},
      stitch_outline(120, 40, 5),
      {P(0, 0), P(5, 0), P(5, 5), P(0, 5)},
      {P(0, 0), P(0.3, 0), P(0.3, 0.19)},  // kept as read: too small to smooth
  };
  std::vector<Dw_Drawable*> listed;
  std::vector<Dw_Drawable*> owned;  // freed or replaced by the in-place pass
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const int colour = static_cast<int>(i) + 2;
    listed.push_back(pool.polyline(shapes[i], colour));
    auto* copy = new Dw_Lines();
    copy->init(static_cast<int>(shapes[i].size()), shapes[i].data());
    copy->SetColor(colour, false);
    copy->build_draw();
    owned.push_back(copy);
    if (i == 1) {
      // A kind smoothing keeps, between the ones it replaces.
      listed.push_back(pool.adopt(new Dw_Point(P(3, 3))));
      owned.push_back(new Dw_Point(P(3, 3)));
    }
  }
  const Outcome r = smooth(listed);
  ASSERT_EQ(r.removed.size(), shapes.size() - 1);
  ASSERT_EQ(r.added.size(), shapes.size() - 2);

  cleanup::smooth_contours_in_place(module, owned, 0.12);
  std::vector<std::unique_ptr<Dw_Drawable>> left(owned.begin(), owned.end());
  ASSERT_EQ(owned.size(), r.added.size() + 2);
  EXPECT_EQ(owned[0]->object_id(), Dw_Object::kPoint) << "the kept ones first";
  EXPECT_TRUE(same_points(contour_points(owned[1]), shapes.back()));
  for (std::size_t i = 2; i < owned.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(owned[i]->GetColor(), r.added[i - 2]->GetColor());
    EXPECT_TRUE(same_points(contour_points(owned[i]), contour_points(r.added[i - 2])));
  }

  auto* picture = pool.adopt(new Dw_Image());
  std::vector<Dw_Drawable*> beside{left[1].get(), picture};
  cleanup::smooth_contours_in_place(module, beside, 0.12);
  EXPECT_EQ(beside, (std::vector<Dw_Drawable*>{left[1].get(), picture}));
}

}  // namespace
