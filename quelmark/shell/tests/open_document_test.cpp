// Opening a drawing through the framework's open and the menu's command on a
// bare view: the reader chosen by the extension, the question before a
// drawing is closed, and Cancel keeping everything as it was.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "cadcore/curves/lines.h"
#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "platform/base/scoped_value.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/frame/frame.h"
#include "platform/window/window_backend.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"
#include "bare_view.h"
#include "shell_test_support.h"

namespace {

constexpr char kSquareDxf[] =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n"
    "0\nLINE\n8\n0\n10\n10\n20\n0\n11\n10\n21\n10\n"
    "0\nENDSEC\n0\nEOF\n";

class OpenDocumentTest : public shell_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    config_home_ =
        std::make_unique<shell_test::ScopedEnv>("XDG_CONFIG_HOME", (dir_ / "home").c_str());
    app_ = std::make_unique<CQuelmarkApp>(state_);
    app_->m_viewFactory = [this](CQuelmarkDoc&, CAppState& state) {
      auto v = std::make_unique<shell_test::BareView>(state);
      view_ = v.get();
      return v;
    };
    ASSERT_TRUE(app_->InitInstance({}, "quelmark-open-" + std::to_string(getpid())));
    view_->calls.clear();
  }
  void TearDown() override {
    app_.reset();
    platform::ClearMessageQueue();
    config_home_.reset();
    ProgramFolderTest::TearDown();
  }
  Dw_Operation& Op() { return view_->m_operation; }
  int Entities() { return Op().drawing()->object_list().count(); }
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return (dir_ / name).string();
  }
  void AddLine() {
    auto* l = new Dw_Lines(2);
    Op().drawing()->add_object(l);
  }
  CQuelmarkDoc& Doc() { return *app_->Document(); }

  platform::ScopedValue<int> user_count_{m_iUserCount, 13};
  std::unique_ptr<shell_test::ScopedEnv> config_home_;
  CAppState state_;
  std::unique_ptr<CQuelmarkApp> app_;
  shell_test::BareView* view_ = nullptr;
};

TEST_F(OpenDocumentTest, OpensADxfInCapitalsIntoAnEmptyDrawingWithItsName) {
  const std::string path = WriteFile("Part.DXF", kSquareDxf);
  platform::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(Doc().OnOpenDocument(path.c_str()));
  EXPECT_TRUE(boxes.Texts().empty());  // nothing to close: no question
  EXPECT_EQ(Entities(), 2);
  EXPECT_EQ(Doc().GetTitle(), "Part.DXF");
  EXPECT_EQ(state_.m_lastFilePath, path);
  EXPECT_THAT(view_->calls, ::testing::Contains("used layers"));
}

