/*
 * Tests headless windows in the platform layer: client geometry and screen conversion, window DCs
 * that draw into a client surface which survives resizing, invalid-rectangle bookkeeping, sent
 * versus posted messages and the dispatch loop, destruction, injected key state, and show states
 * with the foreground window. RecordingWindow creates a window whose handler appends every message
 * to seen and returns the message number plus 1000. A test can therefore tell which handler
 * answered and in what order messages arrived. Tests that post messages clear the shared queue
 * before and after.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "platform/window/window_tree.h"

namespace {

using ::testing::ElementsAre;

struct Seen {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  // The defaulted == lets whole message lists be compared.
  bool operator==(const Seen&) const = default;
};

// A window whose handler records what it gets.
class RecordingWindow {
 public:
  // The handler captures this and the destructor destroys the window, so copying is deleted.
  explicit RecordingWindow(int width = 100, int height = 60, POINT origin = {0, 0}) {
    auto record = [this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      seen.push_back({m, w, l});
      // Returning the message plus 1000 makes results traceable to this handler: WM_USER + 4
      // yields WM_USER + 1004.
      return static_cast<LRESULT>(m) + 1000;
    };
    window_ = platform::CreateHeadlessWindow(width, height, record, origin);
  }
  ~RecordingWindow() { DestroyWindow(window_); }
  RecordingWindow(const RecordingWindow&) = delete;
  RecordingWindow& operator=(const RecordingWindow&) = delete;
  HWND hwnd() const { return window_; }
  std::vector<UINT> Messages() const {
    std::vector<UINT> out;
    for (const Seen& s : seen) out.push_back(s.message);
    return out;
  }
  std::vector<Seen> seen;

 private:
  HWND window_;
};

TEST(PlatformWindow, ClientGeometryAndScreenConversion) {
  RecordingWindow w(100, 60, {300, 200});
  // Creation delivers WM_CREATE and nothing else.
  EXPECT_THAT(w.Messages(), ElementsAre(WM_CREATE));
  RECT r{};
  ASSERT_TRUE(GetClientRect(w.hwnd(), &r));
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 60);
  POINT p{5, -7};
  // Client point (5, -7) with the origin at (300, 200) becomes screen point (305, 193).
  ClientToScreen(w.hwnd(), &p);
  EXPECT_EQ(p.x, 305);
  EXPECT_EQ(p.y, 193);
  ScreenToClient(w.hwnd(), &p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, -7);
}

TEST(PlatformWindow, WindowDcsDrawIntoTheClientSurfaceWhichSurvivesResizing) {
  RecordingWindow w(10, 6);
  HDC dc = GetDC(w.hwnd());
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  MoveToEx(dc, 0, 2, nullptr);
  // The line runs past the 10-pixel width and is clipped at column 9.
  LineTo(dc, 20, 2);
  EXPECT_FALSE(DeleteDC(dc));  // window DCs go back through ReleaseDC
  // A second release of the same DC returns 0.
  EXPECT_EQ(ReleaseDC(w.hwnd(), dc), 1);
  EXPECT_EQ(ReleaseDC(w.hwnd(), dc), 0);

  // Resizing sends WM_SIZE with the new width and height packed into lParam.
  platform::SetClientSize(w.hwnd(), 12, 3);
  EXPECT_EQ(w.seen.back(), (Seen{WM_SIZE, 0, MAKELPARAM(12, 3)}));
  HDC again = GetDC(w.hwnd());
  // Pixels are kept wherever the resized surface still reaches.
  EXPECT_EQ(GetPixel(again, 9, 2), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(again, 10, 2), RGB(255, 255, 255));  // new area
  EXPECT_EQ(GetPixel(again, 0, 5), CLR_INVALID);          // cut off
  ReleaseDC(w.hwnd(), again);

  platform::SetClientSize(w.hwnd(), 0, 3);
  RECT r{};
  GetClientRect(w.hwnd(), &r);
  EXPECT_EQ(r.right, 0);
  HDC empty = GetDC(w.hwnd());
  // A zero-width client area still hands out a DC; drawing succeeds but lands nowhere.
  EXPECT_TRUE(LineTo(empty, 1, 1));
  EXPECT_EQ(GetPixel(empty, 0, 0), CLR_INVALID);
  ReleaseDC(w.hwnd(), empty);

  HDC screen = GetDC(nullptr);  // draws nowhere, but answers like a display
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_TRUE(LineTo(screen, 5, 5));
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST(PlatformWindow, InvalidationCollectsABoundingRectangleUntilValidated) {
  RecordingWindow w(100, 60);
  RECT r{};
  EXPECT_FALSE(GetUpdateRect(w.hwnd(), &r, FALSE));
  // The two rectangles do not overlap, and b reaches past the 100-wide client. Their union is
  // therefore clipped to 10, 5, 100, 20.
  const RECT a{10, 10, 20, 20}, b{50, 5, 150, 15};
  InvalidateRect(w.hwnd(), &a, TRUE);
  InvalidateRect(w.hwnd(), &b, FALSE);
  ASSERT_TRUE(GetUpdateRect(w.hwnd(), &r, FALSE));
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
            (std::vector<LONG>{10, 5, 100, 20}));
  // Each InvalidateRect call adds to the count, and full validation resets it to 0.
  EXPECT_EQ(platform::InvalidateCount(w.hwnd()), 2);
  const RECT part{10, 10, 20, 20};
  ValidateRect(w.hwnd(), &part);  // only part of it: still invalid
  EXPECT_TRUE(GetUpdateRect(w.hwnd(), nullptr, FALSE));
  ValidateRect(w.hwnd(), nullptr);
  EXPECT_FALSE(GetUpdateRect(w.hwnd(), &r, FALSE));
  EXPECT_EQ(platform::InvalidateCount(w.hwnd()), 0);
  // A null rectangle invalidates the whole client area.
  InvalidateRect(w.hwnd(), nullptr, TRUE);
  GetUpdateRect(w.hwnd(), &r, FALSE);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
            (std::vector<LONG>{0, 0, 100, 60}));
}

TEST(PlatformWindow, SendRunsTheHandlerAtOncePostWaitsForTheQueue) {
  platform::ClearMessageQueue();
  RecordingWindow a, b;
  // SendMessage calls the handler directly and returns its result.
  EXPECT_EQ(SendMessage(a.hwnd(), WM_USER + 4, 7, -3), LRESULT{WM_USER + 4 + 1000});
  EXPECT_EQ(a.seen.back(), (Seen{WM_USER + 4, 7, -3}));
  EXPECT_TRUE(PostMessage(a.hwnd(), WM_USER + 1, 1, 0));
  EXPECT_TRUE(PostMessage(b.hwnd(), WM_USER + 2, 2, 0));
  // A null window posts a message for the loop itself, which no window handler receives.
  EXPECT_TRUE(PostMessage(nullptr, WM_USER + 3, 3, 0));
  EXPECT_TRUE(PostMessage(a.hwnd(), WM_KEYDOWN, VK_DELETE, 0));
  EXPECT_EQ(a.Messages().size(), 2u);  // nothing dispatched yet

  MSG msg{};
  // The range filter finds the key message although it was posted last, and PM_NOREMOVE leaves it
  // queued.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYDOWN, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_DELETE));
  // Filtering by window removes b's message from the middle of the queue.
  ASSERT_TRUE(PeekMessage(&msg, b.hwnd(), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2);
  EXPECT_EQ(DispatchMessage(&msg), LRESULT{WM_USER + 2 + 1000});

  // A message posted while draining waits for the next round.
  platform::SetWindowHandler(b.hwnd(), [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    b.seen.push_back({m, 0, 0});
    return 0;
  });
  PostMessage(a.hwnd(), WM_USER + 5, 0, 0);
  platform::SetWindowHandler(a.hwnd(), [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    a.seen.push_back({m, 0, 0});
    if (m == WM_USER + 5) PostMessage(b.hwnd(), WM_USER + 6, 0, 0);
    return 0;
  });
  // Three messages go to a: WM_USER + 1, WM_KEYDOWN and WM_USER + 5. WM_USER + 6, posted by a's
  // handler during this round, waits, and the loop's own message is not dispatched.
  EXPECT_EQ(platform::DispatchPendingMessages(), 3);
  EXPECT_THAT(a.Messages(),
              ElementsAre(WM_CREATE, WM_USER + 4, WM_USER + 1, WM_KEYDOWN, WM_USER + 5));
  EXPECT_THAT(b.Messages(), ElementsAre(WM_CREATE, WM_USER + 2));
  // The next round delivers only the message posted during the first.
  EXPECT_EQ(platform::DispatchPendingMessages(), 1);
  EXPECT_THAT(b.Messages(), ElementsAre(WM_CREATE, WM_USER + 2, WM_USER + 6));
  // The loop's own message stays for PeekMessage.
  ASSERT_EQ(platform::PendingMessages().size(), 1u);
  EXPECT_EQ(platform::PendingMessages()[0].message, WM_USER + 3);
  platform::ClearMessageQueue();
}

TEST(PlatformWindow, DestroyedWindowsRefuseMessagesAndDropTheirQueue) {
  platform::ClearMessageQueue();
  auto w = std::make_unique<RecordingWindow>();
  HWND hwnd = w->hwnd();
  HDC dc = GetDC(hwnd);
  PostMessage(hwnd, WM_USER, 0, 0);
  // A post from another thread joins the same queue.
  std::thread worker([&] { PostMessage(hwnd, WM_USER + 9, 0, 0); });
  worker.join();
  EXPECT_EQ(platform::PendingMessages().size(), 2u);
  // seen is reached through a pointer, and w still owns the object; its destructor later calls
  // DestroyWindow on the dead handle.
  std::vector<Seen>* seen = &w->seen;
  // Destruction ends with WM_DESTROY then WM_NCDESTROY and drops both queued posts for the window.
  ASSERT_TRUE(DestroyWindow(hwnd));
  EXPECT_EQ(seen->at(seen->size() - 2).message, WM_DESTROY);
  EXPECT_EQ(seen->back().message, WM_NCDESTROY);
  EXPECT_TRUE(platform::PendingMessages().empty());
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(PostMessage(hwnd, WM_USER, 0, 0));
  // SendMessage to a dead window returns 0.
  EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetDC(hwnd), nullptr);
  EXPECT_TRUE(LineTo(dc, 5, 5));  // a DC that outlived its window draws nowhere
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  // Releasing a DC still succeeds after its window is gone.
  EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
  EXPECT_FALSE(DestroyWindow(hwnd));
}

TEST(PlatformKeys, KeyStateIsInjectedAndSidesCountForTheGenericKey) {
  platform::ResetKeyState();
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  {
    // ScopedKeys holds the listed keys down for its scope. Left shift also makes VK_SHIFT read as
    // down, but not VK_RSHIFT.
    platform::ScopedKeys keys({VK_LSHIFT, 'A'});
    // A pressed key reads negative, with the high bit set.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_LSHIFT), 0);
    EXPECT_EQ(GetKeyState(VK_RSHIFT), 0);
    EXPECT_LT(GetKeyState('A'), 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
  }
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  platform::SetKeyDown(VK_RCONTROL, true);
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  platform::SetKeyToggled(VK_CAPITAL, true);
  // A toggled key reads 1, the low bit.
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
  // Codes outside the key range read 0.
  EXPECT_EQ(GetKeyState(-1), 0);
  EXPECT_EQ(GetKeyState(4096), 0);
  platform::ResetKeyState();
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
}

TEST(PlatformWindow, MinimisedAndMaximisedStatesAndTheForegroundWindow) {
  HWND w = CreateWindowEx(0, "", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, nullptr, nullptr,
                          nullptr, nullptr);
  ShowWindow(w, SW_MAXIMIZE);
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_TRUE(IsZoomed(w));
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_FALSE(IsZoomed(w));
  ShowWindow(w, SW_RESTORE);  // back to maximised, as before
  EXPECT_FALSE(IsIconic(w));
  EXPECT_TRUE(IsZoomed(w));
  // A second restore returns from maximised to the normal size.
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(w));
  EXPECT_TRUE(SetForegroundWindow(w));
  EXPECT_EQ(GetForegroundWindow(), w);
  DestroyWindow(w);
  // Destroying the foreground window leaves none, and the dead handle cannot become foreground
  // again.
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  EXPECT_FALSE(SetForegroundWindow(w));
}

}  // namespace
