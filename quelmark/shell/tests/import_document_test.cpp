// Importing into the drawing on a bare view: what the file brings joins the
// drawing selected as one undo step, after the clean-up the import options
// ask for, and in the unit they name.
#include <gmock/gmock.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cadcore/api/make_entities.h"
#include "cadcore/curves/lines.h"
#include "cadcore/kernel/entity_extents.h"
#include "document_fixture.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"
#include "shell/language/language.h"
#include "shell/work/long_work.h"
#include "thinned_tip_shapes.h"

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

// A plotter stroke of 0.3 × 0.1 mm (40 units per mm): too small to smooth,
// more than a speck.
constexpr char kTinyStroke[] = "IN;SP1;PU0,0;PD12,0;PD12,4;PU;";
// A stroke of one plotter unit each way (0.025 mm): a speck.
constexpr char kSpeck[] = "IN;SP1;PU0,0;PD1,0;PD1,1;PU;";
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

  // The clock long work reads is held: it moves only as a test makes it,
  // so what the bar and Esc do never hangs on the machine's speed.
  platform::SteppedClock clock_;
};

// A drawing of every kind the default clean-up touches: loose sides that
// close, closed parts, a long wavy stroke that is smoothed in runs, a
// polyline with a bulge, a circle and an arc.
std::string MixedDrawing() {
  const std::string head = "0\nSECTION\n2\nENTITIES\n";
  const std::string tail = "0\nENDSEC\n0\nEOF\n";
  const std::string sides(kSquareSides);
  std::ostringstream out;
  out.precision(17);
  out << head << sides.substr(head.size(), sides.size() - head.size() - tail.size());
  for (int i = 0; i < 3; ++i) {
    const double x = 20.0 + 3.0 * i;
    out << "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n" << x << "\n20\n0\n10\n" << x + 2
        << "\n20\n0\n10\n" << x + 2 << "\n20\n2\n10\n" << x << "\n20\n2\n";
  }
  out << "0\nLWPOLYLINE\n8\n0\n90\n60\n70\n0\n";
  for (int i = 0; i < 60; ++i)
    out << "10\n" << 0.7 * i << "\n20\n" << 30.0 + 4.0 * std::sin(0.35 * i) << "\n";
  out << "0\nLWPOLYLINE\n8\n0\n90\n3\n70\n0\n10\n0\n20\n50\n42\n0.6\n10\n8\n20\n50\n10\n8\n20\n58\n";
  out << "0\nCIRCLE\n8\n0\n10\n60\n20\n60\n40\n5\n";
  out << "0\nARC\n8\n0\n10\n80\n20\n60\n40\n4\n50\n15\n51\n200\n";
  out << tail;
  return out.str();
}

