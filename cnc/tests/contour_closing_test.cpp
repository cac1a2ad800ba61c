// Contour closing: the rules by which pieces are closed, chained, kept and
// dropped, the chain-end test, the grid of large drawings, the undo record
// of the close command, and contours drawn as pieces shorter than the
// tolerance.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cadcore/curves/point_entity.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "cleanup_support.h"
#include "cnc/cleanup/entity_passes.h"
#include "cnc/cleanup/grid_rect_nested.h"
#include "geomkit/values/axis_flags.h"

namespace {

struct ClosingPiece {
  Pts points;
  int colour = 0;
};

constexpr int kMade = -1;  // an entity the call made, in the removed list

struct ClosingCase {
  const char* what;
  std::vector<ClosingPiece> pieces;
  bool close_open;
  std::vector<Pts> added;      // the new contours, in order
  std::vector<int> removed;    // input numbers (kMade for a made one), in order
  std::vector<std::pair<int, Pts>> changed = {};  // inputs closed in place
};

class ContourClosing : public CleanupTest {
 protected:
  void SetUp() override {
    CleanupTest::SetUp();
    // The cases below are tuned to this 0.2 tolerance: the 0.15 and 0.1 gaps join or close, and
    // the 0.175 and 0.15 pieces count as short.
    module.m_dCloseTol = 0.2;
  }
};

// Each row builds its pieces as polylines, closes them, and then checks three things: the new
// contours point by point in order, the removed list as input numbers in order, and any inputs
// closed in place.
TEST_F(ContourClosing, SortsJoinsKeepsAndDropsPiecesByTheirEnds) {
  const Pts a_b{P(0, 0), P(5, 0)};
  // Worked numbers: 5.0005 against 5 is a 0.0005 gap, below 0.001, so those two become one
  // polyline. The four sides of 0.15 close into a square 0.15 by 0.15, smaller than T both ways.
  // That made square is then removed again and shows up as kMade.
  const ClosingCase cases[] = {
      {"ends 0.15 apart are closed in place and reported nowhere",
       {{{P(0, 0), P(10, 0), P(10, 10), P(0.15, 0.1)}}},
       false,
       {},
       {},
       {{0, {P(0, 0), P(10, 0), P(10, 10), P(0, 0)}}}},
      {"A, B, A' becomes the segment A-B, which then joins",
       {{{P(0, 0), P(5, 0), P(0.1, 0.05)}}, {{P(5, 0), P(5, 5)}}},
       false,
       {{P(0, 0), P(5, 0), P(5, 5)}},
       {0, 1}},
      {"consecutive pieces meeting within 0.001 become one polyline",
       {{a_b}, {{P(5.0005, 0), P(5, 5)}}},
       false,
       {{P(0, 0), P(5, 0), P(5, 5)}},
       {1, 0}},
      {"pieces of other colour indices never join",
       {{a_b, 1}, {{P(5, 0), P(5, 5)}, 2}},
       false,
       {},
       {}},
      {"a 0.1 gap waits for the all-pairs pass",
       {{a_b}, {{P(5.1, 0), P(5, 5)}}, {{P(5, 5), P(0, 5)}}},
       false,
       {{P(0, 0), P(5, 0), P(5, 5), P(0, 5)}},
       {2, 1, 0}},
      {"a chain whose ends meet is closed",
       {{a_b}, {{P(5, 5), P(0, 5)}}, {{P(5.1, 0), P(5, 5)}}, {{P(0, 5), P(0, 0.05)}}},
       false,
       {{P(0, 0), P(5, 0), P(5, 5), P(0, 5), P(0, 0.05), P(0, 0)}},
       {2, 3, 1, 0}},
      {"one open piece is closed by a copy when asked",
       {{{P(0, 0), P(5, 0), P(5, 5)}}},
       true,
       {{P(0, 0), P(5, 0), P(5, 5), P(0, 0)}},
       {0}},
      {"one open segment too",
       {{a_b}},
       true,
       {{P(0, 0), P(5, 0), P(0, 0)}},
       {0}},
      {"without being asked one open piece stays",
       {{a_b}},
       false,
       {},
       {}},
      {"unjoined segments are never closed; one shorter than T is dropped",
       {{{P(0, 0), P(0.1, 0.1), P(0.05, 0)}}, {{P(10, 10), P(20, 10)}}},
       true,
       {},
       {0}},
      {"a short segment of the input is dropped at once",
       {{{P(0, 0), P(0.1, 0.1)}}, {{P(10, 10), P(20, 10)}}},
       false,
       {},
       {0}},
      {"unjoined longer pieces are closed when asked",
       {{{P(0, 0), P(5, 0), P(5, 5)}}, {{P(10, 10), P(20, 10), P(20, 20)}}},
       true,
       {{P(0, 0), P(5, 0), P(5, 5), P(0, 0)}, {P(10, 10), P(20, 10), P(20, 20), P(10, 10)}},
       {0, 1}},
      {"a near-closed piece chained into the only open contour is reported",
       {{{P(0, 0), P(3, 0), P(3, 3), P(0.1, 0.1)}}, {{P(0.1, 0.1), P(-5, -5)}}},
       false,
       {{P(0, 0), P(3, 0), P(3, 3), P(0.1, 0.1), P(-5, -5)}},
       {1, 0}},
      {"and closed by a copy when asked",
       {{{P(0, 0), P(3, 0), P(3, 3), P(0.1, 0.1)}}, {{P(0.1, 0.1), P(-5, -5)}}},
       true,
       {{P(0, 0), P(3, 0), P(3, 3), P(0.1, 0.1), P(-5, -5), P(0, 0)}},
       {1, 0}},
      {"an open chain is one open polyline",
       {{{P(5, 0), P(5, 5)}}, {a_b}, {{P(10, 5), P(5, 5)}}},
       false,
       {{P(0, 0), P(5, 0), P(5, 5), P(10, 5)}},
       {1, 2, 0}},
      {"a closed result smaller than T both ways is removed",
       {{{P(0, 0), P(0.15, 0)}}, {{P(0.15, 0), P(0.15, 0.15)}}, {{P(0.15, 0.15), P(0, 0.15)}},
        {{P(0, 0.15), P(0, 0)}}},
       false,
       {},
       {1, 2, 3, 0, kMade}},
      {"a single vertex is removed",
       {{{P(3, 3)}}},
       false,
       {},
       {0}},
  };
  // SCOPED_TRACE tags each failure with its row's text. An ASSERT failing here returns from the
  // whole test, so the rows after it are skipped.
  for (const ClosingCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Dw_Drawable*> in;
    for (const ClosingPiece& p : c.pieces) in.push_back(pool.polyline(p.points, p.colour));
    const Outcome r = close(in, c.close_open);
    ASSERT_EQ(r.added.size(), c.added.size());
    for (std::size_t i = 0; i < c.added.size(); ++i)
      EXPECT_TRUE(same_points(contour_points(r.added[i]), c.added[i])) << i;
    // Maps each removed pointer back to its input number. A pointer that is no input is one the
    // call made, and becomes kMade.
    std::vector<int> removed;
    for (Dw_Drawable* e : r.removed) {
      const auto at = std::find(in.begin(), in.end(), e);
      removed.push_back(at == in.end() ? kMade : static_cast<int>(at - in.begin()));
    }
    EXPECT_EQ(removed, c.removed);
    // Inputs closed in place appear in neither list, so their contours are read back from the
    // inputs themselves.
    for (const auto& [i, pts] : c.changed) EXPECT_TRUE(same_points(contour_points(in[i]), pts));
  }
}

// What closing drops as smaller than the tolerance it counts, with the
// larger side of the largest one, on every road by which it drops one: a
// segment sorted by its ends, the segment of a three-point curve that
// joins nothing (in the all-pairs pass, and in the grid pass from 32,000
// open curves on), and what the size filter takes out of what it made.
// Curves joined into a chain that stays, and a single vertex, are not
// counted.
TEST_F(ContourClosing, CountsWhatItLeavesOutAsSmallerThanTheTolerance) {
  // The first segment runs from 0 to 0.175, under T. That gives the expected largest of 0.175.
  const Pts corner{P(0, 0), P(0.175, 0), P(0.175, 0.175)};  // cut to its first segment
  const Pts line{P(10, 10), P(20, 10)};
  std::vector<Pts> dashes;
  // Five 0.15-long segments start 0.3 apart, leaving 0.15 gaps. Each is shorter than T and counts,
  // so the expected count is 5 and the largest is 0.15.
  for (int i = 0; i < 5; ++i) dashes.push_back({P(0.3 * i, 0), P(0.3 * i + 0.15, 0)});
  // Separate long strokes enough to take the grid road.
  std::vector<Pts> many;
  // The strokes are 1 long, in 200 columns and 160 rows 3 apart, so no two meet. Their count
  // reaches the 32,000 at which the grid road is taken.
  for (int i = 0; i < 32'000; ++i)
    many.push_back({P(3.0 * (i % 200), 3.0 * (i / 200)), P(3.0 * (i % 200) + 1, 3.0 * (i / 200))});
  // left_out is the expected count of pieces dropped as short, and largest is the larger side of
  // the largest one.
  struct Case {
    const char* what;
    std::vector<Pts> curves;
    bool close_open;
    std::size_t left_out;
    double largest;
  };
  std::vector<Pts> corner_on_grid = many;
  // This corner lies far from every stroke. Its first segment is 0.1 long, hence the expected 0.1
  // for this case.
  corner_on_grid.push_back({P(-5, -5), P(-4.9, -5), P(-4.9, -4.95)});
  const Case cases[] = {
      {"a short segment", {{P(0, 0), P(0.1, 0.05)}}, false, 1, 0.1},
      {"dashes 0.15 long and 0.15 apart", dashes, false, 5, 0.15},
      {"the segment of a corner that joins nothing", {corner, line}, false, 1, 0.175},
      {"the same when open curves are closed", {corner, line}, true, 1, 0.175},
      {"the corner's segment, when it is all that is open, to the size filter",
       {corner},
       false,
       1,
       0.175},
      {"a closed chain of four short sides, to the size filter",
       {{P(0, 0), P(0.15, 0)},
        {P(0.15, 0), P(0.15, 0.12)},
        {P(0.15, 0.12), P(0, 0.12)},
        {P(0, 0.12), P(0, 0)}},
       false,
       1,
       0.15},
      {"the corner's segment on the grid road", corner_on_grid, false, 1, 0.1},
      {"a chain of short curves that stays",
       {{P(0, 0), P(0.1, 0)}, {P(0.1, 0), P(0.3, 0.1)}},
       false,
       0,
       0},
      {"long curves, and a single vertex", {line, {P(1, 1), P(4, 1)}, {P(3, 3)}}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Dw_Drawable*> in;
    for (const Pts& p : c.curves) in.push_back(pool.polyline(p));
    cleanup::PassOutput out;
    // Calls the pass directly rather than through close, so that its ClosingLeftOut return can be
    // read.
    const cleanup::ClosingLeftOut left = cleanup::close_contours(module, in, c.close_open, out);
    Gk_Void_List added, removed;
    for (Dw_Drawable* e : out.added) added.add(e);
    for (Dw_Drawable* e : out.removed) removed.add(e);
    // The pass's output is repacked into the list type that pool.adopt_made takes.
    pool.adopt_made(added, removed);
    EXPECT_EQ(left.count, c.left_out);
    EXPECT_NEAR(left.largest, c.largest, 1e-12);
  }
}

// The gap of 0.05 joins the two pieces. The made polyline must then carry colour index 7 and the
// first piece's colour 0x123456, not the second's 0x654321.
TEST_F(ContourClosing, ANewPolylineTakesItsFirstPiecesAttributes) {
  Dw_Lines* first = pool.polyline({P(0, 0), P(5, 0)}, 7, 0x123456);
  Dw_Lines* second = pool.polyline({P(5.05, 0), P(5, 5)}, 7, 0x654321);
  // All 13 slots are written, so that a value copied from outside 6 to 8 would show.
  for (int i = 0; i < 13; ++i) first->user_data()[i] = 100 + i;
  const Outcome r = close({first, second});
  ASSERT_EQ(r.added.size(), 1u);
  Dw_Drawable* made = r.added[0];
  EXPECT_EQ(made->GetColor(), 7);
  EXPECT_EQ(made->general().color(), 0x123456);
  EXPECT_EQ(made->user_value(6), 106);
  EXPECT_EQ(made->user_value(7), 107);
  EXPECT_EQ(made->user_value(8), 108);
  EXPECT_EQ(made->user_value(5), -1) << "only the array slots travel";
  // Width 5.0 is the x span 0 to 5, which is only there if the made entity was built.
  EXPECT_EQ(made->rect().width(), 5.0) << "built";
}

TEST_F(ContourClosing, APieceClosedInPlaceTakesItsCuttingPathAlong) {
  // Compares raw bytes, so -0.0 and 0.0 differ. The closing vertex must therefore be an exact copy
  // of the first, not just an equal value.
  const auto same_bits = [](Gk_Pt a, Gk_Pt b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  const struct {
    const char* what;
    Gk_Pt last;
  } cases[] = {
      {"ends 0.15 apart", P(0.15, 0.1)},
      {"ends apart by the sign of a zero only", Gk_Pt(-0.0, 0.0, 0.0)},
      {"ends the same to the bit", P(0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Dw_Lines* piece = pool.polyline({P(0, 0), P(10, 0), P(10, 10), c.last}, 1, 0);
    piece->edge_New();  // made now, so that one left behind by the move would show
    const Outcome r = close({piece});
    EXPECT_TRUE(r.added.empty());
    EXPECT_TRUE(r.removed.empty());
    const Gk_Pt_Set& contour = piece->segment_set();
    ASSERT_EQ(contour.count(), 4);
    // The last vertex must carry the first vertex's exact bits, even in the case where the two
    // differed only by the sign of zero.
    EXPECT_TRUE(same_bits(contour[3], contour[0]));
    // The cutting path must match the contour bit for bit, with the same count, after the move.
    const Gk_Pt_Set& path = piece->edge_New();
    ASSERT_EQ(path.count(), contour.count());
    for (int i = 0; i < path.count(); ++i) EXPECT_TRUE(same_bits(path[i], contour[i])) << i;
  }
}

// The cases cover no slot written, one slot inside 6 to 8, a 0 and a negative value, and slot 5
// outside the range. Only 6 to 8 may reach the made polyline.
TEST_F(ContourClosing, ANewPolylineHasExactlyTheArraySlotsItsFirstPieceHas) {
  // Slot and value pairs written into the first piece: none, one in the
  // middle of the array slots, a 0 and a negative one, one outside them.
  const std::vector<std::vector<std::pair<int, std::int32_t>>> cases = {
      {}, {{7, 3}}, {{6, 0}, {8, -5}}, {{5, 9}}};
  for (const auto& written : cases) {
    Dw_Lines* first = pool.polyline({P(0, 0), P(5, 0)}, 7, 0x123456);
    Dw_Lines* second = pool.polyline({P(5.05, 0), P(5, 5)}, 7, 0x654321);
    for (const auto& [slot, value] : written) first->user_data()[slot] = value;
    const Outcome r = close({first, second});
    ASSERT_EQ(r.added.size(), 1u);
    const Dw_Drawable* made = r.added[0];
    for (int i = 0; i < 13; ++i) {
      // For slots 6 to 8 the expected value is whatever the first piece holds, including -1 where
      // nothing was written. Every other slot must be -1.
      const std::int32_t want = i >= 6 && i <= 8 ? first->user_value(i) : -1;
      SCOPED_TRACE(testing::Message() << "slot " << i << " of case " << written.size());
      EXPECT_EQ(made->user_value(i), want);
      // Both the accessor and the raw array are checked, so neither can disagree with the other.
      EXPECT_EQ(made->user_data()[i], want);
    }
  }
}

// The point, image and group, and the polyline with a NaN vertex, are all expected to come through
// untouched. Only a and b, 0.1 apart, join.
TEST_F(ContourClosing, OtherKindsAndCurvesThatAreNotNumbersStayAsTheyAre) {
  auto* point = pool.adopt(new Dw_Point(P(1, 1)));
  auto* picture = pool.adopt(new Dw_Image());
  auto* group = pool.adopt(new Dw_Group());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Dw_Lines* broken = pool.polyline({P(0, 0), P(nan, 0), P(5, 0.1)});
  Dw_Lines* a = pool.polyline({P(0, 0), P(5, 0)});
  Dw_Lines* b = pool.polyline({P(5.1, 0), P(5, 5)});
  // With close_open true, the a-b chain is closed back to (0,0), so four points are expected.
  const Outcome r = close({point, picture, group, broken, a, b}, true);
  ASSERT_EQ(r.added.size(), 1u);
  EXPECT_TRUE(same_points(contour_points(r.added[0]), {P(0, 0), P(5, 0), P(5, 5), P(0, 0)}));
  EXPECT_EQ(r.removed, (std::vector<Dw_Drawable*>{b, a}));
  // The NaN polyline still has its three vertices afterwards.
  EXPECT_EQ(contour_points(broken).size(), 3u);
}

// The inputs cover a joined pair and two near-closed pieces, so both the chaining path and the
// in-place path are exercised.
TEST_F(ContourClosing, FlagBytesOfTheInputSurviveTheCall) {
  std::vector<Dw_Drawable*> in = {
      pool.polyline({P(0, 0), P(5, 0)}), pool.polyline({P(5.1, 0), P(5, 5)}),
      pool.polyline({P(0, 0), P(10, 0), P(10, 10), P(0.1, 0)}),
      pool.polyline({P(20, 0), P(30, 0), P(20.1, 0.1)})};
  // Each input gets distinct flag and tag values, so that values swapped between entities would
  // show too.
  for (std::size_t i = 0; i < in.size(); ++i) {
    in[i]->user_flag(static_cast<std::uint8_t>(0xA0 + i));
    in[i]->obj_flag(static_cast<std::uint8_t>(0x50 + i));
    in[i]->obj_tag(static_cast<std::int32_t>(900 + i));
  }
  close(in, true);
  for (std::size_t i = 0; i < in.size(); ++i) {
    EXPECT_EQ(in[i]->user_flag(), 0xA0 + i);
    EXPECT_EQ(in[i]->obj_flag(), 0x50 + i);
    EXPECT_EQ(in[i]->obj_tag(), static_cast<std::int32_t>(900 + i));
  }
}

// The state is 0 or 1 when the chain's end meets the piece's first or last vertex, 2 or 3 for the
// chain's start, and -1 when neither meets. The tolerance here is 0.25, passed in, not the
// module's.
TEST_F(ContourClosing, TellsHowAPieceMeetsAChain) {
  Dw_Lines* piece = pool.polyline({P(10, 0), P(10, 10), P(20, 10)});
  struct Case {
    Gk_Pt start, end;
    bool single;
    int state;
  };
  // Worked numbers: (20,10.24) is 0.24 from (20,10), under 0.25, so it gives 1. (10.25,0) is
  // exactly 0.25 from (10,0), so the nearness test is strict and it gives -1.
  const Case cases[] = {
      {P(0, 0), P(10.1, 0.1), false, 0},   // the end meets the first vertex
      {P(0, 0), P(20, 10.24), false, 1},   // the end meets the last vertex
      {P(10, 0), P(20, 10), false, 1},     // both meet: the end's tests come first
      {P(10, 0), P(50, 50), false, 2},     // the start meets the first vertex
      {P(19.9, 10), P(50, 50), false, 3},  // the start meets the last vertex
      {P(10.25, 0), P(50, 50), false, -1},  // exactly T apart is not near
      {P(20, 10), P(10, 0), true, 1},      // single: only the start counts
      {P(50, 50), P(10, 0), true, -1},
  };
  for (const Case& c : cases) {
    // ends[0] is the chain's start and ends[1] is its end.
    Gk_Pt ends[2] = {c.start, c.end};
    EXPECT_EQ(module.GetObjState(ends, piece, 0.25, c.single), c.state)
        << c.start.x() << " " << c.end.x() << " " << c.single;
  }
  Gk_Pt ends[2] = {P(10, 0), P(10, 0)};
  // A null piece gives -1.
  EXPECT_EQ(module.GetObjState(ends, nullptr, 0.2, false), -1);
}

TEST_F(ContourClosing, TheGridListsPiecesByTheirEndsAndFindsThePointsCell) {
  // Pieces spread over 0..100 x 0..50: cells of 10 x 5, row 0 on top.
  std::vector<Dw_Drawable*> pending = {
      pool.polyline({P(0, 0), P(100, 50)}), pool.polyline({P(15, 47), P(15, 49)}),
      pool.polyline({P(50, 25.25), P(70, 10)}), pool.polyline({P(39.75, 32), P(58, 33)})};
  // There are 10 columns of 10 rows. The cell number is row times 10 plus column, and row 0 covers
  // y 45 to 50.
  std::vector<Grid_rect_Nested> grid(100);
  // Only the pieces' end vertices are listed, each in every cell within reach of it. This is why
  // cell 0, which piece 0 only crosses, stays empty.
  module.ObjToNest(0.2, pending, grid.data(), 10);
  EXPECT_DOUBLE_EQ(grid[0].rect.lt().x(), 0.0);
  EXPECT_DOUBLE_EQ(grid[0].rect.lt().y(), 50.0);
  EXPECT_DOUBLE_EQ(grid[0].rect.rb().x(), 10.0);
  EXPECT_DOUBLE_EQ(grid[0].rect.rb().y(), 45.0);
  EXPECT_DOUBLE_EQ(grid[99].rect.lt().y(), 5.0);
  // Maps a cell's objects back to their pending numbers, and checks the cell's count field against
  // them.
  const auto listed = [&](int cell) {
    std::vector<int> out;
    for (Dw_Drawable* e : grid[cell].objects)
      out.push_back(static_cast<int>(std::find(pending.begin(), pending.end(), e) - pending.begin()));
    EXPECT_EQ(grid[cell].count, static_cast<int>(out.size()));
    return out;
  };
  EXPECT_EQ(listed(0), (std::vector<int>{}));
  EXPECT_EQ(listed(1), (std::vector<int>{1}));
  EXPECT_EQ(listed(9), (std::vector<int>{0}));            // (100, 50) is its end
  EXPECT_EQ(listed(90), (std::vector<int>{0}));           // (0, 0)
  // (50, 25.25) lies on the border of cells 44 and 45, within T + 0.1 of
  // 54 and 55; 39.75 within T + 0.1 of cell 34.
  for (int cell : {44, 45, 54, 55}) EXPECT_EQ(listed(cell), (std::vector<int>{2})) << cell;
  // (39.75,32) is in cell 33 and within reach of column 4, giving 34. (58,33) gives 35. It is 2
  // from x=60, so 36 stays empty.
  for (int cell : {33, 34, 35}) EXPECT_EQ(listed(cell), (std::vector<int>{3})) << cell;
  EXPECT_EQ(listed(36), (std::vector<int>{}));
  Gk_Pt on_border(10.005, 40, 0);
  // x=10.005 and y=40 sit at the borders of columns 0 and 1 and of rows 1 and 2. The answer is
  // cell 10, row 1, column 0.
  EXPECT_EQ(module.AsptInNest(on_border, grid.data(), 100), 10) << "the lower of two cells";
  Gk_Pt inside(55, 27, 0);
  // x 55 is column 5 and y 27 is row 4, so the cell is 45.
  EXPECT_EQ(module.AsptInNest(inside, grid.data(), 100), 45);
  Gk_Pt outside(-0.02, 27, 0);
  EXPECT_EQ(module.AsptInNest(outside, grid.data(), 100), -1);
  Gk_Pt nan(std::numeric_limits<double>::quiet_NaN(), 1, 0);
  EXPECT_EQ(module.AsptInNest(nan, grid.data(), 100), -1);
}

TEST_F(ContourClosing, TheCloseCommandIsUndoneAsOneStepWithoutDanglingRecords) {
  // Both globals point at op for this scope only, so the close and delete are recorded in op's
  // undo history.
  platform::ScopedValue<Dw_Operation*> active(g_active_operation, op.get());
  platform::ScopedValue<Dw_Operation*> undo_context(g_Undo_Redo_operation, op.get());
  // Expected chain: pieces 0 and 1 meet at (5,0). The fifth piece joins (5,5) across 0.1, and the
  // third joins (0,5) across 0.1. The square's (20.1,0.05) is closed in place to (20,0).
  Dw_Drawing& drawing = *op->drawing();
  // On layer 3: two consecutive pieces (a first-pass chain the all-pairs
  // pass absorbs and frees), a piece with a 0.1 gap, a near-closed square.
  const std::vector<Pts> shapes = {{P(0, 0), P(5, 0)},
                                   {P(5, 0), P(5, 5)},
                                   {P(0, 5.1), P(0, 10)},
                                   {P(20, 0), P(30, 0), P(30, 10), P(20.1, 0.05)},
                                   {P(5, 5.1), P(0, 5)}};
  std::vector<Dw_Drawable*> in;
  for (const Pts& s : shapes) {
    auto* l = new Dw_Lines();
    l->init(static_cast<int>(s.size()), s.data());
    l->SetColor(3, false);
    l->build_draw();
    drawing.add_object(l);
    in.push_back(l);
  }
  // rec_cmd_begin and rec_cmd_end bracket the close and the deletion, so undo takes them back as
  // one step.
  op->rec_cmd_begin("close");
  Gk_Void_List input, added, removed;
  for (Dw_Drawable* e : in) input.add(e);
  module.CloseAll(input, added, removed, false);
  ASSERT_EQ(added.size(), 1);
  EXPECT_TRUE(same_points(contour_points(static_cast<Dw_Drawable*>(added.first())),
                          {P(0, 0), P(5, 0), P(5, 5), P(0, 5), P(0, 10)}));
  // The made chain enters the drawing, and the four removed pieces are selected and deleted.
  for (Dw_Drawable* e : list_entities(added)) drawing.add_object(e);
  for (Dw_Drawable* e : list_entities(removed)) op->add_entity_to_selection_quickly(e, false);
  op->delete_selection();
  op->rec_cmd_end();
  // Five objects, minus four removed, plus one made, leaves the chain and the square.
  EXPECT_EQ(drawing.object_list().count(), 2);
  EXPECT_TRUE(same_points(contour_points(in[3]), {P(20, 0), P(30, 0), P(30, 10), P(20, 0)}));

  Gk_Void_List changed;
  // Undo must bring back all five, each matching one original shape once. That includes the
  // square's original last vertex, so the in-place change is undone too.
  op->undo(changed);
  ASSERT_EQ(drawing.object_list().count(), 5);
  for (const Pts& s : shapes) {
    int found = 0;
    for (Dw_Object* o = drawing.object_list().get_head(); o != nullptr; o = o->next())
      found += same_points(contour_points(static_cast<Dw_Drawable*>(o)), s) ? 1 : 0;
    EXPECT_EQ(found, 1) << describe(s);
  }
  op->redo(changed);
  EXPECT_EQ(drawing.object_list().count(), 2);
}

// A closed contour drawn as pieces shorter than the tolerance, shuffled,
// comes back whole: the length of the closed result is the drawing's.
double closed_length(const Pts& pts) {
  // Sums segment lengths along the points as given, with no closing segment added, so a closed
  // input must repeat its first point.
  double l = 0.0;
  for (std::size_t i = 1; i < pts.size(); ++i)
    l += std::hypot(pts[i].x() - pts[i - 1].x(), pts[i].y() - pts[i - 1].y());
  return l;
}

// Builds four quarter arcs of radius r, centred r in from each corner, counterclockwise from the
// top-right, with per_corner plus one points each. Straight sides join them, and the first point
// is repeated at the end. For 40, 20, 0.1 and 6 that makes 29 points.
Pts rounded_rectangle(double w, double h, double r, int per_corner) {
  Pts out;
  const double cx[4] = {w - r, r, r, w - r};
  const double cy[4] = {h - r, h - r, r, r};
  for (int corner = 0; corner < 4; ++corner) {
    for (int k = 0; k <= per_corner; ++k) {
      // Corner c spans c·90° to (c+1)·90°, so each arc continues where the previous one ended.
      const double a = (corner + static_cast<double>(k) / per_corner) * std::numbers::pi / 2;
      out.push_back(P(cx[corner] + r * std::cos(a), cy[corner] + r * std::sin(a)));
    }
  }
  out.push_back(out.front());
  return out;
}

TEST_F(ContourClosing, AContourOfPiecesShorterThanTheToleranceSurvivesWhole) {
  struct Case {
    const char* what;
    Pts outline;
    int piece_vertices;  // vertices per piece (consecutive pieces share one)
  };
  Pts circle;
  // The circle has 301 points, the last at 2π, back at the start. Each chord is 2·5·sin(π/300),
  // about 0.105, under T.
  for (int k = 0; k <= 300; ++k) {
    const double a = 2 * std::numbers::pi * k / 300;
    circle.push_back(P(5 * std::cos(a), 5 * std::sin(a)));
  }
  const Case cases[] = {
      {"a radius-5 circle of 300 lines of 0.105", circle, 2},
      {"a rounded rectangle with 0.1 fillets of one polyline each",
       rounded_rectangle(40, 20, 0.1, 6), 0},
      {"a rounded rectangle of short segments", rounded_rectangle(40, 20, 0.1, 6), 2},
  };
  std::mt19937 rng(43);
  for (bool close_open : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::vector<Dw_Drawable*> in;
      // With 2 vertices per piece, every edge is its own segment. Otherwise pieces are grouped by
      // edge length.
      if (c.piece_vertices == 2) {
        for (std::size_t i = 1; i < c.outline.size(); ++i)
          in.push_back(pool.polyline({c.outline[i - 1], c.outline[i]}, 1));
      } else {
        // Sides as single segments, each fillet as one polyline.
        std::size_t i = 0;
        while (i + 1 < c.outline.size()) {
          // An edge longer than 1 is a side: 39.8 or 19.8 long here, against fillet chords of
          // about 0.026. A side stays a two-point piece, while j runs across consecutive short
          // edges so that each fillet becomes one 7-point polyline.
          const bool side = std::hypot(c.outline[i + 1].x() - c.outline[i].x(),
                                       c.outline[i + 1].y() - c.outline[i].y()) > 1;
          std::size_t j = i + 1;
          while (!side && j + 1 < c.outline.size() &&
                 std::hypot(c.outline[j + 1].x() - c.outline[j].x(),
                            c.outline[j + 1].y() - c.outline[j].y()) <= 1)
            ++j;
          in.push_back(pool.polyline(Pts(c.outline.begin() + static_cast<long>(i),
                                         c.outline.begin() + static_cast<long>(j) + 1),
                                     1));
          // Starting the next piece at j makes consecutive pieces share a vertex.
          i = j;
        }
      }
      // The fixed seed makes runs repeatable. The one generator carries on across cases and both
      // close_open values, so each run sees another order.
      std::shuffle(in.begin(), in.end(), rng);
      const Outcome r = close(in, close_open);
      ASSERT_EQ(r.added.size(), 1u);
      const Pts got = contour_points(r.added[0]);
      // A length within 1e-6 of the outline's means no piece was lost or doubled.
      EXPECT_NEAR(closed_length(got), closed_length(c.outline), 1e-6 * closed_length(c.outline));
      EXPECT_TRUE(same_points({got.back()}, {got.front()}, 1e-9));
      EXPECT_EQ(r.removed.size(), in.size());
    }
  }
}

TEST_F(ContourClosing, ALatticeOfSeparateSegmentsBecomesClosedChains) {
  // 21 x 21 nodes one apart, every edge a segment of its own, shuffled.
  std::vector<Dw_Drawable*> in;
  // 21 rows of 20 horizontal unit segments, and 21 columns of 20 vertical ones, make 840 segments.
  for (int i = 0; i <= 20; ++i) {
    for (int j = 0; j < 20; ++j) {
      in.push_back(pool.polyline({P(j, i), P(j + 1, i)}));
      in.push_back(pool.polyline({P(i, j), P(i, j + 1)}));
    }
  }
  std::shuffle(in.begin(), in.end(), std::mt19937(141));
  const Outcome r = close(in, false);
  // A segment no chain could take stays as it is; every other segment is
  // in exactly one chain, and chains come back to where they began.
  EXPECT_GT(r.removed.size(), in.size() * 9 / 10);
  double length = 0.0;
  std::size_t closed = 0;
  for (Dw_Drawable* e : r.added) {
    const Pts p = contour_points(e);
    closed += same_points({p.back()}, {p.front()}) ? 1 : 0;
    length += closed_length(p);
  }
  // Every segment is 1 long, so the chains' total length equals the number removed only if each
  // removed segment is used once and no closing segment is added.
  EXPECT_NEAR(length, static_cast<double>(r.removed.size()), 1e-9) << "each segment once";
  EXPECT_GT(closed, 0u);
  // The segments that stayed as they were are drawn in the second colour.
  std::vector<Dw_Drawable*> stayed;
  for (Dw_Drawable* e : in) {
    if (std::find(r.removed.begin(), r.removed.end(), e) == r.removed.end()) stayed.push_back(e);
  }
  // Writes an image of the chains and of the segments left over.
  EXPECT_TRUE(render_contours("closing_lattice.png", r.added, stayed));
}

}  // namespace
