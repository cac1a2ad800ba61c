// Closing and smoothing within a budget: what they hold is counted before
// they take it, and once the budget has not the room or the work for the
// next step they stop, leaving every piece not reached as it was, and what
// they made before as they made it.
#include <cmath>
#include <memory>
#include <numbers>

#include "cleanup_support.h"
#include "cnc/cleanup/cleanup_budget.h"
#include "cnc/cleanup/entity_passes.h"
#include "test_support/child_run.h"

namespace {

using cleanup::CleanupAllowance;
using cleanup::CleanupBudget;
using cleanup::kEntityPoints;

class CleanupBudgetTest : public CleanupTest {};

// `n` points of a circle of radius r around (cx, 0) from angle a to b.
Pts arc(int n, double cx, double a, double b, double r = 50) {
  Pts p;
  for (int i = 0; i < n; ++i) {
    const double t = a + (b - a) * i / (n - 1);
    p.push_back(P(cx + r * std::cos(t), r * std::sin(t)));
  }
  return p;
}

Dw_Lines* detached(const Pts& points) {
  auto* l = new Dw_Lines();
  l->init(static_cast<int>(points.size()), points.data());
  l->build_draw();
  return l;
}

std::size_t held_by(const std::vector<Dw_Drawable*>& entities) {
  std::size_t points = 0;
  for (Dw_Drawable* e : entities) points += kEntityPoints + contour_points(e).size();
  return points;
}

// Six open arcs smoothed in place: without limits each becomes a polyline
// of about four times its points. An allowance of what they hold and what
// two of them need smooths the first two and leaves the other four as they
// are (the same entities, the same points), whatever room they would need;
// the budget held no more than its allowance at any time.
TEST_F(CleanupBudgetTest, SmoothingStopsAtTheAllowanceAndLeavesTheRestAsTheyAre) {
  constexpr int kArcs = 6;
  std::vector<Pts> shapes;
  // 500 points about 0.95 apart: smoothing makes nearly five of each.
  for (int i = 0; i < kArcs; ++i)
    shapes.push_back(arc(500, 200.0 * i, 0, 1.9 * std::numbers::pi, 80));
  std::vector<Dw_Drawable*> unlimited;
  for (const Pts& s : shapes) unlimited.push_back(detached(s));
  CleanupBudget counting;
  counting.Hold(held_by(unlimited));
  const std::size_t before = counting.held();
  cleanup::smooth_contours_in_place(module, unlimited, 0.12, counting);
  std::vector<std::unique_ptr<Dw_Drawable>> owned(unlimited.begin(), unlimited.end());
  ASSERT_EQ(unlimited.size(), shapes.size());
  ASSERT_GT(contour_points(unlimited[0]).size(), 4 * shapes[0].size()) << "smoothing makes more";
  // What the entities hold, counted by their room: never less, hardly more.
  EXPECT_GE(counting.held(), held_by(unlimited));
  EXPECT_LE(counting.held(), held_by(unlimited) + held_by(unlimited) / 64);

  // Room for the growth of the first two, the first one's source (freed
  // with a group of replaced ones, all of them here, when the pass ends),
  // and the buffers of the third's smoothing short of what it makes.
  const std::size_t growth = held_by({unlimited[0], unlimited[1]}) - kEntityPoints - 500;
  std::vector<Dw_Drawable*> entities;
  for (const Pts& s : shapes) entities.push_back(detached(s));
  const std::vector<Dw_Drawable*> sources = entities;
  CleanupBudget budget(CleanupAllowance{before + growth + 1500, ~std::size_t{0}});
  budget.Hold(before);
  cleanup::smooth_contours_in_place(module, entities, 0.12, budget);
  std::vector<std::unique_ptr<Dw_Drawable>> left(entities.begin(), entities.end());
  EXPECT_TRUE(budget.passed());
  EXPECT_LE(budget.peak(), budget.allowance().points);
  EXPECT_GE(budget.held(), held_by(entities));
  EXPECT_LE(budget.held(), held_by(entities) + held_by(entities) / 64);
  // The kept ones first, in their order, then the smoothed ones.
  ASSERT_EQ(entities.size(), shapes.size());
  for (int i = 0; i < kArcs - 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entities[i], sources[i + 2]);
    EXPECT_TRUE(same_points(contour_points(entities[i]), shapes[i + 2]));
  }
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(same_points(contour_points(entities[kArcs - 2 + i]), contour_points(unlimited[i])));
  }
}

// What the process grows by while smoothing is what the budget counted:
// closed contours of 400 points made one after the other, each polyline's
// object beside its points, as closing makes the chains of an import,
// become outlines of about four times their points. Freed one by one as
// each outline was made, every source's object was taken again by the
// next outline's, and the room of its points stayed between live objects,
// too small for any outline: the process grew by a quarter more than the
// budget held at its most. Measured by resident memory, in a child of its
// own (not under the sanitizers, whose heap is another).
TEST_F(CleanupBudgetTest, TheMemoryASmoothingTakesIsWhatItsBudgetCounted) {
  if (test_support::kSanitized) GTEST_SKIP() << "the sanitizers' heap keeps what is freed";
  using test_support::child_run_detail::StatusKiB;
  constexpr std::size_t kContours = 4000;
  // There along a half circle of radius 49.5 and back, as two halves of a
  // bulged polyline joined: 0.78 apart, smoothing makes about four of each.
  Pts there_and_back = arc(200, 49.5, std::numbers::pi, 0, 49.5);
  for (int i = 198; i >= 0; --i) there_and_back.push_back(there_and_back[i]);
  const test_support::ChildRun run = test_support::RunInChild(
      [&] {
        const long before = StatusKiB("VmRSS:");
        std::vector<Dw_Drawable*> contours;
        contours.reserve(kContours);
        for (std::size_t i = 0; i < kContours; ++i) contours.push_back(detached(there_and_back));
        CleanupBudget budget;
        budget.Hold(held_by(contours));
        cleanup::smooth_contours_in_place(module, contours, 0.12, budget);
        const bool smoothed = contours.size() == kContours &&
                              contour_points(contours[0]).size() > 3 * there_and_back.size();
        const double grown = static_cast<double>(StatusKiB("VmHWM:") - before) * 1024.0;
        const double counted = static_cast<double>(budget.peak() * sizeof(Gk_Pt));
        std::fprintf(stderr, "grown %.0f MB for %.0f MB counted\n", grown / 1e6, counted / 1e6);
        return smoothed && grown < counted * 1.1;
      },
      {600.0, 0});
  ASSERT_TRUE(run.finished);
  EXPECT_TRUE(run.answer);
}