// FNV-1a over the kind and every coordinate's bits of every entity.
std::uint64_t DrawingFingerprint(const std::vector<Dw_Object*>& entities) {
  std::uint64_t h = 1469598103934665603ull;
  auto add = [&h](const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  for (Dw_Object* o : entities) {
    const int id = o->object_id();
    add(&id, sizeof id);
    if (auto* g = dynamic_cast<Dw_Geom*>(o)) {
      const Gk_Pt_Set& set = g->segment_set();
      add(set.points(), sizeof(Gk_Pt) * static_cast<std::size_t>(set.count()));
    }
  }
  return h;
}

// Pins every point the import with the shipped clean-up (closing and
// smoothing on) makes, so that a faster road can show it made the same.
TEST_F(ImportDocumentTest, TheDefaultCleanUpMakesTheSamePointsBitForBit) {
  state_.m_iClose = 1;
  state_.m_bDstGuanghua = true;
  Doc().ImportFile(Write("mixed.dxf", MixedDrawing()));
  EXPECT_EQ(Entities(), 8);
  EXPECT_EQ(DrawingFingerprint(EntityList()), 669241959823558923ull);
}

TEST_F(ImportDocumentTest, TheCentringIsHandedTheExtentsOfWhatTheImportSelected) {
  // The clean-up replaces entities and what is left enters the drawing one by
  // one: the extents handed over must be those of the selection as it is
  // when the centring runs, side for side. A stroke of the drawing lies
  // outside them and must not count.
  AddStroke(-500, 900);
  state_.m_iClose = 1;
  state_.m_bDstGuanghua = true;
  state_.m_iCenter = 1;
  state_.m_bRotate = false;
  Doc().ImportFile(Write("mixed.dxf", MixedDrawing()));
  ASSERT_THAT(view_->calls, ::testing::Contains("centre measured"));
  Gk_Rect selected, overall;
  ASSERT_TRUE(api_dw_get_entity_list_rect(Op().selection(), selected, overall));
  EXPECT_EQ(view_->measured.lt().x(), selected.lt().x());
  EXPECT_EQ(view_->measured.lt().y(), selected.lt().y());
  EXPECT_EQ(view_->measured.rb().x(), selected.rb().x());
  EXPECT_EQ(view_->measured.rb().y(), selected.rb().y());

  // A turned selection is no longer what was measured: the view measures.
  Doc().OnNewDocument();
  view_->calls.clear();
  state_.m_bRotate = true;
  Doc().ImportFile(Write("mixed.dxf", MixedDrawing()));
  EXPECT_THAT(view_->calls, ::testing::Contains("centre"));
  EXPECT_THAT(view_->calls, ::testing::Not(::testing::Contains("centre measured")));
}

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
  CopyShippedLanguages();
  SelectLanguage(1033);
  platform::ScriptedUi ui;
  std::string title;
  ui.FileDialog([&title](platform::FileDialogDriver& d) {
    title = d.Session().title;
    d.Cancel();
  });
  Actions().Execute(32786);
  EXPECT_EQ(Entities(), 1);
  EXPECT_FALSE(Op().is_can_undo());
  EXPECT_EQ(title, "Import") << "the dialog is named after its command";
}

// Drawings large enough that reading them takes many turns of long work.
std::string LargeDxf() {
  std::string out = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < 1'000'000; ++i) {
    const std::string y = std::to_string(i % 997);
    out += "0\nLINE\n8\n0\n10\n0\n20\n" + y + "\n11\n5\n21\n" + y + "\n";
  }
  return out + "0\nENDSEC\n0\nEOF\n";
}
std::string LargePlot() {
  std::string out = "IN;SP1;";
  for (int i = 0; i < 400'000; ++i) {
    const std::string y = std::to_string(i % 997);
    out += "PU0," + y + ";PD40," + y + ";";
  }
  return out;
}

std::string StatusText(platform::Frame& frame) {
  const platform::StatusPane* pane = frame.FindPane(0);
  return pane != nullptr ? pane->text : std::string();
}

// A file that brings nothing the import reads leaves the drawing as it
// was, with no empty undo step and no changed mark, and says so.
TEST_F(ImportDocumentTest, AFileWithNothingToImportSaysSoAndChangesNothing) {
  Dw_Lines* kept = AddStroke(0, 10);
  Op().add_entity_to_selection_quickly(kept, false);
  platform::Frame& frame = *app_->MainFrame()->GetFrame();
  const char* const files[][2] = {
      {"empty.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n"},
      {"text.dxf",
       "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n5\n1\nAB\n"
       "0\nENDSEC\n0\nEOF\n"}};
  state_.m_bRDxfFont = false;
  CopyShippedLanguages();
  SelectLanguage(1033);
  for (const auto& file : files) {
    SCOPED_TRACE(file[0]);
    platform::ScriptedMessageBoxes boxes;
    Doc().ImportFile(Write(file[0], file[1]));
    EXPECT_THAT(EntityList(), ::testing::ElementsAre(kept));
    ASSERT_EQ(Op().selection().count(), 1);
    EXPECT_EQ(Op().selection().first(), kept);
    EXPECT_FALSE(Op().is_can_undo());
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(StatusText(frame),
              "Nothing imported: " + std::string(file[0]) + " holds nothing the import reads.");
  }
}

