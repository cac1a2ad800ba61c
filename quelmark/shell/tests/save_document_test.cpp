// Saving the drawing as a job file and exporting it, on a bare view: what is
// saved opens again the same, Save never writes a job file over a drawing
// of another format, the cutting order goes along only where it can be
// used, and the exports read back.
#include <gmock/gmock.h>

#include <algorithm>
#include <utility>

#include "cadcore/api/make_entities.h"
#include "cadcore/curves/lines.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "document_fixture.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/window_backend.h"
#include "shell/language/language.h"
#include "shell/work/long_work.h"

namespace {

namespace fs = std::filesystem;

constexpr char kTwoStrokes[] =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n40\n21\n0\n"
    "0\nLINE\n8\n0\n10\n0\n20\n20\n11\n40\n21\n30\n"
    "0\nENDSEC\n0\nEOF\n";

// Every vertex of every curve of the drawing as (x, y) pairs, the curves
// sorted (a job file keeps the curves of a layer together, not their order).
std::vector<std::vector<std::pair<double, double>>> Vertices(Dw_Operation& op) {
  std::vector<std::vector<std::pair<double, double>>> out;
  for (Dw_Object* o = op.drawing()->object_list().get_head(); o != nullptr; o = o->next()) {
    if (o->object_type() != Dw_Object::kGeometry) continue;
    Gk_Pt_Set& set = static_cast<Dw_Geom*>(o)->segment_set();
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < set.count(); ++i) points.emplace_back(set[i].x(), set[i].y());
    out.push_back(points);
  }
  std::sort(out.begin(), out.end());
  return out;
}

class SaveDocumentTest : public shell_test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    state_.m_iClose = 0;
    state_.m_bDstGuanghua = false;
    state_.m_iCenter = 0;
  }
  // Scripts the next file dialog to accept `name` in the test's folder.
  static void Choose(platform::ScriptedUi& ui, const fs::path& folder, const std::string& name,
                     std::string* title = nullptr) {
    ui.FileDialog([folder, name, title](platform::FileDialogDriver& d) {
      if (title != nullptr) *title = d.Session().title;
      d.ChangeFolder(folder);
      d.SelectFile(name);
      EXPECT_TRUE(d.Accept());
    });
  }
};

// Writing cannot report how far it got: a large drawing shows its bar
// from the start of the save, a small one shows nothing; none is left.
TEST_F(SaveDocumentTest, ALargeDrawingShowsTheWritingBarWhileItIsSaved) {
  platform::Frame& frame = *app_->MainFrame()->GetFrame();
  std::vector<std::string> shown;
  frame.observer = [&](platform::FramePart part, UINT) {
    if (part == platform::FramePart::kProgress && frame.Progress().visible)
      shown.push_back(frame.Progress().text);
  };
  ASSERT_TRUE(Doc().OnOpenDocument(Write("two.dxf", kTwoStrokes).c_str()));
  ASSERT_TRUE(Doc().OnSaveDocument((dir_ / "small.qmk").c_str()));
  EXPECT_TRUE(shown.empty());
  for (int i = 0; i < CLongWork::kLargeToWrite; ++i) {
    Gk_Pt points[2] = {{0, static_cast<double>(i), 0}, {5, static_cast<double>(i), 0}};
    Dw_Lines* lines = nullptr;
    api_dw_make_lines(lines, points, 2);
    Op().drawing()->add_object(lines);
  }
  ASSERT_TRUE(Doc().OnSaveDocument((dir_ / "large.qmk").c_str()));
  EXPECT_THAT(shown, ::testing::ElementsAre(GetLangString(work_text::kWriting)));
  EXPECT_FALSE(frame.Progress().visible);
  frame.observer = nullptr;
}

TEST_F(SaveDocumentTest, SaveAsThenOpenGivesTheSameDrawingAndWorkArray) {
  ASSERT_TRUE(Doc().OnOpenDocument(Write("plate.dxf", kTwoStrokes).c_str()));
  const auto before = Vertices(Op());
  ASSERT_EQ(before.size(), 2u);
  state_.m_workArray.rows = 2;
  state_.m_workArray.cols = 3;
  state_.m_workArray.colGap = 4.5f;

  platform::ScriptedUi ui;
  Choose(ui, dir_, "plate.qmk");
  Actions().Execute(57604);
  ASSERT_TRUE(fs::exists(dir_ / "plate.qmk"));
  EXPECT_EQ(Doc().GetTitle(), "plate.qmk");
  EXPECT_EQ(Doc().GetPathName(), (dir_ / "plate.qmk").string());

  ASSERT_TRUE(Doc().OnNewDocument());
  state_.m_workArray = ArrayValues{};
  platform::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(Doc().OnOpenDocument((dir_ / "plate.qmk").c_str()));
  EXPECT_TRUE(boxes.Texts().empty());
  const auto after = Vertices(Op());
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    ASSERT_EQ(after[i].size(), before[i].size());
    for (std::size_t k = 0; k < after[i].size(); ++k) {
      EXPECT_NEAR(after[i][k].first, before[i][k].first, 1e-9);
      EXPECT_NEAR(after[i][k].second, before[i][k].second, 1e-9);
    }
  }
  EXPECT_EQ(state_.m_workArray.rows, 2);
  EXPECT_EQ(state_.m_workArray.cols, 3);
  EXPECT_FLOAT_EQ(state_.m_workArray.colGap, 4.5f);
}

