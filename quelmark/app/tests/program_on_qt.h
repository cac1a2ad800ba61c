#pragma once
// What every test of the running program on Qt's offscreen platform stands
// on: Qt installed offscreen, a program folder of the test's own holding the
// shipped language files, the real resources, a settings home inside that
// folder, the C locale, and the program's resources loaded and checked as
// main() does. Screenshots go to bin/screenshots beside the test program,
// where a person looks at them after a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/window/window_backend.h"
#include "test_support/scratch_folder.h"

namespace app_test {

class ProgramOnQt : public ::testing::Test {
 protected:
  // `scratch` names the test's program folder for a person looking at
  // leftovers in the temporary folder.
  explicit ProgramOnQt(const std::string& scratch) : scratch_(scratch) {}

  // A fixture with steps of its own runs this first (through
  // ASSERT_NO_FATAL_FAILURE, so that a failed start stops them too) and its
  // own tear-down steps before TearDown here.
  void SetUp() override;
  void TearDown() override;

  // Lets posted messages and Qt's queued events (layouts, paints) run out.
  static void Settle();
  // `window` after settling, saved as bin/screenshots/<name>.png.
  void Shot(HWND window, const std::string& name);

  std::filesystem::path shots_;
  test_support::ScratchFolder scratch_;
  const std::filesystem::path dir_ = scratch_.path();
};

}  // namespace app_test