// Esc pressed while a large drawing is read stops the read, and the drawing
// is as it was: its entities, its selection, its empty undo history and its
// unchanged mark; the status bar says the import was cancelled.
TEST_F(ImportDocumentTest, EscapeStopsALargeImportAndLeavesTheDrawingAsItWas) {
  // Every turn the read gives comes a turn's period after the one before.
  clock_.MoveOnEachLook(CLongWork::kTurnEveryMs);
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {{"large.dxf", LargeDxf()}, {"large.plt", LargePlot()}};
  Dw_Lines* kept = AddStroke(0, 10);
  Op().add_entity_to_selection_quickly(kept, false);
  platform::Frame& frame = *app_->MainFrame()->GetFrame();
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const std::string path = Write(file.name, file.bytes);
    PostMessage(frame.Window(), WM_KEYDOWN, VK_ESCAPE, 0);
    Doc().ImportFile(path);
    EXPECT_THAT(EntityList(), ::testing::ElementsAre(kept));
    ASSERT_EQ(Op().selection().count(), 1);
    EXPECT_EQ(Op().selection().first(), kept);
    EXPECT_FALSE(Op().is_can_undo());
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(StatusText(frame), GetLangString(work_text::kImportCancelled));
    EXPECT_FALSE(frame.Progress().visible);
  }
}

