// The program, put together as main() does, on Qt's offscreen platform:
// job files saved by it and then damaged, opened again as a person opens
// them. A damaged block group costs the block groups and is told of, while
// the cutting curves open with their leads; a layer section that counts
// more than it holds opens whole and says so; two records of a layer that
// disagree on what it holds refuse the file and say so; array counts that
// make too many copies name the count that does; Save after an open that
// left part of a file out asks before it writes over that file, and after
// one that only corrected a count asks in words that say so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "cadcore/curves/lines.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawing.h"
#include "geomkit/lists/point_list.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/frame.h"
#include "platform/window/window_backend.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"
#include "shell/state/app_state.h"
#include "test_support/file_bytes.h"
#include "view/view/quelmark_view.h"

// A namespace of its own: the test programs are built in unity batches.
namespace damaged_job_files {

namespace fs = std::filesystem;

// Language texts of what the open says.
constexpr int kBlocksDroppedText = 35490;
constexpr int kNegativeCountText = 35492;
constexpr int kArrayDroppedText = 35480;
constexpr int kArrayRowsText = 35495;
constexpr int kFileDataErrorText = 32933;
constexpr int kRecordsDisagreeText = 35497;
constexpr int kCountTooHighText = 35499;
constexpr int kSectionCountText = 35488;
constexpr int kBlocksLeftOutText = 35603;
// The question before Save writes over a file opened in part, and over one
// opened whole with a count corrected.
constexpr int kSaveOverPartText = 35590;
constexpr int kSaveOverCountsText = 35660;

// Bytes of a block member that is a closed rectangle: kind, flag, layer,
// three slots, the point count, five points and the order field.
constexpr std::size_t kRectangleMemberBytes = 4 + 1 + 4 + 12 + 4 + 5 * 24 + 4;
// Where the layer records begin, and a record's bytes.
constexpr std::size_t kRecordsAt = 84;
constexpr std::size_t kRecordBytes = 264;
constexpr std::size_t kStateBlockBytes = 136;

using test_support::ReadFileBytes;
using test_support::WriteFileBytes;

std::int32_t I32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

void PutI32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t v) {
  std::memcpy(bytes.data() + at, &v, 4);
}

Gk_Pt_List ListOf(std::initializer_list<Gk_Pt> points) {
  Gk_Pt_List list;
  for (const Gk_Pt& p : points) list.add_tail(p);
  return list;
}

