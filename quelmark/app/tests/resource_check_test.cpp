// The start's resource check, which decodes the view's pictures on a worker
// while the frame's icon ids are read: every missing picture is still
// reported, the frame's first and the view's after them, and a missing
// resource file stops the check with its own message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/resources/resources.h"
#include "program_setup.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "test_support/scratch_folder.h"
#include "view/view/view_resources.h"

namespace {

namespace fs = std::filesystem;

// Drops the line placing `id` from the atlas index of `folder`.
void RemoveFromAtlas(const fs::path& folder, int id) {
  std::ifstream in(folder / "atlas.txt");
  std::ostringstream kept;
  const std::string prefix = std::to_string(id) + " ";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) != 0) kept << line << '\n';
  in.close();
  std::ofstream(folder / "atlas.txt", std::ios::trunc) << kept.str();
}

class ResourceCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // A program folder of the test's own: the language files name the
    // frame's panes, the resources are a copy the test may break.
    fs::create_directories(resources_);
    fs::copy(fs::path(QUELMARK_RESOURCES) / "lng", program_ / "lng", fs::copy_options::recursive);
    for (const char* part : {"icons", "bitmaps"})
      fs::copy(fs::path(QUELMARK_RESOURCES) / part, resources_ / part, fs::copy_options::recursive);
    fs::copy_file(fs::path(QUELMARK_RESOURCES) / "quelmark.res", resources_ / "quelmark.res");
    platform::SetProgramFolderOverride(program_);
    platform::SetResourceFolderOverride(resources_);
  }
  void TearDown() override {
    platform::SetProgramFolderOverride({});
    platform::SetResourceFolderOverride({});
    language::ForgetLanguageFiles();
  }

  test_support::ScratchFolder scratch_{"resource_check"};
  const fs::path program_ = scratch_.path();
  const fs::path resources_ = scratch_ / "resources";
};

TEST_F(ResourceCheck, ReportsTheFramesAndTheViewsMissingPicturesInOrder) {
  ASSERT_TRUE(LoadAndCheckProgramResources().empty());

  const int frame_icon = MainFrameIcons().back();
  const int view_icon = ViewIcons().front();
  const int view_bitmap = ViewBitmaps().back();
  // A fresh copy: the check keeps each picture file it decoded by folder.
  const fs::path broken = scratch_ / "broken";
  fs::copy(resources_, broken, fs::copy_options::recursive);
  RemoveFromAtlas(broken / "icons", frame_icon);
  RemoveFromAtlas(broken / "icons", view_icon);
  RemoveFromAtlas(broken / "bitmaps", view_bitmap);
  platform::SetResourceFolderOverride(broken);

  const std::string icons = (broken / "icons" / "atlas.png").string();
  const std::string bitmaps = (broken / "bitmaps" / "atlas.png").string();
  EXPECT_EQ(LoadAndCheckProgramResources(),
            (std::vector<std::string>{icons + ": no picture " + std::to_string(frame_icon),
                                      icons + ": no picture " + std::to_string(view_icon),
                                      bitmaps + ": no picture " + std::to_string(view_bitmap)}));
}

TEST_F(ResourceCheck, AMissingResourceFileIsTheOnlyProblemReported) {
  const fs::path without = scratch_ / "without";
  fs::copy(resources_, without, fs::copy_options::recursive);
  fs::remove(without / "quelmark.res");
  fs::remove(without / "bitmaps" / "atlas.png");
  platform::SetResourceFolderOverride(without);

  const std::vector<std::string> problems = LoadAndCheckProgramResources();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems.front().find("quelmark.res"), std::string::npos) << problems.front();
}

}  // namespace
