#include "machine/link/controller_idle.h"

#include <chrono>
#include <thread>

#include "motionlink/motion_mgr.h"

bool WaitForControllerIdle(CMotionMgr& link, int limit_ms, int pause_ms) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    long state = -1;
    link.GetNowStatus(state);
    if (state == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(limit_ms))
      return false;
  }
}
