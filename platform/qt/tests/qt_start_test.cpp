// Starting the Qt backend: the font database is filled and the text out
// faces are opened on a worker while the program goes on, so a program that
// ends at once (a later start handing its command line over, a missing
// resource) must still end cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform_qt/qt_backend.h"

namespace {

// The backend as a program's main installs it, on the offscreen platform.
void StartAsAProgramDoes() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "quelmark";
  static char* argv[] = {name, nullptr};
  if (!platform::qt::Install(argc, argv, {"Times New Roman"}, {"宋体"})) std::_Exit(2);
}

// A program's start on the platform and display named.
void StartOn(const char* platform, const char* display) {
  setenv("QT_QPA_PLATFORM", platform, 1);
  setenv("DISPLAY", display, 1);
  static int argc = 1;
  static char name[] = "quelmark";
  static char* argv[] = {name, nullptr};
  platform::qt::Install(argc, argv);
  std::_Exit(3);  // Qt started after all
}

TEST(QtStart, AProgramEndingRightAfterTheStartExitsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A fresh process each time, ending at points spread over the worker's
  // run: at the start, and while it matches font files and fills caches of
  // its own (a later start handing a drawing over ends there).
  for (int delay_ms : {0, 0, 0, 20, 50, 100, 150, 200, 300, 400, 600, 800})
    EXPECT_EXIT(
        {
          StartAsAProgramDoes();
          std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "ending " << delay_ms << " ms after the start";
}

// A start whose platform cannot open (no display at that name, a platform
// plugin that is not there) ends with exit code 1 and the reason, where Qt
// alone aborts: a person or a script must not take it for a crash.
TEST(QtStart, AStartThatCannotOpenItsDisplayEndsWithItsReason) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* platform;
    const char* display;
  };
  // No X server listens on the last display number there can be.
  for (const Case& c : {Case{"xcb", ":59535"}, Case{"no-such-platform", ":59535"}})
    EXPECT_EXIT(StartOn(c.platform, c.display), ::testing::ExitedWithCode(1),
                "quelmark: the window cannot be shown")
        << c.platform;
}

}  // namespace
