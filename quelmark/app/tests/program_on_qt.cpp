#include "program_on_qt.h"

#include <QApplication>
#include <cstdlib>
#include <vector>

#include "platform/files/files.h"
#include "platform/loop/message_loop.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"
#include "platform_qt/qt_backend.h"
#include "program_setup.h"
#include "shell/language/language.h"

namespace app_test {

namespace fs = std::filesystem;

void ProgramOnQt::SetUp() {
  ASSERT_TRUE(platform::qt::InstallOffscreen());
  // Asked before the override below, so that the pictures outlive the
  // scratch folder.
  shots_ = platform::ProgramFolder() / "screenshots";
  fs::create_directories(shots_);
  fs::create_directories(dir_ / "lng");
  for (const auto& e : fs::directory_iterator(fs::path(QUELMARK_RESOURCES) / "lng"))
    fs::copy_file(e.path(), dir_ / "lng" / e.path().filename());
  platform::SetProgramFolderOverride(dir_);
  platform::SetResourceFolderOverride(QUELMARK_RESOURCES);
  setenv("XDG_CONFIG_HOME", (dir_ / "home").c_str(), 1);
  setenv("LC_ALL", "C", 1);
  const std::vector<std::string> missing = LoadAndCheckProgramResources();
  ASSERT_TRUE(missing.empty()) << missing.front();
}

void ProgramOnQt::TearDown() {
  platform::ClearMessageQueue();
  platform::SetProgramFolderOverride({});
  platform::SetResourceFolderOverride({});
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("LC_ALL");
  language::ForgetLanguageFiles();
  g_language_file.clear();
  platform::qt::Uninstall();
}

void ProgramOnQt::Settle() {
  for (int i = 0; i < 3; ++i) {
    platform::PumpMessages();
    QApplication::processEvents();
  }
}

void ProgramOnQt::Shot(HWND window, const std::string& name) {
  Settle();
  EXPECT_TRUE(platform::qt::SaveScreenshot(window, shots_ / (name + ".png"))) << name;
}

}  // namespace app_test