class DamagedJobFiles : public app_test::ProgramOnQt {
 protected:
  DamagedJobFiles() : ProgramOnQt("quelmark_damaged_job_files") {}

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // A 50 x 50 rectangle saved through the program as `name`; the file's bytes.
  std::vector<std::uint8_t> SavedRectangle(CQuelmarkApp& app, const std::string& name) {
    AddRectangle(0, 0, 50, 50);
    EXPECT_TRUE(app.Document()->OnSaveDocument(Path(name).c_str()));
    return ReadFileBytes(Path(name));
  }
  // Three rectangles with leads and a block group of two saved through the
  // program as `saved`, then written as `damaged` with the block group's
  // member count made negative.
  void SaveWithDamagedBlockGroup(CQuelmarkApp& app, const std::string& saved,
                                 const std::string& damaged) {
    for (int i = 0; i < 3; ++i) {
      const double x = 100.0 * i;
      Dw_Lines* part = AddRectangle(x, 0, x + 50, 50);
      part->SetStartAndEndEdge(ListOf({Gk_Pt(x - 5, 0, 0), Gk_Pt(x, 0, 0)}),
                               ListOf({Gk_Pt(x, 0, 0), Gk_Pt(x, -5, 0)}));
    }
    // Two rectangles grouped as the group command groups them.
    Dw_Drawing& drawing = *view_->m_operation.drawing();
    auto* block = new Dw_BlockNew();
    for (double y : {100.0, 200.0}) {
      Dw_Lines* member = AddRectangle(0, y, 50, y + 50);
      drawing.object_list().remove(member);
      member->flag(Dw_Drawable::kHidden);
      block->object_list().add(member);
    }
    block->build_draw();
    block->SetColor(-1, false);
    drawing.add_object(block);
    const std::string job = Path(saved);
    ASSERT_TRUE(app.Document()->OnSaveDocument(job.c_str()));

    // The block group's member count, before its two members and the leads.
    std::vector<std::uint8_t> bytes = ReadFileBytes(job);
    const char kMark[] = "LEAD";
    const auto mark = std::find_end(bytes.begin(), bytes.end(), kMark, kMark + 4);
    ASSERT_NE(mark, bytes.end());
    const std::size_t count_at =
        static_cast<std::size_t>(mark - bytes.begin()) - 2 * kRectangleMemberBytes - 4;
    ASSERT_EQ(I32At(bytes, count_at), 2);
    PutI32(bytes, count_at, -2);
    WriteFileBytes(Path(damaged), bytes);
  }
  // The same drawing, saved as `saved` and written as `damaged` with the
  // count of its one layer section, before the block list, one too high.
  void SaveWithCountTooHigh(CQuelmarkApp& app, const std::string& saved,
                            const std::string& damaged) {
    ASSERT_NO_FATAL_FAILURE(SaveWithDamagedBlockGroup(app, saved, "unused.qmk"));
    std::vector<std::uint8_t> bytes = ReadFileBytes(Path(saved));
    ASSERT_EQ(I32At(bytes, kRecordsAt - 4), 1) << "one layer record";
    // After the record, "ED", the state block and the section's colour.
    const std::size_t count_at = kRecordsAt + kRecordBytes + 3 + kStateBlockBytes + 4;
    ASSERT_EQ(I32At(bytes, count_at), 3);
    PutI32(bytes, count_at, 4);
    WriteFileBytes(Path(damaged), bytes);
  }
  // The message boxes' texts after opening `path` through the program.
  std::vector<std::string> OpenAndTell(CQuelmarkApp& app, const std::string& path, bool opens) {
    app.OnFileNew();
    platform::ScriptedMessageBoxes boxes;
    EXPECT_EQ(app.OpenDocumentFile(path), opens);
    Settle();
    return boxes.Texts();
  }
  // The curves of the drawing that have a lead-in and a lead-out.
  int LeadedCurves() const {
    const std::vector<Dw_Lines*> all = Polylines();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [](Dw_Lines* l) { return l->GetLineInfo() == 3; }));
  }
  // Ctrl+S as a person presses it in the drawing view.
  void PressSave() {
    QMainWindow* window = MainWindow();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(widget_, Qt::Key_S, Qt::ControlModifier);
    Settle();
  }
  int Blocks() const {
    int n = 0;
    for (Dw_Object* o = view_->m_operation.drawing()->object_list().get_head(); o != nullptr;
         o = o->next())
      n += o->object_id() == Dw_Object::kBlockNew ? 1 : 0;
    return n;
  }
};

TEST_F(DamagedJobFiles, ADamagedBlockGroupIsToldAndTheLeadsStay) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  ASSERT_NO_FATAL_FAILURE(SaveWithDamagedBlockGroup(app, "parts.qmk", "damaged.qmk"));

  const std::vector<std::string> told = OpenAndTell(app, Path("damaged.qmk"), true);
  EXPECT_EQ(told, std::vector<std::string>{
                      std::string(GetLangString(kBlocksDroppedText)) + "\n" +
                      FormatText(GetLangString(kNegativeCountText), {"-2"}) + "\n" +
                      FormatText(GetLangString(kBlocksLeftOutText), {"1", "1", "1"})});
  EXPECT_EQ(LeadedCurves(), 3);
  EXPECT_EQ(Blocks(), 0);
  Shot(app.MainFrame()->GetSafeHwnd(), "damaged_block_group_opened");

  // Saved again, the file opens whole, leads and all.
  ASSERT_TRUE(app.Document()->OnSaveDocument(Path("again.qmk").c_str()));
  EXPECT_TRUE(OpenAndTell(app, Path("again.qmk"), true).empty());
  EXPECT_EQ(LeadedCurves(), 3);
  EndProgram(app);
}