// The framework's open (command line, drop, recent file, a later start)
// centres a drawing on the table when the import option asks, but a job
// file stays where it was saved, as the menu's open leaves it.
TEST_F(OpenDocumentTest, TheFrameworksOpenCentresDrawingsButNotJobFiles) {
  platform::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(Doc().OnOpenDocument(WriteFile("square.dxf", kSquareDxf).c_str()));
  ASSERT_EQ(Doc().m_fileModule.SaveQmk((dir_ / "square.qmk").string(), false), 1);
  ASSERT_EQ(Doc().m_fileModule.SaveQmk((dir_ / "SQUARE.QMK").string(), false), 1);
  struct Case {
    const char* file;
    bool centred;
  };
  const Case cases[] = {{"square.dxf", true}, {"square.qmk", false}, {"SQUARE.QMK", false}};
  for (const int centre : {1, 0}) {
    state_.m_iCenter = centre;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.file) + " with CENTER " + std::to_string(centre));
      view_->calls.clear();
      ASSERT_TRUE(app_->OpenDocumentFile((dir_ / c.file).string()));
      EXPECT_EQ(Entities(), 2);
      EXPECT_EQ(::testing::Matches(::testing::Contains("centre recorded"))(view_->calls),
                c.centred && centre != 0);
    }
  }
  EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(OpenDocumentTest, CancelKeepsTheDrawingItsTitleAndPath) {
  AddLine();
  Doc().SetModifiedFlag(TRUE);
  Doc().SetTitle("kept.dxf");
  state_.m_lastFilePath = "/somewhere/kept.dxf";
  const std::string path = WriteFile("other.dxf", kSquareDxf);
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  ui.Dialog([](platform::DialogDriver& d) { d.Click(IDCANCEL); });
  EXPECT_FALSE(Doc().OnOpenDocument(path.c_str()));
  EXPECT_THAT(ui.Log(), ::testing::ElementsAre("dialog 34910")) << "Save / Don't Save / Cancel";
  EXPECT_EQ(Entities(), 1);
  EXPECT_EQ(Doc().GetTitle(), "kept.dxf");
  EXPECT_EQ(state_.m_lastFilePath, "/somewhere/kept.dxf");

  // Don't Save: now the old drawing goes and the file's comes.
  ui.Dialog([](platform::DialogDriver& d) { d.Click(IDNO); });
  EXPECT_TRUE(Doc().OnOpenDocument(path.c_str()));
  EXPECT_EQ(Entities(), 2);
  EXPECT_EQ(Doc().GetTitle(), "other.dxf");
  EXPECT_TRUE(boxes.Texts().empty());
}

// The menu's open answered Cancel at the question: the drawing stays, and so
// does the path that names its next job, though the dialog chose another.
TEST_F(OpenDocumentTest, MenuOpenCancelledAtTheQuestionKeepsTheJobName) {
  AddLine();
  Doc().SetModifiedFlag(TRUE);
  state_.m_lastFilePath = "/somewhere/kept.qmk";
  WriteFile("other.dxf", kSquareDxf);
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  ui.FileDialog([this](platform::FileDialogDriver& d) {
    d.ChangeFolder(dir_);
    d.SelectFile("other.dxf");
    EXPECT_TRUE(d.Accept());
  });
  ui.Dialog([](platform::DialogDriver& d) { d.Click(IDCANCEL); });
  app_->MainFrame()->GetFrame()->Actions().Execute(32785);
  EXPECT_THAT(ui.Log(), ::testing::Contains("dialog 34910")) << "Save / Don't Save / Cancel";
  EXPECT_EQ(Entities(), 1);
  EXPECT_EQ(state_.m_lastFilePath, "/somewhere/kept.qmk");
}

TEST_F(OpenDocumentTest, RefusedWhileSimulatingAndAnUnknownTypeReadsNothing) {
  AddLine();
  view_->simulating = true;
  platform::ScriptedMessageBoxes boxes;
  EXPECT_FALSE(Doc().OnOpenDocument(WriteFile("a.dxf", kSquareDxf).c_str()));
  EXPECT_EQ(Entities(), 1);
  view_->simulating = false;
  boxes.Clear();
  // A type no reader takes is told before the drawing goes, and the
  // drawing stays.
  EXPECT_FALSE(Doc().OnOpenDocument(WriteFile("a.txt", kSquareDxf).c_str()));
  EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre(FormatText(GetLangString(35486), {"a.txt"})));
  EXPECT_EQ(Entities(), 1);
}

