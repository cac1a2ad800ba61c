// Functions the loop runs at idle time.
#include <map>
#include <mutex>
#include <vector>

#include "platform/loop/message_loop.h"

namespace platform {
namespace {
struct IdleHooks {
  std::mutex mutex;
  std::map<int, std::function<void()>> hooks;
  // Handles start at 1 and only grow, so 0 never names a hook.
  int next = 1;
};
IdleHooks& Hooks() {
  static IdleHooks hooks;
  return hooks;
}
}  // namespace

int AddIdleHook(std::function<void()> hook) {
  std::lock_guard lock(Hooks().mutex);
  const int handle = Hooks().next++;
  Hooks().hooks[handle] = std::move(hook);
  return handle;
}

void RemoveIdleHook(int handle) {
  std::lock_guard lock(Hooks().mutex);
  Hooks().hooks.erase(handle);
}

// Hooks are copied under the lock and run outside it, so a hook may add or remove hooks, itself
// included. A hook removed during the run still runs this time.
void RunIdleHooks() {
  std::vector<std::function<void()>> run;
  {
    std::lock_guard lock(Hooks().mutex);
    for (auto& [handle, hook] : Hooks().hooks) run.push_back(hook);
  }
  for (auto& hook : run) hook();
}

}  // namespace platform
