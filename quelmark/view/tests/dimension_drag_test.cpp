// Dragging a selected dimension by its text point with the select tool: a
// linear or aligned dimension's line follows the drag across the line, an
// angle's arc follows the cursor's distance from the vertex, other kinds
// stay put; the preview shows it before the release and one undo step
// restores it.
#include <gmock/gmock.h>

#include <cmath>

#include "cadcore/annotation/dimension.h"
#include "cadcore/operation/operation.h"
#include "cadcore/tools/rubber.h"
#include "cadcore/undo/undo_redo.h"
#include "view/tools/select_tool.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

// Table coordinates are in tens of millimetres: the view shows about a
// millimetre a pixel, and a drag must leave the snap aperture around the
// grabbed point.
constexpr double kScale = 10.0;
Gk_Pt Scaled(const Gk_Pt& p) {
  return p * kScale;
}

struct DimensionCase {
  const char* name;
  int kind;
  Gk_Pt p2, p3, def, text, p4, arc;
  Gk_Pt to;  // where the text point is dragged
  Gk_Pt want_def, want_text, want_arc;
  // What the preview shows: the display moved, the arc through the moved
  // points, or nothing.
  enum Preview { kMovedDisplay, kArc, kNothing } preview;
};

// The angle's second leg leans 88 degrees: its arc then has a vertex at
// the text point, which the snap lands on (without fonts the value has no
// strokes to press).
const double kLeg = std::atan2(10.0, 0.35);
const Gk_Pt kArcMiddle(std::cos(kLeg / 2), std::sin(kLeg / 2), 0);

const DimensionCase kCases[] = {
    {"HorizontalLinearTakesTheVerticalPart",
     0,
     {0, 0, 0},
     {10, 0, 0},
     {10, 5, 0},
     {5, 5, 0},
     {},
     {},
     {8, 9, 0},
     {10, 9, 0},
     {5, 9, 0},
     {},
     DimensionCase::kMovedDisplay},
    {"VerticalLinearTakesTheHorizontalPart",
     0,
     {0, 0, 0},
     {0, 10, 0},
     {5, 10, 0},
     {5, 5, 0},
     {},
     {},
     {8, 9, 0},
     {8, 10, 0},
     {8, 5, 0},
     {},
     DimensionCase::kMovedDisplay},
    {"AlignedTakesThePartAcrossItsLine",
     1,
     {0, 0, 0},
     {6, 8, 0},
     {2, 11, 0},
     {-1, 7, 0},
     {},
     {},
     {-2, 9, 0},
     {0.4, 12.2, 0},
     {-2.6, 8.2, 0},
     {},
     DimensionCase::kMovedDisplay},
    {"AngleArcGoesOutToTheCursorDistance",
     2,
     {10, 0, 0},
     {0, 0, 0},
     {0, 0, 0},
     {},
     {0.35, 10, 0},
     {18, 24, 0},
     {0, 48, 0},
     {0, 0, 0},
     kArcMiddle * 48.0,
     {28.8, 38.4, 0},
     DimensionCase::kArc},
    {"DiameterIsTakenButUnchanged",
     3,
     {},
     {},
     {0, 0, 0},
     {14, 0, 0},
     {10, 0, 0},
     {},
     {20, 20, 0},
     {0, 0, 0},
     {14, 0, 0},
     {},
     DimensionCase::kNothing},
};

void PrintTo(const DimensionCase& c, std::ostream* os) {
  *os << c.name;
}

class DimensionDragTest : public ViewTest, public ::testing::WithParamInterface<DimensionCase> {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView();
    tool_ = new CSelectTool(kSelectToolTag, Dw_String("选择"), &Op(), document_.get());
  }
  Dw_Dimension* AddDimension(const DimensionCase& c) {
    auto* d = new Dw_Dimension();
    d->flag_byte(static_cast<unsigned char>(c.kind));
    d->dim_pt2(Scaled(c.p2));
    d->dim_pt3(Scaled(c.p3));
    d->definition_pt(Scaled(c.def));
    d->text_mid(Scaled(c.text));
    d->dim_pt4(Scaled(c.p4));
    d->arcdef_pt(Scaled(c.arc));
    d->build_draw();
    Drawing().add_object(d);
    return d;
  }
  static void ExpectAt(const Gk_Pt& got, const Gk_Pt& want, const char* what) {
    EXPECT_NEAR(got.x(), want.x(), 1e-9) << what;
    EXPECT_NEAR(got.y(), want.y(), 1e-9) << what;
  }
  template <typename Node>
  int Shown() {
    int n = 0;
    for (Gk_Void_Node* v = tool_->rubber().old_list().head(); v != nullptr; v = v->next())
      n += dynamic_cast<Node*>(static_cast<Dw_Rubber_Node*>(v->entity())) != nullptr;
    return n;
  }

  CSelectTool* tool_ = nullptr;
};

