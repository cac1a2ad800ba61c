// A drawing file that would make more than the program takes from one file
// is refused alike on every road it comes by: the import and the open
// commands and another program's hand-over (the open dialog's preview is
// with the dialog's tests). The person is told once, by the file's name and
// the limit, in the language in use, and nothing enters the drawing. Also
// the text itself: the limit grouped, the name put in as it is.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "addins/exchange_folder.h"
#include "addins/handover_request.h"
#include "cadcore/api/make_entities.h"
#include "cadcore/curves/lines.h"
#include "cnc/base/import_budget.h"
#include "document_fixture.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "platform/system/single_instance.h"
#include "shell/report/file_report.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// 2000 × 2001 cells of a block of one circle: millions of polylines from a
// few hundred bytes.
constexpr char kCircleGrid[] =
    "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nCIRCLE\n40\n3\n0\nENDBLK\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB\n70\n2000\n71\n2001\n44\n10\n45\n10\n"
    "0\nENDSEC\n0\nEOF\n";

std::string Refusal(const std::string& name) {
  return "The file \"" + name +
         "\" cannot be opened: it would make more than 500,000 drawing objects, more than the "
         "program takes from one file. Nothing was added to the drawing.";
}

class OversizedFileTest : public shell_test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    CopyShippedLanguages();
    SelectLanguage(1033);
  }
  Dw_Lines* AddStroke() {
    Gk_Pt points[2] = {{0, 50, 0}, {20, 50, 0}};
    Dw_Lines* lines = nullptr;
    api_dw_make_lines(lines, points, 2);
    Op().drawing()->add_object(lines);
    return lines;
  }
};

TEST_F(OversizedFileTest, TheImportNamesTheFileAndTheLimitAndLeavesTheDrawingAlone) {
  Dw_Lines* kept = AddStroke();
  Op().add_entity_to_selection_quickly(kept, false);
  Doc().SetTitle("plate.qmk");
  const std::string path = Write("grid.dxf", kCircleGrid);
  platform::ScriptedMessageBoxes boxes;
  Doc().ImportFile(path);
  EXPECT_THAT(boxes.Texts(), ElementsAre(Refusal("grid.dxf")));
  EXPECT_THAT(EntityList(), ElementsAre(kept));
  ASSERT_EQ(Op().selection().count(), 1) << "the selection stays as it was";
  EXPECT_EQ(Op().selection().first(), kept);
  EXPECT_FALSE(Op().is_can_undo()) << "no empty import step";
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(Doc().GetTitle(), "plate.qmk");
}

TEST_F(OversizedFileTest, TheOpenNamesTheFileAndTheLimitAndAddsNothing) {
  const std::string path = Write("grid.dxf", kCircleGrid);
  platform::ScriptedMessageBoxes boxes;
  EXPECT_FALSE(Doc().OnOpenDocument(path.c_str())) << "the file did not open";
  EXPECT_THAT(boxes.Texts(), ElementsAre(Refusal("grid.dxf")));
  EXPECT_EQ(Entities(), 0);
  EXPECT_NE(Doc().GetTitle(), "grid.dxf");
}

TEST_F(OversizedFileTest, AHandedOverDrawingIsRefusedByItsExchangeFilesName) {
  // The program and the sender on a runtime folder of the test's own.
  const fs::path runtime = dir_ / "run";
  fs::create_directories(runtime);
  chmod(runtime.c_str(), 0700);
  shell_test::ScopedEnv runtime_folder("XDG_RUNTIME_DIR", runtime.c_str());
  StartApp();
  const addins::ExchangeFolder folder = addins::ExchangeFolder::Open(true);
  ASSERT_TRUE(folder.Valid()) << folder.Why();
  std::string why;
  const std::string name = folder.Write(addins::HandoverKind::kDxf, kCircleGrid,
                                        sizeof kCircleGrid - 1, &why);
  ASSERT_FALSE(name.empty()) << why;
  addins::HandoverRequest request;
  request.kind = addins::HandoverKind::kDxf;
  request.file = name;
  platform::ScriptedMessageBoxes boxes;
  app_->m_requestSettleMs = 0;
  // The sender waits for the program's answer, which this loop gives.
  std::atomic<bool> sent{false};
  std::thread sender([this, &request, &sent] {
    platform::SingleInstance::Find(InstanceName())->HandOver(addins::FormatHandoverRequest(request));
    sent = true;
  });
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((!sent || boxes.Texts().empty()) && std::chrono::steady_clock::now() < end) {
    platform::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  sender.join();
  EXPECT_THAT(boxes.Texts(), ElementsAre(Refusal(name)));
  EXPECT_EQ(Entities(), 0);
  app_.reset();
}

class FileReportTextTest : public shell_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    CopyShippedLanguages();
  }
};

TEST_F(FileReportTextTest, RefusalsNameTheFileAndTheLimitOthersSayWhatTheyHave) {
  SelectLanguage(1033);
  const ReadReport refused = ReadReport::OverBudget(kTextTooManyPoints, 5'000'000, "log only");
  const std::string points =
      "\" cannot be opened: it would make more than 5,000,000 points, more than the program "
      "takes from one file. Nothing was added to the drawing.";
  struct Case {
    const char* what;
    ReadReport report;
    std::string file;
    std::string text;
  };
  const Case cases[] = {
      {"a refusal", refused, "grid.dxf", "The file \"grid.dxf" + points},
      {"a name with marks of its own", refused, "%2%1.dxf", "The file \"%2%1.dxf" + points},
      {"a refusal of content", ReadReport::OverBudget(kTextContentTooLarge, 64, "log only"), "a.ai",
       "The file \"a.ai\" cannot be opened: its drawing data unpacks to more than 64 MB, more "
       "than the program takes from one file. Nothing was added to the drawing."},
      {"a read", ReadReport::Read(), "a.dxf", ""},
      {"a damaged file in the reader's words", ReadReport::DamagedAtLine(3, "File data error"),
       "a.dxf", "File data error"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileReportText(c.report, c.file), c.text) << c.what;
  SelectLanguage(2052);
  EXPECT_EQ(FileReportText(ReadReport::OverBudget(kTextTooManyEntities, 150'000, ""), "图.ai"),
            "无法打开文件“图.ai”：它将生成超过 150,000 个图形对象，超出了程序对单个文件的上限。"
            "图形中未添加任何内容。");
}

}  // namespace