// Open arcs end to end, which the first pass chains into one: a budget
// with room for a few of them beside what the pieces hold makes one chain
// of the first pieces, in their order, and leaves the others unreported;
// nothing is in both lists. A budget of too little work for the points
// taken in joins nothing.
TEST_F(CleanupBudgetTest, ClosingStopsJoiningAtTheAllowance) {
  constexpr int kPieces = 10;
  std::vector<Dw_Drawable*> input;
  Pts whole;
  for (int i = 0; i < kPieces; ++i) {
    // Each piece a quarter turn of the same circle, starting where the one
    // before ends; ten of them go round two and a half times.
    const double a = i * std::numbers::pi / 2;
    const Pts piece = arc(400, 0, a, a + std::numbers::pi / 2);
    input.push_back(pool.polyline(piece));
    whole.insert(whole.end(), piece.begin() + (i == 0 ? 0 : 1), piece.end());
  }
  const std::size_t read = held_by(input);
  struct Case {
    const char* what;
    CleanupAllowance allowance;
    int chained;  // pieces in the chain, 0 for none
  };
  const Case cases[] = {
      // Each join takes the piece and the room of the finished chain: the
      // third join would need 3 x 400 + 3 x 400 more.
      {"room for two joins", {read + 2 * 1200 + 500, ~std::size_t{0}}, 3},
      {"room for none", {read + 100, ~std::size_t{0}}, 0},
      {"work short of the points", {~std::size_t{0}, 4 * 400}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CleanupBudget budget(c.allowance);
    budget.Hold(read);
    cleanup::PassOutput out;
    cleanup::close_contours(module, input, false, out, budget);
    Gk_Void_List added, removed;
    for (Dw_Drawable* e : out.added) added.add(e);
    for (Dw_Drawable* e : out.removed) removed.add(e);
    pool.adopt_made(added, removed);
    EXPECT_TRUE(budget.passed());
    EXPECT_LE(budget.peak(), budget.allowance().points);
    if (c.chained == 0) {
      EXPECT_TRUE(out.added.empty());
      EXPECT_TRUE(out.removed.empty());
      continue;
    }
    ASSERT_EQ(out.added.size(), 1u);
    // The joined pieces in turn, then the piece the chain started from.
    std::vector<Dw_Drawable*> joined(input.begin() + 1, input.begin() + c.chained);
    joined.push_back(input[0]);
    EXPECT_EQ(out.removed, joined);
    const Pts first(whole.begin(), whole.begin() + 1 + 399 * c.chained);
    EXPECT_TRUE(same_points(contour_points(out.added[0]), first));
  }
}

// A piece whose ends lie within the tolerance is closed where it lies, and
// its cutting path, when it has one stored, is then rebuilt, a copy of its
// points: with the room for that copy it is closed, without it it stays as
// it was (its last vertex where it was) and the budget has passed. A piece
// as the import makes it stores no path, and is closed within what it
// holds: its path is the closed contour when a job reads it.
TEST_F(CleanupBudgetTest, ClosingInPlaceTakesTheRoomOfTheCuttingPath) {
  Pts near_closed = arc(1000, 0, 0, 1.999 * std::numbers::pi);
  const Gk_Pt first = near_closed.front();
  const Gk_Pt last = near_closed.back();
  ASSERT_LT(std::hypot(first.x() - last.x(), first.y() - last.y()), 0.2);
  struct Case {
    const char* what;
    bool path_stored;
    std::size_t room;  // beyond what the piece holds
    bool closed;
  };
  const Case cases[] = {
      {"a path stored, with room", true, 1000, true},
      {"a path stored, without room", true, 999, false},
      {"no path stored, without room", false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dw_Lines* piece = pool.polyline(near_closed);
    if (!c.path_stored)
      piece->init_contour(static_cast<int>(near_closed.size()), near_closed.data());
    const std::size_t read = held_by({piece});
    CleanupBudget budget(CleanupAllowance{read + c.room, ~std::size_t{0}});
    budget.Hold(read);
    cleanup::PassOutput out;
    cleanup::close_contours(module, {piece}, false, out, budget);
    EXPECT_TRUE(out.added.empty());
    EXPECT_TRUE(out.removed.empty());
    EXPECT_EQ(budget.passed(), !c.closed);
    const Pts after = contour_points(piece);
    EXPECT_TRUE(same_points({after.back()}, {c.closed ? first : last}));
    const Gk_Pt_Set& path = piece->edge_New();
    ASSERT_EQ(path.count(), 1000);
    EXPECT_TRUE(same_points({path[999]}, {c.closed ? first : last}));
  }
}

}  // namespace
