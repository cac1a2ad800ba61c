#pragma once
// What every test of the running program on Qt's offscreen platform stands
// on: Qt installed offscreen, a program folder of the test's own holding the
// shipped language files, the real resources, a settings home inside that
// folder, the C locale, and the program's resources loaded and checked as
// main() does. Screenshots go to bin/screenshots beside the test program,
// where a person looks at them after a run. A fixture made with `on_qt`
// false runs the same program on the headless backend instead (no
// screenshots), so one test checks both.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "geomkit/values/vectors.h"
#include "platform/window/window_backend.h"
#include "test_support/scratch_folder.h"

class CQuelmarkApp;

namespace platform {
class Frame;
}

namespace app_test {

class ProgramOnQt : public ::testing::Test {
 protected:
  // `scratch` names the test's program folder for a person looking at
  // leftovers in the temporary folder.
  explicit ProgramOnQt(const std::string& scratch, bool on_qt = true)
      : on_qt_(on_qt), scratch_(scratch) {}

  // A fixture with steps of its own runs this first (through
  // ASSERT_NO_FATAL_FAILURE, so that a failed start stops them too) and its
  // own tear-down steps before TearDown here.
  void SetUp() override;
  void TearDown() override;

  // Lets posted messages and Qt's queued events (layouts, paints) run out.
  static void Settle();
  // `window` after settling, saved as bin/screenshots/<name>.png (on Qt).
  void Shot(HWND window, const std::string& name);

  // What a person sees and does in the main window `frame`, on either
  // backend: its caption, the items of its top-level menu `index` (separators
  // as empty texts), and the item of that menu with the text `item` chosen
  // (false when there is none).
  std::string ShownTitle(HWND frame) const;
  std::vector<std::string> ShownMenu(platform::Frame& frame, int index) const;
  bool ChooseShownMenuItem(platform::Frame& frame, int index, const std::string& item);
  // A left click on the drawing view at a drawing point, as the view's
  // window gets it, and a rectangle drawn with the rectangle tool.
  static void ClickView(const Gk_Pt& at);
  static void DrawRectangle(platform::Frame& frame, const Gk_Pt& a, const Gk_Pt& b);

  // The program put together as main() does and started with `args` (as
  // a single instance of a name no other start of the test uses); without
  // `find_controller` it looks for no controller. Fails when there is no
  // window or drawing view.
  void StartProgram(CQuelmarkApp& app, const std::vector<std::string>& args = {},
                    bool find_controller = false);
  // Ends a program the test started: its window goes, then ExitInstance.
  static void EndProgram(CQuelmarkApp& app);
  // A person closes the program's window (Qt's close, or WM_CLOSE
  // headless), answering Don't Save when a modified drawing is asked about;
  // answers the exit code of the program's loop, which then ends.
  int CloseWindowAndRun(CQuelmarkApp& app);
  // The next file dialog takes `name` in `folder`.
  static void ChooseFile(platform::ScriptedUi& ui, const std::filesystem::path& folder,
                         const std::string& name);

  const bool on_qt_;
  int starts_ = 0;
  std::filesystem::path shots_;
  test_support::ScratchFolder scratch_;
  const std::filesystem::path dir_ = scratch_.path();
};

// The test name suffix of a backend parameter.
std::string BackendName(const ::testing::TestParamInfo<bool>& info);

}  // namespace app_test