// A layer section that counts one curve more than it holds, before the
// block list: every curve opens with its leads, the block group too, and
// the person hears which layer counted how many.
TEST_F(DamagedJobFiles, ACountTooHighIsToldAndEverythingOpens) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  ASSERT_NO_FATAL_FAILURE(SaveWithCountTooHigh(app, "parts.qmk", "count.qmk"));
  const std::string layer = std::to_string(I32At(ReadFileBytes(Path("parts.qmk")), kRecordsAt));

  const std::vector<std::string> told = OpenAndTell(app, Path("count.qmk"), true);
  EXPECT_EQ(told, std::vector<std::string>{
                      std::string(GetLangString(kCountTooHighText)) + "\n" +
                      FormatText(GetLangString(kSectionCountText), {layer, "4", "3"})});
  EXPECT_EQ(LeadedCurves(), 3);
  EXPECT_EQ(Blocks(), 1);
  EndProgram(app);
}

TEST_F(DamagedJobFiles, LayerRecordsThatDisagreeAreToldAndRefused) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  const std::vector<std::uint8_t> one = SavedRectangle(app, "one.qmk");
  std::vector<std::uint8_t> bytes = one;
  ASSERT_EQ(I32At(bytes, kRecordsAt - 4), 1) << "one layer record";
  const std::int32_t layer = I32At(bytes, kRecordsAt);
  const std::int32_t mode = I32At(bytes, kRecordsAt + 32);
  // A second record of the same layer, of a work mode that takes no curve,
  // and its section: the colour and no entity, before the block count and
  // the end mark.
  std::vector<std::uint8_t> record(bytes.begin() + kRecordsAt,
                                   bytes.begin() + kRecordsAt + kRecordBytes);
  PutI32(record, 32, 576);
  const std::vector<std::uint8_t> section(8, 0);
  bytes.insert(bytes.end() - 7, section.begin(), section.end());
  bytes.insert(bytes.begin() + kRecordsAt + kRecordBytes, record.begin(), record.end());
  PutI32(bytes, kRecordsAt - 4, 2);
  ASSERT_EQ(bytes.size(), one.size() + kRecordBytes + 8);
  ASSERT_LT(kRecordsAt + 2 * kRecordBytes + 3 + kStateBlockBytes, bytes.size());
  WriteFileBytes(Path("records.qmk"), bytes);

  const std::vector<std::string> told = OpenAndTell(app, Path("records.qmk"), false);
  EXPECT_EQ(told, std::vector<std::string>{
                      std::string(GetLangString(kFileDataErrorText)) + "\n" +
                      FormatText(GetLangString(kRecordsDisagreeText),
                                 {std::to_string(layer), std::to_string(mode), "576"})});
  EXPECT_TRUE(Polylines().empty());
  EndProgram(app);
}

TEST_F(DamagedJobFiles, ArrayCountsNameTheCountThatMakesTooMany) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  std::vector<std::uint8_t> bytes = SavedRectangle(app, "array.qmk");
  const std::string job = Path("array.qmk");
  const auto records = static_cast<std::size_t>(I32At(bytes, kRecordsAt - 4));
  // The array-preview head's row and column counts open the state block.
  const std::size_t head = kRecordsAt + kRecordBytes * records + 3;
  PutI32(bytes, head, 2000000000);
  PutI32(bytes, head + 4, -5);
  WriteFileBytes(job, bytes);

  const std::vector<std::string> told = OpenAndTell(app, job, true);
  EXPECT_EQ(told, std::vector<std::string>{
                      std::string(GetLangString(kArrayDroppedText)) + "\n" +
                      FormatText(GetLangString(kArrayRowsText), {"2000000000", "-5", "1000000"})});
  EXPECT_EQ(Polylines().size(), 1u);
  EXPECT_EQ(state.m_workArray.rows, 1);
  EXPECT_EQ(state.m_workArray.cols, 1);
  EndProgram(app);
}