TEST_F(SaveDocumentTest, SaveWritesOverAJobFileButAsksForADrawingOfAnotherFormat) {
  const std::string dxf = Write("part.dxf", kTwoStrokes);
  ASSERT_TRUE(Doc().OnOpenDocument(dxf.c_str()));
  platform::ScriptedUi ui;
  ui.FileDialog([this](platform::FileDialogDriver& d) {
    // Offered in the drawing's folder under its name, whatever the program's
    // working folder is.
    EXPECT_EQ(d.ShownFolder(), dir_);
    EXPECT_EQ(d.ShownFileName(), "part");
    d.SelectFile("part.qmk");
    EXPECT_TRUE(d.Accept());
  });
  Actions().Execute(57603);
  EXPECT_EQ(ui.Log(), std::vector<std::string>{"file dialog"});
  EXPECT_EQ(shell_test::ReadFile(dxf), kTwoStrokes) << "the drawing's own file stays";
  ASSERT_TRUE(fs::exists(dir_ / "part.qmk"));

  // Now the drawing is the job file's: Save writes it again, asking nothing.
  fs::remove(dir_ / "part.qmk");
  platform::ScriptedUi quiet;
  Actions().Execute(57603);
  EXPECT_TRUE(quiet.Log().empty());
  EXPECT_TRUE(fs::exists(dir_ / "part.qmk"));
}

TEST_F(SaveDocumentTest, AFailedSaveSaysSoInTheLanguageInUseAndAnswersFalse) {
  CopyShippedLanguages();
  ASSERT_TRUE(Doc().OnOpenDocument(Write("a.dxf", kTwoStrokes).c_str()));
  const std::pair<int, const char*> told[] = {{2052, "无法写入文件“a.qmk”。"},
                                              {1033, "The file \"a.qmk\" cannot be written."}};
  for (const auto& [language, text] : told) {
    SelectLanguage(language);
    platform::ScriptedMessageBoxes boxes;
    EXPECT_FALSE(Doc().OnSaveDocument((dir_ / "no such folder" / "a.qmk").c_str()));
    EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre(text));
  }
  EXPECT_EQ(Doc().GetPathName(), (dir_ / "a.dxf").string());
}

TEST_F(SaveDocumentTest, WhatTheJobFileCannotCarryIsReportedAfterTheSave) {
  CopyShippedLanguages();
  ASSERT_TRUE(Doc().OnOpenDocument(Write("b.dxf", kTwoStrokes).c_str()));
  // The shell's test view rebuilds no used layers: a curve on a layer
  // outside the table stands for anything no layer in use takes.
  auto* stray = new Dw_Lines();
  const Gk_Pt ends[2] = {Gk_Pt(), Gk_Pt(1, 0, 0)};
  stray->init(2, ends);
  Doc().m_fileModule.SetColor_one(40, stray);
  Op().drawing()->add_object(stray);
  // In the language in use, whichever was in use before.
  const std::pair<int, const char*> told[] = {
      {2052, "有 1 个对象没有保存：\n不在使用中的图层上，或所在图层的加工方式不加工它们：1 个"},
      {1033,
       "Objects not saved: 1.\nOn no layer in use, or on a layer whose work mode does not take "
       "them: 1"}};
  for (const auto& [language, text] : told) {
    SelectLanguage(language);
    platform::ScriptedMessageBoxes boxes;
    EXPECT_TRUE(Doc().OnSaveDocument((dir_ / "b.qmk").c_str()));
    EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre(text));
  }
  ASSERT_FALSE(view_->calls.empty());
  EXPECT_EQ(view_->calls.back(), "used layers") << "the table is rebuilt before writing";
}

