// The cutting order the jobs walk: array copies in a serpentine and layer by
// layer, curves too small to cut left out, the order check's refusals, the
// laser file cut in that order and the path preview command.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cnc/base/layer_info.h"
#include "cnc/module/file_module.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/window_backend.h"
#include "view_test_support.h"

namespace {

using ::testing::ElementsAre;
using RowColumn = std::pair<int, int>;

// AddCopy offsets each layer by 2 so copies on different layers do not coincide. For example, row
// 1, column 2, layer 2 gives a square from (52,32) to (62,42). The tag and user_data slots 0 and 2
// carry the copy's id, row and column.
class JobOrder : public view_test::ViewTest {
 protected:
  // A copy of an array grid: a square of the copy's row and column.
  Dw_Lines* AddCopy(int id, int row, int column, int layer, double size = 10) {
    const double x = 10 + column * 20.0 + (layer - 1) * 2.0;
    const double y = 10 + row * 20.0 + (layer - 1) * 2.0;
    Dw_Lines* l = AddRect(x, y, x + size, y + size, layer);
    l->obj_tag(id);
    l->user_data()[0] = row;
    l->user_data()[2] = column;
    return l;
  }
  // Reads the cutting order back as (row, column) pairs, keeping only entities with a positive
  // tag, which AddCopy gives. With a layer of 0 or more, only that layer's entities are kept.
  std::vector<RowColumn> OrderedCopies(int layer = -1) {
    std::vector<RowColumn> out;
    for (Dw_Drawable* e : state_.m_orderedEntities)
      if (e->obj_tag() > 0 && (layer < 0 || e->GetColor() == layer))
        out.emplace_back(e->user_data()[0], e->user_data()[2]);
    return out;
  }
  LayerInfo& Layer(int i) { return document_->m_fileModule.m_vLayInfo[static_cast<size_t>(i)]; }

  // Records the text of each message box shown, so a test can check which refusals appeared.
  platform::ScriptedMessageBoxes boxes_;
};

TEST_F(JobOrder, ArrayCopiesAreCutInASerpentineAndEachLayerPassTurnsBack) {
  const std::vector<RowColumn> serpentine{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}, {1, 0}};
  // Each pass rebuilds the fixture, so the two orderings never share entities or state.
  for (bool by_layer : {false, true}) {
    SCOPED_TRACE(by_layer);
    TearDown();
    SetUp();
    state_.m_bOrderValid = false;
    state_.m_dWidth = state_.m_dWidthReal = 500;
    state_.m_dHeight = state_.m_dHeightReal = 500;
    CQuelmarkView& view = MakeView();
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) {
        AddCopy(7, r, c, 1);
        AddCopy(7, r, c, 2);
      }
    Dw_Lines* loose = AddRect(200, 200, 220, 220, 1);
    // A 2 by 3 grid on two layers gives 12 copies, and the loose square makes 13 in all.
    view.RebuildUsedLayers(0);
    state_.m_pathSort.Dir = 1;
    state_.m_pathSort.Lay = by_layer;
    ASSERT_EQ(view.OrderJobEntities(), 1);
    ASSERT_EQ(state_.m_orderedEntities.size(), 13u);
    EXPECT_EQ(state_.m_orderedEntities.back(), loose) << "the rest comes after the copies";
    // Layer by layer, layer 1 is walked in the serpentine and layer 2 turns back along it. Index
    // 6, just after layer 1's six copies, is the first entity on layer 2.
    if (by_layer) {
      EXPECT_EQ(OrderedCopies(1), serpentine);
      EXPECT_EQ(OrderedCopies(2), std::vector<RowColumn>(serpentine.rbegin(), serpentine.rend()));
      EXPECT_EQ(state_.m_orderedEntities[0]->GetColor(), 1);
      EXPECT_EQ(state_.m_orderedEntities[6]->GetColor(), 2);
    } else {
      const std::vector<RowColumn> copies = OrderedCopies();
      std::vector<RowColumn> pairs;
      for (size_t i = 0; i < copies.size(); i += 2) {
        EXPECT_EQ(copies[i], copies[i + 1]) << "both layers of a copy together";
        pairs.push_back(copies[i]);
      }
      EXPECT_EQ(pairs, serpentine);
    }
    // user_data slot 12 holds each entity's place in the cutting order.
    for (size_t i = 0; i < state_.m_orderedEntities.size(); ++i)
      EXPECT_EQ(state_.m_orderedEntities[i]->user_data()[12], static_cast<int>(i));
  }
}