// Ctrl+S after an open that left part of a job file out asks before it
// writes over that file, which still holds what was left out: Cancel (and
// Enter) keep the file as it is, No saves under a name asked for, Yes writes
// over it and is not asked again. A file opened whole is saved over at once.
// One opened whole with a count lowered is asked about in words that say
// the save corrects the counts, unless its open also left something out.
TEST_F(DamagedJobFiles, SaveAfterAnOpenInPartAsksBeforeWritingOverTheFile) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  ASSERT_NO_FATAL_FAILURE(SaveWithDamagedBlockGroup(app, "parts.qmk", "blocks.qmk"));
  app.OnFileNew();
  ASSERT_NO_FATAL_FAILURE(SaveWithCountTooHigh(app, "more.qmk", "count.qmk"));
  app.OnFileNew();
  // Array counts that make too many copies: the array goes, the curve stays.
  std::vector<std::uint8_t> bytes = SavedRectangle(app, "array.qmk");
  const auto records = static_cast<std::size_t>(I32At(bytes, kRecordsAt - 4));
  PutI32(bytes, kRecordsAt + kRecordBytes * records + 3, 2000000000);
  WriteFileBytes(Path("array.qmk"), bytes);
  // The count too high again, opened with the menu's open; and with array
  // counts that make too many copies besides.
  bytes = ReadFileBytes(Path("count.qmk"));
  WriteFileBytes(Path("count-menu.qmk"), bytes);
  PutI32(bytes, kRecordsAt + kRecordBytes + 3, 2000000000);
  WriteFileBytes(Path("count-array.qmk"), bytes);

  struct Case {
    const char* file;
    bool menu;  // opened with the menu's open, else the framework's
    int question;
  };
  for (const Case& c : {Case{"blocks.qmk", false, kSaveOverPartText},
                        Case{"array.qmk", true, kSaveOverPartText},
                        Case{"count.qmk", false, kSaveOverCountsText},
                        Case{"count-menu.qmk", true, kSaveOverCountsText},
                        Case{"count-array.qmk", false, kSaveOverPartText}}) {
    SCOPED_TRACE(c.file);
    const std::string path = Path(c.file);
    const std::vector<std::uint8_t> damaged = ReadFileBytes(path);
    const std::string question = FormatText(GetLangString(c.question), {c.file});
    auto open = [&] {
      app.OnFileNew();
      platform::ScriptedMessageBoxes told;
      platform::ScriptedUi ui;
      if (c.menu) {
        ChooseFile(ui, dir_, c.file);
        app.MainFrame()->GetFrame()->Actions().Execute(32785);
      } else {
        EXPECT_TRUE(app.OpenDocumentFile(path));
      }
      Settle();
      EXPECT_EQ(told.Texts().size(), 1u) << "what was left out";
      EXPECT_EQ(app.Document()->GetPathName(), path);
    };

    open();
    {
      platform::ScriptedMessageBoxes boxes({IDCANCEL});
      platform::ScriptedUi ui;
      PressSave();
      EXPECT_EQ(boxes.Texts(), std::vector<std::string>{question});
      ASSERT_EQ(boxes.Requests().size(), 1u);
      EXPECT_EQ(boxes.Requests()[0].type & MB_DEFMASK, UINT(MB_DEFBUTTON2)) << "Enter answers No";
      EXPECT_TRUE(ui.Log().empty());
      EXPECT_EQ(ReadFileBytes(path), damaged);
    }
    {
      platform::ScriptedMessageBoxes boxes({IDNO});
      platform::ScriptedUi ui;
      const std::string copy = std::string("copy-") + c.file;
      ChooseFile(ui, dir_, copy);
      PressSave();
      EXPECT_EQ(boxes.Texts(), std::vector<std::string>{question});
      EXPECT_EQ(ui.Unused(), 0) << "Save As asked for a name";
      EXPECT_EQ(ReadFileBytes(path), damaged);
      EXPECT_EQ(app.Document()->GetPathName(), Path(copy));
      // The copy holds the drawing whole: saved over without a question.
      PressSave();
      EXPECT_EQ(boxes.Texts().size(), 1u);
    }
    open();
    {
      platform::ScriptedMessageBoxes boxes({IDYES});
      PressSave();
      EXPECT_EQ(boxes.Texts(), std::vector<std::string>{question});
      EXPECT_NE(ReadFileBytes(path), damaged);
      PressSave();
      EXPECT_EQ(boxes.Texts().size(), 1u) << "agreed once for this drawing";
    }
    // Written over, the file opens whole and is saved over without a word.
    EXPECT_TRUE(OpenAndTell(app, path, true).empty());
    platform::ScriptedMessageBoxes boxes;
    PressSave();
    EXPECT_TRUE(boxes.Texts().empty());
  }
  EndProgram(app);
}