// A metafile picture too large to draw at its layer's scan step is told as
// that, and as nothing else; beside an object no layer in use takes, each
// is told with its own reason.
TEST_F(SaveDocumentTest, EachObjectASaveLeavesOutIsToldWithItsOwnReason) {
  CopyShippedLanguages();
  SelectLanguage(1033);
  ASSERT_TRUE(Doc().OnOpenDocument(Write("b.dxf", kTwoStrokes).c_str()));
  CFileModule& module = Doc().m_fileModule;
  // 100 mm at a tenth of a micrometre: a million pixels a side.
  module.m_vBmpLayInfo[5].STEP = 0.0001;
  module.m_vUsedLay.emplace_back(5, kLayerModeBitmap, true);
  auto* picture = new Dw_Image();
  const fs::path bars =
      fs::path(QUELMARK_RESOURCES).parent_path() / "cnc" / "tests" / "data" / "pictures" / "bars.wmf";
  ASSERT_TRUE(picture->LoadPictureFile(bars.c_str()));
  picture->width(100.0);
  picture->height(50.0);
  picture->build_draw();
  module.SetColor_one(5, picture);
  Op().drawing()->add_object(picture);
  const std::string metafile =
      "Pictures from a metafile, too large or too much work to draw at their layer's scan step (STEP): 1";
  {
    platform::ScriptedMessageBoxes boxes;
    EXPECT_TRUE(Doc().OnSaveDocument((dir_ / "picture.qmk").c_str()));
    EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre("Objects not saved: 1.\n" + metafile));
  }
  auto* stray = new Dw_Lines();
  const Gk_Pt ends[2] = {Gk_Pt(), Gk_Pt(1, 0, 0)};
  stray->init(2, ends);
  module.SetColor_one(40, stray);
  Op().drawing()->add_object(stray);
  platform::ScriptedMessageBoxes boxes;
  EXPECT_TRUE(Doc().OnSaveDocument((dir_ / "picture.qmk").c_str()));
  EXPECT_THAT(boxes.Texts(),
              ::testing::ElementsAre("Objects not saved: 2.\n" + metafile +
                                     "\nOn no layer in use, or on a layer whose work mode does "
                                     "not take them: 1"));
  EXPECT_TRUE(Doc().IsModified()) << "a file without part of the drawing does not save it";
}