TEST_F(OpenDocumentTest, AJobFileBringsItsDrawingAndItsWorkArray) {
  // A job file written from a drawing of two lines with a 2 × 3 array.
  platform::ScriptedMessageBoxes boxes({IDOK, IDOK});
  ASSERT_TRUE(Doc().OnOpenDocument(WriteFile("src.dxf", kSquareDxf).c_str()));
  CFileModule& module = Doc().m_fileModule;
  module.m_iFileHead = FileHead{2, 3, 1.5, 2.5, 0.25, 0.75};
  const std::string job = (dir_ / "job.Qmk").string();
  ASSERT_EQ(module.SaveQmk(job, false), 1);
  module.m_iFileHead = FileHead{};

  ASSERT_TRUE(Doc().OnOpenDocument(job.c_str()));
  EXPECT_EQ(Entities(), 2);
  EXPECT_EQ(Doc().GetTitle(), "job.Qmk");
  const ArrayValues& a = state_.m_workArray;
  EXPECT_EQ(a.rows, 2);
  EXPECT_EQ(a.cols, 3);
  EXPECT_FLOAT_EQ(a.rowGap, 1.5f);
  EXPECT_FLOAT_EQ(a.colShift, 0.75f);
  ASSERT_NE(Op().cur_draw_render(), nullptr);
  EXPECT_EQ(Op().cur_draw_render()->array_cols, 3);
  EXPECT_DOUBLE_EQ(Op().cur_draw_render()->array_row_shift, 0.25);
}

TEST_F(OpenDocumentTest, MenuOpenReadsTheChosenFileAndCancelEndsTheCommand) {
  const std::string path = WriteFile("menu.dxf", kSquareDxf);
  platform::ScriptedUi ui;
  platform::ScriptedMessageBoxes boxes;
  ui.FileDialog([](platform::FileDialogDriver& d) { d.Cancel(); });
  app_->MainFrame()->GetFrame()->Actions().Execute(32785);
  EXPECT_EQ(Entities(), 0);
  ui.FileDialog([this](platform::FileDialogDriver& d) {
    d.ChangeFolder(dir_);
    d.SelectFile("menu.dxf");
    EXPECT_TRUE(d.Accept());
  });
  app_->MainFrame()->GetFrame()->Actions().Execute(32785);
  EXPECT_EQ(Entities(), 2);
  EXPECT_EQ(Doc().GetTitle(), "menu.dxf");
  EXPECT_EQ(state_.m_lastFilePath, path);
  EXPECT_TRUE(Op().selection().is_empty());
}

// A drawing handed over by another program is named as it came, as an open
// names its file, and has no file here: Save asks where it goes instead of
// writing it over the job file open before. One that brings nothing leaves
// an untitled drawing.
TEST_F(OpenDocumentTest, AHandedOverDrawingIsNamedAndNeverSavedOverTheFileOpenBefore) {
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  ASSERT_TRUE(Doc().OnOpenDocument(WriteFile("kept.dxf", kSquareDxf).c_str()));
  const std::string kept = (dir_ / "kept.qmk").string();
  ASSERT_EQ(Doc().m_fileModule.SaveQmk(kept, false), 1);
  ASSERT_TRUE(Doc().OnOpenDocument(kept.c_str()));
  ASSERT_EQ(Doc().GetPathName(), kept);
  const auto kept_size = std::filesystem::file_size(kept);

  CMainFrame& frame = *app_->MainFrame();
  const std::string circle =
      "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\n0\n10\n5\n20\n5\n40\n3\n0\nENDSEC\n0\nEOF\n";
  frame.m_hostDrawing = circle;
  frame.m_hostDrawingName = "dxf-7-1f-0.dxf";
  EXPECT_EQ(SendMessage(frame.GetSafeHwnd(), kHostDxfMessage, 0, 0), 1);
  EXPECT_EQ(Entities(), 1);
  EXPECT_EQ(Doc().GetTitle(), "dxf-7-1f-0.dxf");
  EXPECT_EQ(Doc().GetPathName(), "");
  bool asked = false;
  ui.FileDialog([&asked](platform::FileDialogDriver& d) {
    asked = true;
    d.Cancel();
  });
  EXPECT_FALSE(Doc().DoFileSave());
  EXPECT_TRUE(asked) << "Save asks where the drawing goes";
  EXPECT_EQ(std::filesystem::file_size(kept), kept_size);

  frame.m_hostDrawing = "0\nEOF\n";
  frame.m_hostDrawingName = "ai-7-20-1.ai";
  SendMessage(frame.GetSafeHwnd(), kHostAiMessage, 0, 0);
  EXPECT_EQ(Entities(), 0);
  EXPECT_NE(Doc().GetTitle(), "ai-7-20-1.ai");
  EXPECT_NE(Doc().GetTitle(), "dxf-7-1f-0.dxf");
}

