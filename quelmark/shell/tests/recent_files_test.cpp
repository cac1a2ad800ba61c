// The ways a drawing arrives from outside the file menu, on a bare view: the
// four recent files (kept in the user's profile across a restart), the
// framework's open command, dropped files, the command line and a later
// start handing its drawing over; each opens through the document's open.
#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/wait.h>

#include "test_support/child_wait.h"
#include "document_fixture.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/menus/menu.h"
#include "platform/window/dropped_files.h"
#include "platform/window/window_backend.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr char kStroke[] =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n40\n21\n0\n"
    "0\nENDSEC\n0\nEOF\n";

class RecentFilesTest : public shell_test::DocumentTest {
 protected:
  // The recent-file items of the file menu, in order.
  std::vector<std::string> RecentItems() {
    std::vector<std::string> out;
    HMENU file = GetSubMenu(app_->MainFrame()->GetFrame()->Menu(), 0);
    for (const platform::MenuItemView& item : platform::MenuItems(file))
      if (item.command >= 57616 && item.command <= 57619) out.push_back(item.text);
    return out;
  }
};

TEST_F(RecentFilesTest, FourNewestFirstSurviveARestartAndOpenFromTheMenu) {
  std::vector<std::string> paths;
  for (const char* name : {"a.dxf", "b.dxf", "c.dxf", "d.dxf", "e.dxf"})
    paths.push_back(Write(name, kStroke));
  platform::ScriptedMessageBoxes boxes({IDOK, IDOK, IDOK, IDOK, IDOK, IDOK, IDOK});
  for (const std::string& p : paths) ASSERT_TRUE(app_->OpenDocumentFile(p));
  ASSERT_TRUE(app_->OpenDocumentFile(paths[2]));  // opened again: first once more
  const std::vector<std::string> expected = {"&1 " + paths[2], "&2 " + paths[4],
                                             "&3 " + paths[3], "&4 " + paths[1]};
  EXPECT_EQ(RecentItems(), expected);

  StartApp();
  EXPECT_EQ(RecentItems(), expected);
  Actions().Execute(57618);  // the third: d.dxf
  EXPECT_EQ(Doc().GetTitle(), "d.dxf");
  EXPECT_EQ(Entities(), 1);
  EXPECT_EQ(RecentItems().front(), "&1 " + paths[3]);

  // A drawing that is gone leaves the list when it is chosen, and says so.
  fs::remove(paths[1]);
  platform::ScriptedMessageBoxes gone;
  Actions().Execute(57619);
  EXPECT_EQ(Doc().GetTitle(), "d.dxf");
  EXPECT_EQ(RecentItems(), (std::vector<std::string>{"&1 " + paths[3], "&2 " + paths[2],
                                                     "&3 " + paths[4]}));
  ASSERT_EQ(gone.Texts().size(), 1u);
  EXPECT_NE(gone.Texts().front().find(paths[1]), std::string::npos) << gone.Texts().front();
}

// A path with "&" in it shows that "&" in the menu (a single one would
// be taken for the item's key and vanish), and opens from there.
TEST_F(RecentFilesTest, AnAmpersandOfAPathIsShownAsItIs) {
  const std::string path = Write("R&D.dxf", kStroke);
  const std::string other = Write("other.dxf", kStroke);
  platform::ScriptedMessageBoxes boxes({IDOK, IDOK, IDOK});
  ASSERT_TRUE(app_->OpenDocumentFile(path));
  ASSERT_TRUE(app_->OpenDocumentFile(other));
  const std::string shown = (dir_ / "R&&D.dxf").string();
  EXPECT_EQ(RecentItems(), (std::vector<std::string>{"&1 " + other, "&2 " + shown}));
  Actions().Execute(57617);
  EXPECT_EQ(Doc().GetTitle(), "R&D.dxf");
  EXPECT_EQ(Doc().GetPathName(), path);
}

