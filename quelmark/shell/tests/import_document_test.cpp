// Importing into the drawing on a bare view: what the file brings joins the
// drawing selected as one undo step, after the clean-up the import options
// ask for, and in the unit they name.
#include <gmock/gmock.h>

#include <filesystem>

#include "cadcore/api/make_entities.h"
#include "cadcore/curves/lines.h"
#include "document_fixture.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/window_backend.h"

namespace {

// The four sides of a 10 × 10 square as separate lines.
constexpr char kSquareSides[] =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n"
    "0\nLINE\n8\n0\n10\n10\n20\n0\n11\n10\n21\n10\n"
    "0\nLINE\n8\n0\n10\n10\n20\n10\n11\n0\n21\n10\n"
    "0\nLINE\n8\n0\n10\n0\n20\n10\n11\n0\n21\n0\n"
    "0\nENDSEC\n0\nEOF\n";

// The same open stroke twice.
constexpr char kDoubledStroke[] =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n30\n21\n0\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n30\n21\n0\n"
    "0\nENDSEC\n0\nEOF\n";

// One open stroke one unit long.
constexpr char kUnitStroke[] =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n"
    "0\nENDSEC\n0\nEOF\n";

// A plotter stroke of 0.3 × 0.1 mm (40 units per mm): too small to survive
// smoothing.
constexpr char kTinyStroke[] = "IN;SP1;PU0,0;PD12,0;PD12,4;PU;";
// A plotter stroke of 1000 plotter units.
constexpr char kThousandUnits[] = "IN;SP1;PU0,0;PD1000,0;PU;";

class ImportDocumentTest : public shell_test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // Each test turns on what it looks at.
    state_.m_iClose = 0;
    state_.m_bFilterLine = false;
    state_.m_bDstGuanghua = false;
    state_.m_iCenter = 0;
    state_.m_iDXF = 0;
    state_.m_iPLT = 0;
  }
  Dw_Lines* AddStroke(double x0, double x1) {
    Gk_Pt points[2] = {{x0, 50, 0}, {x1, 50, 0}};
    Dw_Lines* lines = nullptr;
    api_dw_make_lines(lines, points, 2);
    Op().drawing()->add_object(lines);
    return lines;
  }
  // A job file of what `bytes` open into (opening does no clean-up), then
  // a new, empty drawing; empty when it could not be made.
  std::string JobFileOf(const std::string& name, const char* bytes, int entities) {
    const std::filesystem::path drawing = Write(name, bytes);
    if (!Doc().OnOpenDocument(drawing.c_str()) || Entities() != entities) return {};
    const std::string job = std::filesystem::path(drawing).replace_extension("qmk").string();
    if (Doc().m_fileModule.SaveQmk(job, false) != 1 || !Doc().OnNewDocument()) return {};
    return job;
  }
  void ImportThroughTheMenu(const std::string& name) {
    platform::ScriptedUi ui;
    ui.FileDialog([this, name](platform::FileDialogDriver& d) {
      d.ChangeFolder(dir_);
      d.SelectFile(name);
      EXPECT_TRUE(d.Accept());
    });
    Actions().Execute(32786);
  }
};

TEST_F(ImportDocumentTest, TheImportJoinsTheDrawingSelectedAndUndoTakesItOut) {
  Dw_Lines* kept = AddStroke(100, 120);
  Write("square.dxf", kSquareSides);
  state_.m_iClose = 1;
  ImportThroughTheMenu("square.dxf");

  // The sides were closed into one contour; the drawing's own stroke stayed
  // and is not part of what was imported.
  ASSERT_EQ(Entities(), 2);
  EXPECT_EQ(EntityList().front(), kept);
  ASSERT_EQ(Op().selection().count(), 1);
  auto* square = static_cast<Dw_Geom*>(Op().selection().first());
  EXPECT_TRUE(square->SetClosed());
  EXPECT_EQ(Doc().GetTitle(), "square.dxf");
  EXPECT_EQ(state_.m_lastFilePath, (dir_ / "square.dxf").string());

  Doc().OnEditUndo();
  EXPECT_THAT(EntityList(), ::testing::ElementsAre(kept));
  Doc().OnEditRedo();
  EXPECT_EQ(Entities(), 2);
}

TEST_F(ImportDocumentTest, CancellingTheDialogImportsNothing) {
  AddStroke(0, 10);
  platform::ScriptedUi ui;
  ui.FileDialog([](platform::FileDialogDriver& d) { d.Cancel(); });
  Actions().Execute(32786);
  EXPECT_EQ(Entities(), 1);
  EXPECT_FALSE(Op().is_can_undo());
}