// After an open whose only fault was a layer section counting more objects
// than it holds, nothing of the file is missing from the drawing: the
// question before a save over it says what the save changes, in the
// language in use, on each road to it (Ctrl+S, and Save in the question
// before the program closes a changed drawing). Cancel leaves the file as
// it was. The question is left as a screenshot as Qt shows it.
TEST_F(DamagedJobFiles, TheQuestionAfterAnOpenWithACountLoweredSaysWhatTheSaveChanges) {
  struct Case {
    int language;
    const char* shot;
    const char* question;
  };
  const Case cases[] = {
      {2052, "save_over_counts_question_chinese",
       "文件“count.qmk”中有一个图层数据记录的对象数多于其实际所含的对象；所有对象均已打开。"
       "是否覆盖保存“count.qmk”并更正这些对象数？选“是”覆盖该文件，选“否”以其他文件名保存图形，"
       "选“取消”不保存。"},
      {1033, "save_over_counts_question_english",
       "\"count.qmk\" counted more objects in a layer section than it holds; every object was "
       "opened. Save over \"count.qmk\" with the counts corrected? Yes saves over the file, No "
       "saves the drawing under another name, Cancel saves nothing."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    std::ofstream(dir_ / "lng" / "lngChooseSave.ini") << "[Main]\nLanguage=" << c.language << "\n";
    CAppState state;
    CQuelmarkApp app(state);
    ASSERT_NO_FATAL_FAILURE(StartProgram(app));
    ASSERT_NO_FATAL_FAILURE(SaveWithCountTooHigh(app, "more.qmk", "count.qmk"));
    const std::vector<std::uint8_t> damaged = ReadFileBytes(Path("count.qmk"));
    ASSERT_EQ(OpenAndTell(app, Path("count.qmk"), true).size(), 1u);
    {
      platform::ScriptedMessageBoxes boxes({IDCANCEL});
      PressSave();
      EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.question});
    }
    // As Qt shows it (the handler put back after).
    {
      QString shown;
      const platform::MessageBoxHandler before = platform::SetMessageBoxHandler(nullptr);
      platform::qt::UseQtMessageBoxes();
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        shown = box->text();
        box->grab().save(QString::fromStdString((shots_ / (std::string(c.shot) + ".png")).string()));
        box->button(QMessageBox::Cancel)->click();
      });
      PressSave();
      platform::SetMessageBoxHandler(before);
      EXPECT_EQ(shown.toStdString(), c.question);
    }
    // Closing the program with the drawing changed, Save asks the same;
    // Cancel there keeps the program.
    AddRectangle(100, 100, 150, 150);
    app.Document()->SetModifiedFlag(TRUE);
    const HWND window = app.MainFrame()->GetSafeHwnd();
    {
      platform::ScriptedUi ui;
      ui.Dialog([](platform::DialogDriver& d) { d.Click(IDYES); });
      platform::ScriptedMessageBoxes boxes({IDCANCEL});
      SendMessage(window, WM_CLOSE, 0, 0);
      Settle();
      EXPECT_EQ(ui.Unused(), 0) << "the question before the program closes";
      EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.question});
      EXPECT_TRUE(IsWindow(window));
    }
    EXPECT_EQ(ReadFileBytes(Path("count.qmk")), damaged);
    EndProgram(app);
  }
}

}  // namespace damaged_job_files