TEST_F(SaveDocumentTest, TheCuttingOrderGoesAlongOnlyWhereItCanBeUsed) {
  struct Case {
    const char* what;
    bool valid;
    int dual_head;
    int continuous;
    bool restored;
  };
  const Case cases[] = {
      {"valid order, single head", true, 0, 0, true},
      {"no valid order", false, 0, 0, false},
      {"two heads", true, 1, 0, false},
      {"continuous cutting", true, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ScriptedMessageBoxes boxes({IDOK, IDOK, IDOK});
    ASSERT_TRUE(Doc().OnOpenDocument(Write("o.dxf", kTwoStrokes).c_str()));
    // The second stroke is cut first.
    std::vector<Dw_Object*> strokes = EntityList();
    ASSERT_EQ(strokes.size(), 2u);
    strokes[0]->user_data()[12] = 1;
    strokes[1]->user_data()[12] = 0;
    state_.m_bOrderValid = c.valid;
    state_.m_sysParam.dualHead = static_cast<std::uint8_t>(c.dual_head);
    state_.m_iLianXu = c.continuous;
    const std::string job = (dir_ / "o.qmk").string();
    ASSERT_TRUE(Doc().OnSaveDocument(job.c_str()));

    ASSERT_TRUE(Doc().OnOpenDocument(job.c_str()));
    ASSERT_EQ(Entities(), 2);
    EXPECT_EQ(state_.m_bOrderValid, c.restored);
    if (c.restored) {
      // The stroke from (0, 20) first, the one along the x axis second.
      ASSERT_EQ(state_.m_orderedEntities.size(), 2u);
      const auto first_y = [](Dw_Drawable* e) {
        return static_cast<Dw_Geom*>(e)->segment_set()[0].y();
      };
      EXPECT_NE(first_y(state_.m_orderedEntities[0]), 0.0);
      EXPECT_EQ(first_y(state_.m_orderedEntities[1]), 0.0);
    } else {
      EXPECT_TRUE(state_.m_orderedEntities.empty());
    }
  }
}

TEST_F(SaveDocumentTest, ExportsReadBackAndNeedADrawing) {
  EXPECT_FALSE(Actions().Update(32787).enabled);
  const std::string source = Write("src.dxf", kTwoStrokes);
  for (const char* name : {"out.plt", "out.dxf"}) {
    SCOPED_TRACE(name);
    platform::ScriptedMessageBoxes boxes({IDOK});
    ASSERT_TRUE(Doc().OnOpenDocument(source.c_str()));
    EXPECT_TRUE(Actions().Update(32787).enabled);
    const Gk_Rect drawn = Extents();
    platform::ScriptedUi ui;
    std::string title;
    Choose(ui, dir_, name, &title);
    Actions().Execute(32787);
    EXPECT_EQ(title, "保存数据");
    ASSERT_TRUE(fs::exists(dir_ / name));
    EXPECT_EQ(Entities(), 2) << "the drawing stays as it was";

    // The export, imported into an empty drawing, covers the same ground.
    ASSERT_TRUE(Doc().OnNewDocument());
    Doc().ImportFile((dir_ / name).string());
    EXPECT_EQ(Entities(), 2);
    EXPECT_NEAR(Extents().width(), drawn.width(), 0.03);
    EXPECT_NEAR(Extents().heigh(), drawn.heigh(), 0.03);
    Doc().SetModifiedFlag(FALSE);  // the check's import is not to be saved
  }
  // Cancel writes nothing.
  platform::ScriptedUi ui;
  ui.FileDialog([](platform::FileDialogDriver& d) { d.Cancel(); });
  fs::remove(dir_ / "out.dxf");
  Actions().Execute(32787);
  EXPECT_FALSE(fs::exists(dir_ / "out.dxf"));
}

// What an export's format cannot carry is left out of the file, and the
// person is told so: the plotter file takes no group, the DXF file does.
TEST_F(SaveDocumentTest, AnExportThatLeavesObjectsOutSaysSo) {
  const std::string source = Write("src.dxf", kTwoStrokes);
  CopyShippedLanguages();
  SelectLanguage(1033);
  struct Case {
    const char* name;
    bool warned;
  };
  for (const Case& c : {Case{"grouped.plt", true}, Case{"grouped.dxf", false}}) {
    SCOPED_TRACE(c.name);
    {
      platform::ScriptedMessageBoxes opening({IDOK});
      ASSERT_TRUE(Doc().OnOpenDocument(source.c_str()));
    }
    Op().drawing()->add_object(new Dw_Group());
    platform::ScriptedMessageBoxes boxes({IDOK});
    platform::ScriptedUi ui;
    Choose(ui, dir_, c.name);
    Actions().Execute(32787);
    ASSERT_TRUE(fs::exists(dir_ / c.name)) << "the file is written all the same";
    if (c.warned) {
      EXPECT_THAT(boxes.Texts(),
                  ::testing::ElementsAre(std::string(c.name) +
                                         " was written without 1 of the drawing's objects (texts, "
                                         "groups, references): the file type holds only curves "
                                         "and points."));
    } else {
      EXPECT_TRUE(boxes.Texts().empty());
    }
    Doc().SetModifiedFlag(FALSE);
  }
}

// Nothing writes the drawing as a picture: a name ending in ".bmp" is
// refused in the language in use, and nothing says a file was exported.
TEST_F(SaveDocumentTest, AnExportToABmpPictureIsRefusedAndWritesNothing) {
  CopyShippedLanguages();
  SelectLanguage(1033);
  {
    platform::ScriptedMessageBoxes opening({IDOK});
    ASSERT_TRUE(Doc().OnOpenDocument(Write("src.dxf", kTwoStrokes).c_str()));
  }
  platform::Frame& frame = *app_->MainFrame()->GetFrame();
  platform::ScriptedMessageBoxes boxes({IDOK});
  platform::ScriptedUi ui;
  Choose(ui, dir_, "drawing.bmp");
  Actions().Execute(32787);
  EXPECT_FALSE(fs::exists(dir_ / "drawing.bmp"));
  EXPECT_THAT(boxes.Texts(),
              ::testing::ElementsAre(
                  "The drawing cannot be exported as a bitmap picture: choose PLT or DXF."));
  const platform::StatusPane* status = frame.FindPane(0);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text.find("drawing.bmp"), std::string::npos) << status->text;
  EXPECT_EQ(Entities(), 2) << "the drawing stays as it was";
}

// The plotter file takes no picture: the export is refused in the language
// in use, whichever was in use before, and writes nothing.
TEST_F(SaveDocumentTest, APlotterExportOfAPictureIsRefusedInTheLanguageInUse) {
  CopyShippedLanguages();
  {
    platform::ScriptedMessageBoxes opening({IDOK});
    ASSERT_TRUE(Doc().OnOpenDocument(Write("src.dxf", kTwoStrokes).c_str()));
  }
  Op().drawing()->add_object(new Dw_Image());
  const std::pair<int, const char*> told[] = {{2052, "有位图或者填充数据!"},
                                              {1033, "The drawing holds bitmap or fill data!"}};
  for (const auto& [language, text] : told) {
    SelectLanguage(language);
    platform::ScriptedMessageBoxes boxes({IDOK});
    platform::ScriptedUi ui;
    Choose(ui, dir_, "picture.plt");
    Actions().Execute(32787);
    EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre(text));
    EXPECT_FALSE(fs::exists(dir_ / "picture.plt"));
  }
}

}  // namespace