TEST_F(ImportDocumentTest, TheCleanUpOptionsDecideWhatIsLeft) {
  struct Case {
    const char* what;
    const char* name;
    const char* bytes;
    bool filter, close, smooth;
    int left;
  };
  const Case cases[] = {
      {"sides stay apart without closing", "a.dxf", kSquareSides, false, false, false, 4},
      {"sides become one contour", "b.dxf", kSquareSides, false, true, false, 1},
      {"a doubled stroke stays without the filter", "c.dxf", kDoubledStroke, false, false, false,
       2},
      {"the filter drops the later copy", "d.dxf", kDoubledStroke, true, false, false, 1},
      {"a tiny stroke stays unsmoothed", "e.plt", kTinyStroke, false, false, false, 1},
      {"smoothing drops a tiny stroke", "f.plt", kTinyStroke, false, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Doc().OnNewDocument());
    state_.m_bFilterLine = c.filter;
    state_.m_iClose = c.close ? 1 : 0;
    state_.m_bDstGuanghua = c.smooth;
    Doc().ImportFile(Write(c.name, c.bytes));
    EXPECT_EQ(Entities(), c.left);
    EXPECT_EQ(Op().selection().count(), c.left);
  }
}

TEST_F(ImportDocumentTest, AJobFileIsNeverSmoothed) {
  const std::string job = JobFileOf("tiny.plt", kTinyStroke, 1);
  ASSERT_FALSE(job.empty());

  state_.m_bDstGuanghua = true;
  Doc().ImportFile(job);
  EXPECT_EQ(Entities(), 1);
  EXPECT_EQ(Op().selection().count(), 1);
  Doc().ImportFile(Write("again.plt", kTinyStroke));
  EXPECT_EQ(Entities(), 1) << "the plotter stroke is smoothed away";
  Doc().OnEditUndo();
  Doc().OnEditUndo();
  EXPECT_EQ(Entities(), 0) << "the job file's import is an undo step too";
}

TEST_F(ImportDocumentTest, AJobFileJoinsADrawingThatHoldsObjectsAndLeavesThemAlone) {
  // A job file of the square's four loose sides.
  const std::string job = JobFileOf("sides.dxf", kSquareSides, 4);
  ASSERT_FALSE(job.empty());

  Dw_Lines* first = AddStroke(100, 120);
  Dw_Lines* second = AddStroke(130, 150);
  state_.m_iClose = 1;
  Doc().ImportFile(job);

  // The sides were selected and closed into one contour after the user's
  // strokes, which kept their places and were not touched.
  ASSERT_EQ(Entities(), 3);
  const std::vector<Dw_Object*> list = EntityList();
  EXPECT_EQ(list[0], first);
  EXPECT_EQ(list[1], second);
  EXPECT_EQ(first->count(), 2);
  EXPECT_EQ(second->count(), 2);
  ASSERT_EQ(Op().selection().count(), 1);
  auto* square = static_cast<Dw_Geom*>(Op().selection().first());
  EXPECT_EQ(square, list[2]);
  EXPECT_TRUE(square->SetClosed());

  Doc().OnEditUndo();
  EXPECT_THAT(EntityList(), ::testing::ElementsAre(first, second));
}

TEST_F(ImportDocumentTest, UnitOptionsScaleWhatIsRead) {
  struct Case {
    const char* name;
    const char* bytes;
    int dxf, plt;
    double width;
  };
  const Case cases[] = {
      {"mm.dxf", kUnitStroke, 0, 0, 1.0},          {"inch.dxf", kUnitStroke, 1, 0, 25.4},
      {"cm.dxf", kUnitStroke, 2, 0, 10.0},         {"other.dxf", kUnitStroke, 3, 0, 1.0},
      {"p1016.plt", kThousandUnits, 0, 0, 25.0},   {"p1000.plt", kThousandUnits, 0, 1, 25.4},
      {"dxfunit.plt", kThousandUnits, 1, 0, 25.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Doc().OnNewDocument());
    state_.m_iDXF = c.dxf;
    state_.m_iPLT = c.plt;
    Doc().ImportFile(Write(c.name, c.bytes));
    ASSERT_EQ(Entities(), 1);
    EXPECT_NEAR(Extents().width(), c.width, 1e-9);
  }
}

}  // namespace