TEST_F(RecentFilesTest, TheFrameworkOpenCommandOpensAndRemembers) {
  Write("drawings/plate.dxf", kStroke);
  platform::ScriptedUi ui;
  ui.FileDialog([this](platform::FileDialogDriver& d) {
    d.ChangeFolder(dir_ / "drawings");
    d.SelectFile("plate.dxf");
    EXPECT_TRUE(d.Accept());
  });
  Actions().Execute(57601);
  EXPECT_EQ(Entities(), 1);
  EXPECT_EQ(Doc().GetTitle(), "plate.dxf");
  EXPECT_THAT(RecentItems(), ::testing::ElementsAre("&1 " + (dir_ / "drawings/plate.dxf").string()));
}

TEST_F(RecentFilesTest, TheCommandLineOpensItsDrawingRelativeToTheStartFolder) {
  Write("work/part.dxf", kStroke);
  const fs::path before = fs::current_path();
  fs::current_path(dir_ / "work");
  StartApp({"-nologo", "part.dxf"});
  fs::current_path(before);
  // It opens once the loop runs, in whatever folder the program is then.
  platform::PumpMessages();
  EXPECT_EQ(Entities(), 1);
  EXPECT_EQ(Doc().GetTitle(), "part.dxf");
  EXPECT_EQ(Doc().GetPathName(), (dir_ / "work" / "part.dxf").string());
}

TEST_F(RecentFilesTest, TheFirstDroppedDrawingOpensAndIsRemembered) {
  const std::string first = Write("dropped/first.dxf", kStroke);
  const std::string second = Write("dropped/second.dxf", kStroke);
  EXPECT_TRUE(platform::DropFiles(app_->MainFrame()->GetSafeHwnd(), {first, second}));
  EXPECT_EQ(Entities(), 1);
  EXPECT_EQ(Doc().GetTitle(), "first.dxf");
  EXPECT_THAT(RecentItems(), ::testing::ElementsAre("&1 " + first));
}

// Run as the later start by the test below.
TEST(RecentFilesSecondStart, HandsItsDrawingOver) {
  const char* name = std::getenv("QUELMARK_HANDOVER_NAME");
  const char* folder = std::getenv("QUELMARK_HANDOVER_FOLDER");
  if (name == nullptr || folder == nullptr) GTEST_SKIP() << "only as the later start below";
  platform::SetProgramFolderOverride(folder);
  fs::current_path(fs::path(folder) / "work");
  CAppState state;
  CQuelmarkApp app(state);
  EXPECT_FALSE(app.InitInstance({"handed.dxf"}, name));
  platform::SetProgramFolderOverride({});
}

TEST_F(RecentFilesTest, ALaterStartHandsItsDrawingToTheRunningProgram) {
  Write("work/handed.dxf", kStroke);
  auto handle = app_->MainFrame()->m_messageHook;
  app_->MainFrame()->m_messageHook = [&](UINT message, WPARAM w, LPARAM l) {
    const bool handled = handle(message, w, l);
    if (message == kInstanceRequestMessage) PostQuitMessage(0);
    return handled;
  };
  std::string variables[] = {"QUELMARK_HANDOVER_NAME=" + InstanceName(),
                             "QUELMARK_HANDOVER_FOLDER=" + dir_.string()};
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (std::string& v : variables) env.push_back(v.data());
  env.push_back(nullptr);
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=RecentFilesSecondStart.*";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, env.data()), 0);
  EXPECT_EQ(platform::RunMessageLoop(20000), 0);
  // The later start waits until the running program tells it the request
  // was taken up.
  EXPECT_EQ(test_support::WaitPumping(child, [] { platform::PumpMessages(); }), 0);
  EXPECT_EQ(Entities(), 1);
  EXPECT_EQ(Doc().GetTitle(), "handed.dxf");
  EXPECT_EQ(Doc().GetPathName(), (dir_ / "work" / "handed.dxf").string());
}

}  // namespace
