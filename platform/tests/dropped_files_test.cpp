// Files dropped on a window: only a window that accepts files hears of
// them, and the paths read back whole, cut to the caller's buffer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/dropped_files.h"
#include "platform/window/window.h"
#include "platform/window/window_tree.h"

namespace {

TEST(DroppedFiles, OnlyAWindowThatAcceptsFilesGetsThemAndReadsEveryPath) {
  std::vector<std::string> heard;
  std::string cut;
  UINT count = 0;
  HWND window = platform::CreateHeadlessWindow(
      100, 60, [&](HWND, UINT message, WPARAM wparam, LPARAM) -> LRESULT {
        if (message != WM_DROPFILES) return 0;
        auto drop = reinterpret_cast<HDROP>(wparam);
        // The index 0xFFFFFFFF asks for the number of dropped files rather than a path.
        count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
          // With no buffer the call returns the path's length without its terminator, so one more
          // char leaves room for it; the resize then trims to the characters copied.
          std::string path(DragQueryFile(drop, i, nullptr, 0) + 1, '\0');
          path.resize(DragQueryFile(drop, i, path.data(), static_cast<UINT>(path.size())));
          heard.push_back(path);
        }
        char small[5];
        // Five chars hold four characters and the terminator, so "/dra" is copied, yet the call
        // returns the whole path's length of 18.
        EXPECT_EQ(DragQueryFile(drop, 1, small, sizeof small), 18u);
        cut = small;
        // An index equal to the count is past the last file and yields 0.
        EXPECT_EQ(DragQueryFile(drop, count, small, sizeof small), 0u);
        DragFinish(drop);
        return 0;
      });
  const std::vector<std::string> paths = {"/drawings/a.dxf", "/drawings/bb/c.plt"};
  // DragAcceptFiles has not been called yet, so nothing is delivered and the handler never runs.
  EXPECT_FALSE(platform::DropFiles(window, paths)) << "not accepting files yet";
  EXPECT_TRUE(heard.empty());

  DragAcceptFiles(window, TRUE);
  // Even an accepting window gets no drop for an empty list.
  EXPECT_FALSE(platform::DropFiles(window, {}));
  EXPECT_TRUE(platform::DropFiles(window, paths));
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(heard, paths);
  EXPECT_EQ(cut, "/dra");

  DragAcceptFiles(window, FALSE);
  heard.clear();
  EXPECT_FALSE(platform::DropFiles(window, paths));
  EXPECT_TRUE(heard.empty());
  DestroyWindow(window);
}

}  // namespace
