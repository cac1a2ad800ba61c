// One piece of a polyline by length, as the dash cutter takes them.
#include <gtest/gtest.h>

#include <vector>

#include "cadcore/text/line_type.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/point_set.h"

namespace {

TEST(DwLineTypePiece, PiecesFromAPointOverADistance) {
  // An L: (0, 0) -> (4, 0) -> (4, 3).
  std::vector<Gk_Pt> const l = {Gk_Pt(0, 0, 0), Gk_Pt(4, 0, 0), Gk_Pt(4, 3, 0)};
  struct Case {
    Gk_Pt from;
    double distance;
    bool result;
    std::vector<Gk_Pt> piece;
  };
  Case const cases[] = {
      // Inside the first segment.
      {Gk_Pt(1, 0, 0), 2, true, {Gk_Pt(1, 0, 0), Gk_Pt(3, 0, 0)}},
      // Across the corner, which the piece keeps.
      {Gk_Pt(3, 0, 0), 2, true, {Gk_Pt(3, 0, 0), Gk_Pt(4, 0, 0), Gk_Pt(4, 1, 0)}},
      // Exactly to the corner.
      {Gk_Pt(1, 0, 0), 3, true, {Gk_Pt(1, 0, 0), Gk_Pt(4, 0, 0)}},
      // On the last segment, within it.
      {Gk_Pt(4, 1, 0), 1, true, {Gk_Pt(4, 1, 0), Gk_Pt(4, 2, 0)}},
      // Past the end: the piece stops at the last vertex.
      {Gk_Pt(4, 1, 0), 5, false, {Gk_Pt(4, 1, 0), Gk_Pt(4, 3, 0)}},
      {Gk_Pt(3, 0, 0), 10, true, {Gk_Pt(3, 0, 0), Gk_Pt(4, 0, 0), Gk_Pt(4, 3, 0)}},
      // Exactly to the end.
      {Gk_Pt(3, 0, 0), 4, true, {Gk_Pt(3, 0, 0), Gk_Pt(4, 0, 0), Gk_Pt(4, 3, 0)}},
      // Off the polyline: nothing but the start.
      {Gk_Pt(1, 1, 0), 1, false, {Gk_Pt(1, 1, 0)}},
  };
  Dw_Line_Type type;
  for (Case const& c : cases) {
    Gk_Pt_List piece;
    EXPECT_EQ(type.get_point_of_pts(l.data(), 3, c.from, c.distance, piece), c.result)
        << c.from.x() << "," << c.from.y() << " over " << c.distance;
    ASSERT_EQ(piece.count(), static_cast<int>(c.piece.size()))
        << c.from.x() << "," << c.from.y() << " over " << c.distance;
    int i = 0;
    for (Gk_Pt_Node* n = piece.head(); n != nullptr; n = n->next(), ++i) {
      EXPECT_NEAR(n->point().x(), c.piece[i].x(), 1e-12);
      EXPECT_NEAR(n->point().y(), c.piece[i].y(), 1e-12);
    }
  }
}

TEST(DwLineTypePiece, BracketedElementsAreDots) {
  Dw_Line_Type type;
  type.init_data("A,1,[\"T\",STD,S=2],-1");
  std::vector<Gk_Pt> const line = {Gk_Pt(0, 0, 0), Gk_Pt(5, 0, 0)};
  Gk_Pt_Sets out;
  ASSERT_TRUE(type.render_line_type(line.data(), 2, 1.0, out));
  // dash 0-1, dot at 1, gap to 2, dash 2-3, dot at 3, gap to 4, dash 4-5.
  ASSERT_EQ(out.ptset_count(), 5u);
  EXPECT_EQ(out.vals()[1], 1u);
  EXPECT_DOUBLE_EQ(out.get_point(1, 0).x(), 1);
  EXPECT_DOUBLE_EQ(out.get_point(4, 1).x(), 5);
}

}  // namespace