TEST(ArrayCopyOrder, EveryDirectionStartsTheFirstLineTowardsRisingCoordinates) {
  struct Case {
    int dir;
    bool x_rises, y_rises;
    std::vector<RowColumn> want;
  };
  // The expected orders are for 2 rows and 3 columns. Direction 0 starts on row 1; direction 1
  // starts on row 0, or at (1,2) when both coordinates fall. Directions 2 and 3 walk columns, from
  // column 0 and column 2 respectively. Direction 4 fills nothing.
  for (const Case& c : std::vector<Case>{
           {0, true, true, {{1, 0}, {1, 1}, {1, 2}, {0, 2}, {0, 1}, {0, 0}}},
           {1, true, true, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}, {1, 0}}},
           {1, false, false, {{1, 2}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {0, 2}}},
           {2, true, true, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 2}, {1, 2}}},
           {3, true, true, {{0, 2}, {1, 2}, {1, 1}, {0, 1}, {0, 0}, {1, 0}}},
           {4, true, true, {}}}) {
    SCOPED_TRACE(c.dir);
    ArrayCopyRecord r{3, 1, 2, {}};
    FillArrayCopyOrder(r, 0, 0, c.dir, c.x_rises, c.y_rises);
    EXPECT_EQ(r.copies, c.want);
  }
}

TEST_F(JobOrder, CurvesTooSmallToCutStayOutUnlessTheLayerWantsThem) {
  struct Case {
    int mode;
    bool small_hole;
    bool kept;
  };
  for (Case c : std::vector<Case>{{kLayerModeCut, false, false},
                                  {kLayerModeCut, true, true},
                                  {kLayerModeDot, false, true}}) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.small_hole);
    TearDown();
    SetUp();
    state_.m_bOrderValid = false;
    state_.m_dWidth = state_.m_dHeight = 500;
    state_.m_dMinLen = 0.2;
    CQuelmarkView& view = MakeView();
    Dw_Lines* part = AddRect(10, 10, 40, 40, 3);
    // The tiny line is about 0.07 long (0.05 times the square root of 2), under m_dMinLen 0.2. It
    // is dropped only on a cut layer without SmallHole; a dot layer keeps it.
    const Gk_Pt pts[] = {{100, 100, 0}, {100.05, 100.05, 0}};
    auto* tiny = new Dw_Lines(2);
    tiny->init(2, pts);
    tiny->SetColor(3, false);
    tiny->build_draw();
    Drawing().add_object(tiny);
    view.RebuildUsedLayers(0);
    Layer(3).mode = c.mode;
    Layer(3).SmallHole = c.small_hole ? 1 : 0;
    ASSERT_TRUE(view.EnsureJobOrder());
    EXPECT_TRUE(state_.m_bOrderValid);
    if (c.kept) {
      EXPECT_EQ(state_.m_orderedEntities.size(), 2u);
    } else {
      EXPECT_THAT(state_.m_orderedEntities, ElementsAre(part));
      EXPECT_EQ(part->user_data()[12], 0);
    }
  }
}

TEST_F(JobOrder, TheOrderCheckRefusesContinuousCutAndDrawingsBeyondTheTable) {
  state_.m_dWidth = state_.m_dHeight = 100;
  CQuelmarkView& view = MakeView();
  // The square reaches x 120 on a table 100 wide, so the first check refuses with the message
  // about drawings beyond the table.
  Dw_Lines* part = AddRect(10, 10, 120, 40, 1);
  view.RebuildUsedLayers(0);
  EXPECT_FALSE(view.EnsureJobOrder());
  state_.m_iLianXu = 1;
  // With m_iLianXu set, the second refusal shows only the continuous-cut message, although the
  // drawing is still beyond the table. The continuous-cut check therefore stops the check before
  // the table test.
  EXPECT_FALSE(view.EnsureJobOrder());
  const std::string beyond = GetLangString(32852);
  const std::string continuous = GetLangString(32956);
  EXPECT_THAT(boxes_.Texts(), ElementsAre(beyond, continuous));
  EXPECT_FALSE(state_.m_bOrderValid);
  EXPECT_TRUE(state_.m_orderedEntities.empty());
  state_.m_iLianXu = 0;
  state_.m_dWidth = 200;
  EXPECT_TRUE(view.EnsureJobOrder());
  EXPECT_THAT(state_.m_orderedEntities, ElementsAre(part));
}

