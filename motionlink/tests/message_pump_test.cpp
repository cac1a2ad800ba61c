// The link's one-message pump.
#include <gtest/gtest.h>

#include <vector>

#include "motionlink/motion_mgr.h"
#include "platform/window/window.h"

namespace {

// The thread's message queue starts and ends empty, and the window goes,
// whatever the test finds.
struct QueueAndWindow {
  QueueAndWindow() { platform::ClearMessageQueue(); }
  ~QueueAndWindow() {
    platform::ClearMessageQueue();
    if (window != nullptr) DestroyWindow(window);
  }
  HWND window = nullptr;
};

TEST(MotionDoEvents, DispatchesOneQueuedMessageAndPutsAQuitBack) {
  std::vector<UINT> seen;  // outlives the window, which still sees WM_DESTROY
  QueueAndWindow scope;
  scope.window =
      platform::CreateHeadlessWindow(10, 10, [&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        seen.push_back(message);
        return 0;
      });
  HWND window = scope.window;
  seen.clear();  // WM_CREATE
  CMotionMgr link;

  PostMessage(window, WM_USER + 5, 1, 2);
  PostMessage(window, WM_USER + 6, 0, 0);
  link.DoEvents();
  EXPECT_EQ(seen, std::vector<UINT>{WM_USER + 5});
  link.DoEvents();
  link.DoEvents();  // nothing left: nothing happens
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 5, WM_USER + 6}));

  PostMessage(nullptr, WM_QUIT, 0, 0);
  link.DoEvents();
  auto pending = platform::PendingMessages();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(pending[0].wParam, static_cast<WPARAM>(-1));
}

}  // namespace
