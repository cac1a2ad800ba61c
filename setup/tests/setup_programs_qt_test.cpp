// The setup programs on Qt (offscreen): the same life of an installation
// as the headless suite, with screenshots of every page in Chinese and in
// English in bin/screenshots.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/files/files.h"
#include "platform_qt/qt_backend.h"
#include "setup_scenarios.h"

namespace {

using namespace setup_scenarios;

class SetupProgramsOnQt : public SetupPrograms {
 protected:
  void SetUp() override {
    SetupPrograms::SetUp();
    ASSERT_TRUE(platform::qt::InstallOffscreen());
    shots_ = platform::ProgramFolder() / "screenshots";
    fs::create_directories(shots_);
  }
  void TearDown() override {
    platform::qt::Uninstall();
    SetupPrograms::TearDown();
  }
  Shot Screenshots() {
    return [this](HWND window, const std::string& name) {
      QApplication::processEvents();
      EXPECT_TRUE(platform::qt::SaveScreenshot(window, shots_ / (name + ".png"))) << name;
      taken_.push_back(name);
    };
  }
  fs::path shots_;
  std::vector<std::string> taken_;
};

TEST_F(SetupProgramsOnQt, InstalledUpdatedAndRemovedInChinese) {
  WholeLife(*this, Screenshots(), "chinese", "更新完成。");
  EXPECT_EQ(taken_.size(), 10u);
}

TEST_F(SetupProgramsOnQt, InstalledUpdatedAndRemovedInEnglish) {
  UseLocale("en_US.UTF-8");
  WholeLife(*this, Screenshots(), "english", "The update is complete.");
  EXPECT_EQ(taken_.size(), 10u);
}

}  // namespace