TEST_F(JobOrder, TheLaserFileAndThePathPreviewFollowTheCuttingOrder) {
  state_.m_dWidth = state_.m_dHeight = 300;
  CQuelmarkView& view = MakeView(true);
  Dw_Lines* outer = AddRect(10, 10, 110, 110, 2);
  Dw_Lines* hole = AddRect(40, 40, 60, 60, 2);
  view.RebuildUsedLayers(0);
  // Saving the laser file orders the job: on the same layer, the hole inside the outer square
  // comes first.
  ASSERT_TRUE(view.SaveLaserFile(scratch_.path() / "order.CUT"));
  EXPECT_THAT(state_.m_orderedEntities, ElementsAre(hole, outer)) << "the hole is cut first";
  EXPECT_TRUE(state_.m_bOrderValid);

  // Command 1279 switches the travel preview on. Its first point is the start of the hole's first
  // segment, and the same command switches it off again.
  Frame().ChooseMenuCommand(1279);
  EXPECT_TRUE(view.m_bShowTravel);
  ASSERT_EQ(view.m_travelPoints.count(), 2);
  const Gk_Pt first_start = hole->segment_set()[0];
  EXPECT_EQ(view.m_travelPoints.head()->point().x(), first_start.x());
  EXPECT_EQ(view.m_travelPoints.head()->point().y(), first_start.y());
  Frame().ChooseMenuCommand(1279);
  EXPECT_FALSE(view.m_bShowTravel);
  EXPECT_TRUE(boxes_.Texts().empty());
}

// The preview is of the drawing it was made for: a new drawing, an opened
// one or an import takes it away (the next one is made for the drawing as
// it stands then), while paints alone keep it.
TEST_F(JobOrder, ThePathPreviewGoesWithTheDrawingItWasMadeFor) {
  // One LINE on layer 0, from (150,150) to (190,150).
  const std::string line_dxf =
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n150\n20\n150\n11\n190\n21\n150\n"
      "0\nENDSEC\n0\nEOF\n";
  const std::filesystem::path file = scratch_.path() / "line.dxf";
  std::ofstream(file, std::ios::binary) << line_dxf;
  struct Case {
    const char* what;
    std::function<void(CQuelmarkDoc&)> change;
    int preview_after;  // points of a preview switched on again afterwards
  };
  // Two squares give two preview points. A new drawing leaves none, an opened file leaves its one
  // line, and an import adds the line to the squares, giving three.
  const Case cases[] = {
      {"new", [](CQuelmarkDoc& d) { ASSERT_TRUE(d.OnNewDocument()); }, 0},
      {"open",
       [&](CQuelmarkDoc& d) {
         // Answers No to saving the drawing before the file is opened.
         platform::ScriptedUi ui;  // the drawing before goes unsaved
         ui.Dialog([](platform::DialogDriver& q) { q.Click(IDNO); });
         ASSERT_TRUE(d.OnOpenDocument(file.c_str()));
       },
       1},
      {"import", [&](CQuelmarkDoc& d) { d.ImportFile(file.string()); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    state_.m_dWidth = state_.m_dHeight = 300;
    CQuelmarkView& view = MakeView(true);
    AddRect(10, 10, 60, 60, 1);
    AddRect(80, 10, 130, 60, 1);
    view.RebuildUsedLayers(0);
    Frame().ChooseMenuCommand(1279);
    ASSERT_TRUE(view.m_bShowTravel);
    ASSERT_EQ(view.m_travelPoints.count(), 2);
    Paint();
    ASSERT_TRUE(view.m_bShowTravel) << "a paint alone keeps it";
    ASSERT_EQ(view.m_travelPoints.count(), 2);

    // After the change and a paint, the preview must be off and empty. The next command switches
    // it on again and builds it from the drawing as it stands.
    c.change(*document_);
    Paint();
    EXPECT_FALSE(view.m_bShowTravel);
    EXPECT_EQ(view.m_travelPoints.count(), 0);
    Frame().ChooseMenuCommand(1279);
    EXPECT_TRUE(view.m_bShowTravel) << "switched on again, not off";
    EXPECT_EQ(view.m_travelPoints.count(), c.preview_after);
  }
  EXPECT_TRUE(boxes_.Texts().empty());
}

}  // namespace