// Three lower-case letters in a row: English words, where only Chinese
// ones belong (names such as "DST" or "BMP" are written in capitals).
bool HasEnglishWord(const std::string& text) {
  int run = 0;
  for (const char c : text) {
    run = c >= 'a' && c <= 'z' ? run + 1 : 0;
    if (run == 3) return true;
  }
  return false;
}

// What broke in a damaged drawing of any kind, or why it could not be read,
// is told in the language in use when the person is told, whichever
// language was in use before.
TEST_F(OpenDocumentTest, ADamagedDrawingIsToldInTheLanguageInUse) {
  CopyShippedLanguages();
  const std::string ai_head = "%!PS-Adobe-3.0\r\n%%Creator: test\r\n%%EndSetup\r\n";
  // A job file of the first layout: its header, then 1000 layer records of
  // 264 bytes announced and none there.
  std::string records(20, '\0');
  records.replace(0, 4, "Q1.0");
  records += std::string("ST\0\x08\x01\0\0\xE8\x03\0\0", 11);
  // Blocks that place each other 65 deep, one more than a drawing may nest.
  std::string nested = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB0\n0\nLINE\n11\n1\n0\nENDBLK\n";
  for (int i = 1; i < 65; ++i)
    nested += "0\nBLOCK\n2\nB" + std::to_string(i) + "\n0\nINSERT\n2\nB" + std::to_string(i - 1) +
              "\n0\nENDBLK\n";
  nested += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB64\n0\nENDSEC\n0\nEOF\n";
  enum How { kOpen, kImport, kFolder };
  struct Case {
    const char* file;
    std::string bytes;
    How how;
    const char* chinese;
    const char* english;
  };
  const Case cases[] = {
      {"stray.dxf", "0\nLINE\n10\n1\n0\nEOF\n", kOpen, "文件数据错误\n段外的记录",
       "File data error\na record outside a section"},
      {"knots.dxf",
       "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n71\n3\n72\n1000000000\n73\n4\n0\nENDSEC\n0\nEOF\n",
       kOpen, "文件数据错误\n数量 1000000000 超出了文件所能容纳的范围",
       "File data error\na count of 1000000000 that the file cannot hold"},
      {"records.qmk", records, kOpen, "文件数据错误\n文件剩余的数据放不下 1000 个图层记录",
       "File data error\n1000 layer records do not fit in the rest of the file"},
      {"header.qmk", "Q9.0", kOpen, "文件数据错误\n文件头不完整",
       "File data error\nthe file ends inside its header"},
      {"path.ai", ai_head + "0 0 m\r\n10 0 L\r\ngarbage here\r\nnot the end\r\nS\r\n", kOpen,
       "发现错误数据！", "find error data!"},
      {"raster.ai",
       ai_head + "%AI5_BeginRaster\r\n[ 1 0 0 1 0 0 ] 0 0 1 1 1 1 8 1 0\r\n%%BeginData: 9\r\n"
                 "XI\r\n%00\r\n%%EndData\r\n0 0 m\r\n10 0 L\r\nS\r\n",
       kOpen, "文件中有一幅位图无法读取，已略过：\n位图的参数行少于 17 项",
       "A picture in the file could not be read and was left out:\nthe picture's parameter line "
       "has fewer than 17 fields"},
      {"container.ai", "%PDF-1.4\nno content\n", kOpen, "AI文件错误！", "AI file error"},
      {"short.dst", std::string(100, '\0'), kOpen,
       "文件数据错误\nDST文件不足 512 字节，文件头不完整",
       "File data error\nthe DST file is shorter than its 512-byte header"},
      {"cut.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n", kOpen,
       "文件数据错误\n文件不完整：在结束标记之前就已结束，只读入了此前的内容",
       "File data error\nthe file was cut short: it ends before its end mark, and only what came "
       "before was read"},
      {"NESTED.DXF", nested, kOpen,
       "无法打开文件“NESTED.DXF”：其中块引用的嵌套超过 64 层。图形中未添加任何内容。",
       "The file \"NESTED.DXF\" cannot be opened: its block references are nested more than 64 "
       "deep. Nothing was added to the drawing."},
      {"PLAN.DXF", "", kFolder, "无法读取文件“PLAN.DXF”。", "The file \"PLAN.DXF\" cannot be read."},
      {"PLAN.PLT", "", kFolder, "无法读取文件“PLAN.PLT”。",
       "The file \"PLAN.PLT\" cannot be read."},
      {"PLAN.CUT", "", kFolder, "无法读取文件“PLAN.CUT”。",
       "The file \"PLAN.CUT\" cannot be read."},
      {"photo.bmp", "GIF89a", kImport, "不是BMP文件！", "no bmp file!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = (dir_ / c.file).string();
    if (c.how == kFolder)
      std::filesystem::create_directories(path);
    else
      WriteFile(c.file, c.bytes);
    for (const int language : {2052, 1033}) {
      SelectLanguage(language);
      platform::ScriptedMessageBoxes boxes;
      if (c.how == kImport)
        Doc().ImportFile(path);
      else
        Doc().OnOpenDocument(path.c_str());
      const char* told = language == 2052 ? c.chinese : c.english;
      EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre(told));
      if (language == 2052 && !boxes.Texts().empty()) {
        EXPECT_FALSE(HasEnglishWord(boxes.Texts()[0])) << boxes.Texts()[0];
      }
    }
  }
}

