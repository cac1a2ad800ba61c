// Starting the Qt backend: the font database is filled on a worker while the
// program goes on, so a program that ends at once (a later start handing
// its command line over, a missing resource) must still end cleanly.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform_qt/qt_backend.h"

namespace {

TEST(QtStart, AProgramEndingRightAfterTheStartExitsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A fresh process each time, so that the worker is still reading when the
  // program ends.
  for (int i = 0; i < 3; ++i)
    EXPECT_EXIT(
        {
          if (!platform::qt::InstallOffscreen()) std::_Exit(2);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