TEST_P(DimensionDragTest, TheTextPointDragsTheDimensionByItsKind) {
  const DimensionCase& c = GetParam();
  Dw_Dimension* d = AddDimension(c);
  const Gk_Pt grab = d->text_mid();
  const Gk_Pt p2 = d->dim_pt2(), p3 = d->dim_pt3(), p4 = d->dim_pt4();
  const Gk_Pt def = d->definition_pt(), arc = d->arcdef_pt();
  Paint();
  Op().add_entity_to_selection(d, false);
  tool_->RefreshHandles();
  platform::ClearMessageQueue();

  Event(WM_MOUSEMOVE, grab);
  Event(WM_LBUTTONDOWN, grab);
  Event(WM_MOUSEMOVE, Scaled(c.to));
  EXPECT_EQ(Posted(WM_USER + 2), 0) << "the selection-box preview is not taken";
  ExpectAt(d->definition_pt(), def, "nothing changes before the release");
  switch (c.preview) {
    case DimensionCase::kMovedDisplay:
      EXPECT_EQ(Shown<Dw_Rubber_Drawnode>(), 1);
      EXPECT_EQ(tool_->rubber().old_list().count(), 1);
      break;
    case DimensionCase::kArc:
      EXPECT_EQ(Shown<Dw_Rubber_Arc>(), 1);
      EXPECT_EQ(Shown<Dw_Rubber_Point>(), 2) << "the two moved points";
      EXPECT_EQ(Shown<Dw_Rubber_Drawnode>(), 1) << "with its display";
      break;
    case DimensionCase::kNothing:
      EXPECT_TRUE(tool_->rubber().old_list().is_empty());
      break;
  }

  Event(WM_LBUTTONUP, Scaled(c.to));
  ExpectAt(d->definition_pt(), Scaled(c.want_def), "definition point");
  ExpectAt(d->text_mid(), Scaled(c.want_text), "text point");
  if (c.kind == Dw_Dimension::kAngular) ExpectAt(d->arcdef_pt(), Scaled(c.want_arc), "arc point");
  ExpectAt(d->dim_pt2(), p2, "measured points stay");
  ExpectAt(d->dim_pt3(), p3, "measured points stay");
  ExpectAt(d->dim_pt4(), p4, "fourth point stays");

  if (c.preview == DimensionCase::kNothing) return;  // nothing changed, nothing to undo
  EXPECT_STREQ(Op().undo_redo()->cmd_list().cur()->name(), "托动");
  Gk_Void_List changed;
  ASSERT_TRUE(Op().undo(changed));
  ExpectAt(d->definition_pt(), def, "one undo restores the definition point");
  ExpectAt(d->text_mid(), grab, "and the text point");
  ExpectAt(d->arcdef_pt(), arc, "and the arc point");
}

INSTANTIATE_TEST_SUITE_P(Kinds, DimensionDragTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DimensionCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(DimensionDragTest, AGrabAwayFromTheTextPointMovesTheWholeDimension) {
  Dw_Dimension* d = AddDimension(kCases[0]);
  Paint();
  Op().add_entity_to_selection(d, false);
  tool_->RefreshHandles();
  // The first measured point lies on the selection, not on the text point.
  Event(WM_MOUSEMOVE, Gk_Pt(0, 0, 0));
  Event(WM_LBUTTONDOWN, Gk_Pt(0, 0, 0));
  Event(WM_MOUSEMOVE, Gk_Pt(30, 40, 0));
  Event(WM_LBUTTONUP, Gk_Pt(30, 40, 0));
  ExpectAt(d->dim_pt2(), Gk_Pt(30, 40, 0), "moved with the selection");
  ExpectAt(d->text_mid(), Gk_Pt(80, 90, 0), "text point too");
}

}  // namespace