// A DXF file cut short (a copy or a download that stopped) brings what it
// held up to its last whole record, opened or imported, and the person
// hears that the file is damaged rather than a plain "Ready".
TEST_F(OpenDocumentTest, ADxfCutShortBringsWhatItHeldAndIsToldDamaged) {
  CopyShippedLanguages();
  SelectLanguage(1033);
  const std::string square = kSquareDxf;
  const std::string path = WriteFile("cut.dxf", square.substr(0, square.find("10\n21\n10")));
  const std::string damaged =
      "File data error\nthe file was cut short: it ends before its end mark, and only what came "
      "before was read";
  {
    platform::ScriptedMessageBoxes boxes;
    ASSERT_TRUE(Doc().OnOpenDocument(path.c_str()));
    EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre(damaged));
  }
  EXPECT_EQ(Entities(), 1) << "the line read whole, not the one the file ends in";
  EXPECT_EQ(Doc().GetTitle(), "cut.dxf");
  AddLine();
  Op().clear_selectlist(false);
  platform::ScriptedMessageBoxes boxes;
  Doc().ImportFile(path);
  EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre(damaged));
  EXPECT_EQ(Entities(), 3);
  EXPECT_EQ(Op().selection().count(), 1) << "what the file brought";
}

// A file that brings nothing still empties the drawing: the name of the
// drawing before must go with it, or Save writes the empty drawing over
// that file without a question.
TEST_F(OpenDocumentTest, AFileThatBringsNothingLeavesAnUntitledDrawing) {
  struct Case {
    const char* name;
    std::string bytes;
    bool menu;  // the menu's command instead of the framework's open
  };
  const Case cases[] = {
      {"empty.dxf", "", false},
      {"junk.dxf", std::string("\x01\x02\xff garbage\n\x00\x7f", 14), false},
      {"empty.plt", "", true},
      {"junk.qmk", "not a job file", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScriptedMessageBoxes boxes({IDOK, IDOK, IDOK});
    platform::ScriptedUi ui;
    ASSERT_TRUE(Doc().OnOpenDocument(WriteFile("kept.dxf", kSquareDxf).c_str()));
    const std::string kept = (dir_ / "kept.qmk").string();
    ASSERT_EQ(Doc().m_fileModule.SaveQmk(kept, false), 1);
    ASSERT_TRUE(Doc().OnOpenDocument(kept.c_str()));
    ASSERT_EQ(Doc().GetPathName(), kept);
    const auto kept_size = std::filesystem::file_size(kept);

    const std::string path = WriteFile(c.name, c.bytes);
    if (c.menu) {
      ui.FileDialog([this, &c](platform::FileDialogDriver& d) {
        d.ChangeFolder(dir_);
        d.SelectFile(c.name);
        EXPECT_TRUE(d.Accept());
      });
      app_->MainFrame()->GetFrame()->Actions().Execute(32785);
    } else {
      Doc().OnOpenDocument(path.c_str());
    }
    EXPECT_EQ(Entities(), 0);
    EXPECT_EQ(Doc().GetPathName(), "");
    EXPECT_NE(Doc().GetTitle(), "kept.qmk");
    EXPECT_NE(Doc().GetTitle(), c.name);

    // Save asks where the drawing goes (cancelled here) instead of
    // writing over the job file that was open before.
    bool asked = false;
    ui.FileDialog([&asked](platform::FileDialogDriver& d) {
      asked = true;
      d.Cancel();
    });
    EXPECT_FALSE(Doc().DoFileSave());
    EXPECT_TRUE(asked);
    EXPECT_EQ(std::filesystem::file_size(kept), kept_size);
  }
}

// An open that reads nothing of its file (a DXF of texts only while texts
// are not read) says so in the status bar as the import does, through
// either open; a sound job file that holds nothing is that file's drawing,
// named after it, and Save writes over it.
TEST_F(OpenDocumentTest, AnOpenThatReadsNothingSaysSoAndAnEmptyJobFileIsNamed) {
  CopyShippedLanguages();
  SelectLanguage(1033);
  state_.m_bRDxfFont = false;
  const std::string texts =
      "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n5\n1\nAB\n"
      "0\nENDSEC\n0\nEOF\n";
  WriteFile("texts.dxf", texts);
  ASSERT_TRUE(Doc().OnSaveDocument((dir_ / "empty.qmk").string().c_str()));
  platform::Frame& frame = *app_->MainFrame()->GetFrame();
  struct Case {
    const char* name;
    bool menu;  // the menu's command instead of the framework's open
    const char* title;
    bool nothing_read;
  };
  const Case cases[] = {
      {"texts.dxf", false, "Untitled", true},
      {"texts.dxf", true, "Untitled", true},
      {"empty.qmk", false, "empty.qmk", false},
      {"empty.qmk", true, "empty.qmk", false},
  };
  const std::string nothing = "Nothing imported: texts.dxf holds nothing the import reads.";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.menu ? " from the menu" : ""));
    ASSERT_TRUE(Doc().OnNewDocument());
    frame.SetPaneText(0, "before");
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedUi ui;
    if (c.menu) {
      ui.FileDialog([this, &c](platform::FileDialogDriver& d) {
        d.ChangeFolder(dir_);
        d.SelectFile(c.name);
        EXPECT_TRUE(d.Accept());
      });
      app_->MainFrame()->GetFrame()->Actions().Execute(32785);
    } else {
      Doc().OnOpenDocument((dir_ / c.name).string().c_str());
    }
    EXPECT_EQ(Entities(), 0);
    EXPECT_EQ(Doc().GetTitle(), c.title);
    ASSERT_NE(frame.FindPane(0), nullptr);
    EXPECT_EQ(frame.FindPane(0)->text == nothing, c.nothing_read) << frame.FindPane(0)->text;
    EXPECT_TRUE(boxes.Texts().empty());
  }
  // The empty job file is saved over as it is, without a name asked for.
  platform::ScriptedUi ui;
  EXPECT_TRUE(Doc().DoFileSave());
  EXPECT_TRUE(ui.Log().empty());
  EXPECT_EQ(Doc().GetPathName(), (dir_ / "empty.qmk").string());
}

}  // namespace
