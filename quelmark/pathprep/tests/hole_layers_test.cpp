// A part whose holes are drawn on other layers than its outline: the
// automatic lead side follows the contours each one really lies in, while
// the cutting order stays layer by layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lead_support.h"
#include "order_fixture.h"

namespace {

namespace hole_layers {

// One contour of the part and the side its leads belong on.
struct Shape {
  Ring ring;
  int layer = 0;
  bool hole = false;
  Dw_Lines* entity = nullptr;
};

Ring clockwise(Ring r) {
  std::reverse(r.begin(), r.end());
  return r;
}

// A 300 × 300 mm plate on layer 2 with 17 holes spread over layers 3, 4 (cut)
// and 5 (dot), squares of both windings and round holes, and one large round
// hole on layer 4 with a small part of layer 2 left standing in it.
std::vector<Shape> plate() {
  std::vector<Shape> out;
  out.push_back({square_ring(100, 100, 300), 2, false});
  for (int i = 0; i < 17; ++i) {
    double const x = 120 + 45.0 * (i % 6);
    double const y = 120 + 45.0 * (i / 6);
    int const layer = 3 + i % 3;
    Ring r = i % 4 == 3 ? polygon_ring(x + 10, y + 10, 10, 40) : square_ring(x, y, 20);
    if (i % 2 == 1) r = clockwise(r);
    out.push_back({r, layer, true});
  }
  out.push_back({polygon_ring(340, 340, 40, 64), 4, true});
  out.push_back({clockwise(square_ring(330, 330, 20)), 2, false});
  return out;
}

class HoleLayers : public lead_test::LeadTest {
 protected:
  HoleLayers() {
    order.SetSource(&src);
    for (int layer : {2, 3, 4}) src.use_vector(layer, 2);
    src.use_vector(5, 4);
    src.use_vector(6, 1);
    shapes = plate();
    // The drawing lists the holes before the plate, as an import may.
    std::vector<Dw_Drawable*> drawn;
    for (Shape& p : shapes) {
      p.entity = drawing.add(p.ring, -1);
      p.entity->SetColor(p.layer, false);
      drawn.push_back(p.entity);
    }
    std::rotate(drawn.begin(), drawn.begin() + 1, drawn.end());
    // An engraved border round the plate is no part: the plate stays outer.
    Dw_Lines* border = drawing.add(square_ring(50, 50, 400), -1);
    border->SetColor(6, false);
    drawn.push_back(border);
    src.drawing = drawn;
  }

  std::vector<Dw_Drawable*> cut_order() {
    for (Dw_Drawable* e : src.drawing) order.m_input.add(e);
    order.m_output.emptyYourself();
    order.SetParam(src.global);
    order.OrderEntities(&order.m_input);
    EXPECT_EQ(order.CollectOutput(), 0);
    return output_of(order);
  }

  FakeOrderSource src;
  lead_test::Drawing drawing;
  std::vector<Shape> shapes;
  CPathOrder order;
};

TEST_F(HoleLayers, AutomaticLeadsGoInsideHolesOfEveryLayerAndOrderStaysByLayer) {
  ASSERT_TRUE(src.global.Lay);
  std::vector<Dw_Drawable*> const before = cut_order();

  settings() = LeadSettings{};
  settings().inType = settings().outType = 1;
  ASSERT_EQ(settings().side, 0);
  ASSERT_TRUE(order.ClassifyContours());
  AddLeadsAll(drawing.list());

  for (size_t i = 0; i < shapes.size(); ++i) {
    Shape const& p = shapes[i];
    std::string const what = (p.hole ? "hole " : "part ") + std::to_string(i) + " on layer " +
                             std::to_string(p.layer);
    EXPECT_EQ(p.entity->user_data()[kNestParitySlot], p.hole ? 1 : 0) << what;
    lead_test::Points const in = lead_test::points_of(p.entity->start_edge());
    lead_test::Points const out = lead_test::points_of(p.entity->end_edge());
    ASSERT_EQ(in.size(), 2u) << what;
    ASSERT_EQ(out.size(), 2u) << what;
    // The free ends: where the lead-in starts and the lead-out ends.
    EXPECT_EQ(winding_inside(in.front(), p.ring), p.hole) << what << " lead-in";
    EXPECT_EQ(winding_inside(out.back(), p.ring), p.hole) << what << " lead-out";
  }

  // Still cut layer by layer, each layer's holes before its parts, in the
  // order the drawing had before it got its leads.
  std::vector<Dw_Drawable*> const after = cut_order();
  EXPECT_EQ(after, before);
  ASSERT_EQ(after.size(), shapes.size()) << "the border is not cut";
  EXPECT_EQ(after[0], shapes.back().entity) << "the part left in the big hole";
  EXPECT_EQ(after[1], shapes.front().entity) << "then the plate, before any hole of another layer";
  for (size_t i = 2; i < after.size(); ++i)
    EXPECT_LE(after[i - 1]->GetColor(), after[i]->GetColor()) << "position " << i;
}

}  // namespace hole_layers

}  // namespace