// Without Esc the same import runs to its end; the bar it showed is gone.
// The clock moves a millisecond each time the work looks at it, which it
// does once an entity it adds: the bar's delay is some hundreds of them.
// A small import looks a few times only, on the slowest machine too.
TEST_F(ImportDocumentTest, ALargeImportRunsToItsEndAndTakesItsBarAlong) {
  platform::Frame& frame = *app_->MainFrame()->GetFrame();
  bool shown = false;
  DWORD shown_at = 0;
  frame.observer = [&](platform::FramePart part, UINT) {
    if (shown || part != platform::FramePart::kProgress || !frame.Progress().visible) return;
    shown = true;
    shown_at = GetTickCount();
  };
  const DWORD start = GetTickCount();
  clock_.MoveOnEachLook(1);
  Doc().ImportFile(Write("large.plt", LargePlot()));
  EXPECT_EQ(Entities(), 400'000);
  EXPECT_TRUE(shown);
  EXPECT_GE(shown_at - start, CLongWork::kShowAfterMs) << "not before the bar's delay";
  EXPECT_FALSE(frame.Progress().visible);

  // A small one shows nothing at all.
  shown = false;
  Doc().ImportFile(Write("square.dxf", kSquareSides));
  EXPECT_FALSE(shown);
  frame.observer = nullptr;
}

// Esc during a large open: the drawing let go for the open is not replaced
// by half a file, but by an untitled empty one that is not marked changed.
TEST_F(ImportDocumentTest, EscapeStopsALargeOpenForAnEmptyDrawing) {
  clock_.MoveOnEachLook(CLongWork::kTurnEveryMs);
  AddStroke(0, 10);
  platform::Frame& frame = *app_->MainFrame()->GetFrame();
  const std::string path = Write("large.dxf", LargeDxf());
  PostMessage(frame.Window(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(Doc().OnOpenDocument(path.c_str()));
  EXPECT_EQ(Entities(), 0);
  EXPECT_FALSE(Op().is_can_undo());
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_NE(Doc().GetTitle(), "large.dxf");
  EXPECT_EQ(StatusText(frame), GetLangString(work_text::kOpenCancelled));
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
      {"smoothing leaves a tiny stroke as read", "f.plt", kTinyStroke, false, false, true, 1},
      {"a speck stays unsmoothed", "g.plt", kSpeck, false, false, false, 1},
      {"smoothing drops a speck", "h.plt", kSpeck, false, false, true, 0},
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
  const std::string job = JobFileOf("speck.plt", kSpeck, 1);
  ASSERT_FALSE(job.empty());

  state_.m_bDstGuanghua = true;
  Doc().ImportFile(job);
  EXPECT_EQ(Entities(), 1);
  EXPECT_EQ(Op().selection().count(), 1);
  Doc().ImportFile(Write("again.plt", kSpeck));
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

// The inch option scales a line far out past the largest double: the line
// is left out, the person told so, and what stays finite joins the drawing.
TEST_F(ImportDocumentTest, WhatTheUnitScaleCarriesPastTheLargestNumberIsLeftOutAndTold) {
  CopyShippedLanguages();
  SelectLanguage(1033);
  state_.m_iDXF = 1;
  const char file[] =
      "0\nSECTION\n2\nENTITIES\n"
      "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n"
      "0\nLINE\n8\n0\n10\n-1e307\n20\n0\n11\n1e307\n21\n0\n"
      "0\nENDSEC\n0\nEOF\n";
  platform::ScriptedMessageBoxes boxes;
  Doc().ImportFile(Write("far.dxf", file));
  EXPECT_THAT(boxes.Texts(),
              ::testing::ElementsAre("1 objects of this file were left out: their coordinates or "
                                     "sizes are too large for the program to work with. The rest "
                                     "of the drawing was read."));
  ASSERT_EQ(Entities(), 1);
  ASSERT_EQ(Op().selection().count(), 1);
  auto* stroke = static_cast<Dw_Lines*>(Op().selection().first());
  ASSERT_EQ(stroke->count(), 2);
  EXPECT_NEAR(stroke->points()[1].x() - stroke->points()[0].x(), 25.4, 1e-9);
  Doc().OnEditUndo();
  EXPECT_EQ(Entities(), 0);
}

// The import as the program ships it: the settings of a first start, which
// are the factory copy (contours closed and smoothed, repeated lines kept).
class FactoryImportTest : public shell_test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    std::filesystem::remove(Config());
    std::filesystem::copy_file(shell_test::kResources / "program" / "Config.bak",
                               dir_ / "Config.bak");
    StartApp();
  }
  // What one import of `bytes` into a new drawing left: its entities'
  // extents, one each. The boxes it showed go to `told`; without it, none
  // may show.
  std::vector<Gk_Rect> Imported(const std::string& name, const std::string& bytes,
                                std::vector<std::string>* told = nullptr) {
    EXPECT_TRUE(Doc().OnNewDocument());
    platform::ScriptedMessageBoxes boxes;
    Doc().ImportFile(Write(name, bytes));
    if (told != nullptr)
      *told = boxes.Texts();
    else
      EXPECT_THAT(boxes.Texts(), ::testing::IsEmpty());
    std::vector<Gk_Rect> out;
    for (Dw_Object* o : EntityList()) out.push_back(static_cast<Dw_Drawable*>(o)->rect());
    return out;
  }
};

// A polyline of the points as a DXF drawing holds it.
std::string DxfPolyline(const std::vector<Gk_Pt>& points) {
  std::ostringstream out;
  out.precision(17);
  out << "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n" << points.size() << "\n70\n0\n";
  for (const Gk_Pt& p : points) out << "10\n" << p.x() << "\n20\n" << p.y() << "\n";
  out << "0\nENDSEC\n0\nEOF\n";
  return out.str();
}

// A long line whose first steps are shorter than the smoothing's drop
// distance is a line, not a speck: smoothing took the last vertex it thinned
// away for the line's end and dropped it whole.
TEST_F(FactoryImportTest, ALongLineWhoseFirstStepsAreTinyIsKept) {
  ASSERT_EQ(state_.m_iClose, 1);
  ASSERT_TRUE(state_.m_bDstGuanghua);
  ASSERT_FALSE(state_.m_bFilterLine);
  struct Case {
    const char* name;
    std::string bytes;
    double width, height;
  };
  const Case cases[] = {
      // 100 mm along x, its first plotter step one unit (0.025 mm).
      {"step.plt", "IN;SP1;PU0,0;PD1,0,4000,0;", 100, 0},
      {"near_start.dxf",
       "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n3\n70\n0\n"
       "10\n0\n20\n0\n10\n0.02\n20\n0.02\n10\n100\n20\n100\n0\nENDSEC\n0\nEOF\n",
       100, 100},
      // Two tiny steps, then the long one; and back towards the origin.
      {"steps.plt", "IN;SP1;PU0,0;PD1,0,1,1,4000,4000;", 100, 100},
      {"back.plt", "IN;SP1;PU4000,4000;PD3999,3999,0,0;", 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Gk_Rect> left = Imported(c.name, c.bytes);
    EXPECT_EQ(left.size(), 1u);
    if (left.size() != 1) continue;
    EXPECT_NEAR(std::fabs(left[0].width()), c.width, 1e-9);
    EXPECT_NEAR(std::fabs(left[0].heigh()), c.height, 1e-9);
  }
  // True specks still go: a stroke of one plotter unit, which closing drops
  // (and tells), and a closed square of one unit, which closing keeps and
  // smoothing drops.
  std::vector<std::string> told;
  EXPECT_THAT(Imported("dot.plt", "IN;SP1;PU0,0;PD1,0;", &told), ::testing::IsEmpty());
  EXPECT_EQ(told.size(), 1u);
  EXPECT_THAT(Imported("speck.plt", "IN;SP1;PU0,0;PD1,0,1,1,0,1,0,0;"), ::testing::IsEmpty());
}

// Curves whose thinning drops a tip that turns straight back, or leaves
// them flat, keep their place through the import as shipped: within the
// smoothing's drop distance of the extents the file gives them. Scaled
// about their extents' centre, the hooked stroke came back 4 mm to the
// left, the spiked one 1.6 mm, and the flat ones some 1e10 mm away. An
// ordinary wavy outline beside them takes its extents, side for side.
TEST_F(FactoryImportTest, SmoothingLeavesEachCurveWhereTheFilePutsIt) {
  const double drop = 0.3 * 0.12;
  std::vector<Gk_Pt> wavy;
  for (int i = 0; i <= 90; ++i) {
    const double a = 2 * 3.14159265358979 * i / 90;
    const double r = 8 + 0.6 * std::sin(6 * a) + (i % 2 == 0 ? 0.02 : -0.02);
    wavy.emplace_back(40 + r * std::cos(i == 90 ? 0 : a), 10 + r * std::sin(i == 90 ? 0 : a), 0);
  }
  wavy.back() = wavy.front();
  struct Case {
    const char* name;
    std::vector<Gk_Pt> points;
    bool ordinary;
  };
  const Case cases[] = {
      {"hooked.dxf", thinned_tip::hooked_stroke(), false},
      {"spiked.dxf", thinned_tip::spiked_stroke(), false},
      {"hairline_stroke.dxf", thinned_tip::wiggled_hairline(), false},
      {"hairline_outline.dxf", thinned_tip::hairline_outline(), false},
      {"wavy.dxf", wavy, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Where the file puts it: the curve as read, without smoothing.
    state_.m_bDstGuanghua = false;
    const std::vector<Gk_Rect> read = Imported(c.name, DxfPolyline(c.points));
    state_.m_bDstGuanghua = true;
    const std::vector<Gk_Rect> left = Imported(c.name, DxfPolyline(c.points));
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(left.size(), 1u);
    const Gk_Rect& file = read[0];
    const Gk_Rect& got = left[0];
    const double tol = c.ordinary ? 1e-9 : drop;
    const double ends[][2] = {
        {std::min(got.lt().x(), got.rb().x()), std::min(file.lt().x(), file.rb().x())},
        {std::max(got.lt().x(), got.rb().x()), std::max(file.lt().x(), file.rb().x())},
        {std::min(got.lt().y(), got.rb().y()), std::min(file.lt().y(), file.rb().y())},
        {std::max(got.lt().y(), got.rb().y()), std::max(file.lt().y(), file.rb().y())}};
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(std::isfinite(ends[i][0]));
      // The low ends no lower, the high ones no higher; an ordinary
      // outline's on the file's.
      if (c.ordinary) {
        EXPECT_NEAR(ends[i][0], ends[i][1], tol) << i;
      } else if (i % 2 == 0) {
        EXPECT_GE(ends[i][0], ends[i][1] - tol) << i;
      } else {
        EXPECT_LE(ends[i][0], ends[i][1] + tol) << i;
      }
    }
  }
}

// What closing as shipped leaves out as smaller than its tolerance
// (short strokes, a line, dashes, a corner it cuts to a segment of 0.175
// mm) are told after the import: how many, the largest, and the tolerance
// that decided it. They went without a word, and a drawing of dashes
// imported as nothing. What closing keeps is not told; with closing off
// every dash comes in, untold.
TEST_F(FactoryImportTest, WhatClosingLeavesOutIsTold) {
  CopyShippedLanguages();
  SelectLanguage(1033);
  std::string dashes = "IN;SP1;";
  std::string dash_lines = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < 10; ++i) {
    dashes += "PU" + std::to_string(12 * i) + ",0;PD" + std::to_string(12 * i + 6) + ",0;";
    char line[160];
    std::snprintf(line, sizeof line, "0\nLINE\n8\n0\n10\n%.2f\n20\n0\n11\n%.2f\n21\n0\n", 0.3 * i,
                  0.3 * i + 0.15);
    dash_lines += line;
  }
  dash_lines += "0\nENDSEC\n0\nEOF\n";
  struct Case {
    const char* name;
    std::string bytes;
    bool close;
    double tolerance;
    std::size_t left, told;
    const char* largest;
  };
  const Case cases[] = {
      {"stroke.plt", "IN;SP1;PU0,0;PD6,0;", true, 0.2, 0, 1, "0.15"},
      {"longer_stroke.plt", "IN;SP1;PU0,0;PD7,0;", true, 0.2, 0, 1, "0.175"},
      {"line.dxf",
       "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n0.15\n21\n0\n"
       "0\nENDSEC\n0\nEOF\n",
       true, 0.2, 0, 1, "0.15"},
      {"dashes.plt", dashes, true, 0.2, 0, 10, "0.15"},
      {"dashes.dxf", dash_lines, true, 0.2, 0, 10, "0.15"},
      {"dashes_and_line.plt", dashes + "PU0,40;PD400,40;", true, 0.2, 1, 10, "0.15"},
      {"corner.plt", "IN;SP1;PU0,0;PD7,0,7,7;", true, 0.2, 0, 1, "0.175"},
      {"corner_and_line.plt", "IN;SP1;PU0,0;PD7,0,7,7;PU0,40;PD400,40;", true, 0.2, 1, 1, "0.175"},
      {"bent.plt", "IN;SP1;PU0,0;PD6,0,6,2;", true, 0.2, 1, 0, ""},
      {"square.plt", "IN;SP1;PU0,0;PD6,0,6,6,0,6,0,0;", true, 0.2, 1, 0, ""},
      {"circle.dxf",
       "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\n0\n10\n5\n20\n5\n40\n0.09\n"
       "0\nENDSEC\n0\nEOF\n",
       true, 0.2, 1, 0, ""},
      {"dashes_unclosed.plt", dashes, false, 0.2, 10, 0, ""},
      {"dashes_closed_finer.plt", dashes, true, 0.1, 10, 0, ""},
      {"longer_stroke_finer.plt", "IN;SP1;PU0,0;PD7,0;", true, 0.1, 1, 0, ""},
      {"stroke_finer.plt", "IN;SP1;PU0,0;PD3,0;", true, 0.1, 0, 1, "0.075"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_.m_iClose = c.close ? 1 : 0;
    state_.m_dCloseLen = c.tolerance;
    std::vector<std::string> told;
    EXPECT_EQ(Imported(c.name, c.bytes, &told).size(), c.left);
    if (c.told == 0) {
      EXPECT_THAT(told, ::testing::IsEmpty());
      continue;
    }
    EXPECT_EQ(told.size(), 1u);
    if (told.size() != 1) continue;
    EXPECT_THAT(told[0], ::testing::HasSubstr("\"" + std::string(c.name) + "\" left out " +
                                              std::to_string(c.told) + " objects"));
    EXPECT_THAT(told[0], ::testing::HasSubstr(c.tolerance == 0.2 ? "tolerance of 0.2 mm"
                                                                 : "tolerance of 0.1 mm"));
    EXPECT_THAT(told[0], ::testing::HasSubstr("the largest " + std::string(c.largest) + " mm"));
    EXPECT_THAT(told[0], ::testing::HasSubstr("Auto close"));
  }
}

// A DXF drawing in inches or centimetres is cleaned up in millimetres, as
// the tolerances are: closing an inch drawing in its own units dropped its
// strokes up to 0.2 inch (5 mm) as noise, and told their sizes in inches as
// millimetres.
TEST_F(FactoryImportTest, ADrawingInOtherUnitsIsCleanedUpInMillimetres) {
  CopyShippedLanguages();
  SelectLanguage(1033);
  auto line = [](double length) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n%.3f\n21\n0\n"
                  "0\nENDSEC\n0\nEOF\n",
                  length);
    return std::string(text);
  };
  struct Case {
    const char* name;
    int unit;
    double length;     // in the file's units
    double width;      // what came in, mm; 0: nothing
    const char* told;  // the largest left out, as told; empty: nothing told
  };
  const Case cases[] = {
      {"inch_stroke.dxf", 1, 0.15, 3.81, ""},
      {"cm_stroke.dxf", 2, 0.15, 1.5, ""},
      {"inch_speck.dxf", 1, 0.005, 0, "the largest 0.127 mm"},
      {"cm_speck.dxf", 2, 0.015, 0, "the largest 0.15 mm"},
      {"mm_stroke.dxf", 0, 0.15, 0, "the largest 0.15 mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_.m_iDXF = c.unit;
    std::vector<std::string> told;
    const std::vector<Gk_Rect> left = Imported(c.name, line(c.length), &told);
    if (c.width > 0) {
      ASSERT_EQ(left.size(), 1u);
      EXPECT_NEAR(left[0].width(), c.width, 1e-9);
    } else {
      EXPECT_TRUE(left.empty());
    }
    if (*c.told == '\0') {
      EXPECT_THAT(told, ::testing::IsEmpty());
    } else {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_THAT(told[0], ::testing::HasSubstr(c.told));
    }
  }
}

// What is too small to smooth, but more than a speck, comes in as the file
// holds it: smoothing dropped every line whose width and height added up
// to less than 0.5 mm, and a stroke out and back that its thinning would
// leave as a speck.
TEST_F(FactoryImportTest, WhatIsTooSmallToSmoothIsImportedAsRead) {
  struct Case {
    const char* name;
    std::string bytes;
    double width, height;
  };
  const Case cases[] = {
      {"stroke.plt", kTinyStroke, 0.3, 0.1},
      // A closed square of 0.2 mm, a pierced hole: closing keeps it closed.
      {"hole.plt", "IN;SP1;PU0,0;PD8,0,8,8,0,8,0,0;", 0.2, 0.2},
      // Out to a tip 0.275 mm away and back to its start, which closing
      // keeps as a closed contour.
      {"tip.plt", "IN;SP1;PU0,0;PD11,11,1,0,0,0;", 0.275, 0.275},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Gk_Rect> left = Imported(c.name, c.bytes);
    EXPECT_EQ(left.size(), 1u);
    if (left.size() != 1) continue;
    EXPECT_NEAR(std::fabs(left[0].width()), c.width, 1e-9);
    EXPECT_NEAR(std::fabs(left[0].heigh()), c.height, 1e-9);
  }
}

}  // namespace
