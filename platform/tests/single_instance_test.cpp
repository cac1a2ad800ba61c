#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/loop/message_loop.h"
#include "platform/system/single_instance.h"

extern char** environ;

namespace {

using ::testing::ElementsAre;

// Run as the second start by the test below (the variable names the instance).
TEST(SingleInstanceSecondStart, HandsOverAndEnds) {
  const char* name = std::getenv("QUELMARK_SECOND_START");
  if (name == nullptr) GTEST_SKIP() << "only as the second start of the test below";
  auto second = platform::SingleInstance::Claim(name);
  ASSERT_FALSE(second->IsFirst());
  ASSERT_TRUE(second->HandOver("open /tmp/图纸.dxf"));
}

TEST(SingleInstance, ASecondStartHandsOverToTheFirstAndExits) {
  const std::string name = "quelmark-test-" + std::to_string(getpid());
  auto first = platform::SingleInstance::Claim(name);
  ASSERT_TRUE(first->IsFirst());
  platform::ClearMessageQueue();
  int arrived = 0;
  HWND w = platform::CreateHeadlessWindow(4, 4, [&](HWND, UINT m, WPARAM, LPARAM) {
    if (m == WM_USER + 100) {
      ++arrived;
      PostQuitMessage(0);
    }
    return LRESULT{0};
  });
  first->Listen(w, WM_USER + 100);

  std::string variable = "QUELMARK_SECOND_START=" + name;
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(variable.data());
  env.push_back(nullptr);
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=SingleInstanceSecondStart.*";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, env.data()), 0);
  EXPECT_EQ(platform::RunMessageLoop(20000), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(arrived, 1);
  EXPECT_THAT(first->TakeRequests(), ElementsAre("open /tmp/图纸.dxf"));
  // A third claim while the first lives is a later start too.
  EXPECT_FALSE(platform::SingleInstance::Claim(name)->IsFirst());
  const std::string socket = first->SocketPath();
  first.reset();
  EXPECT_FALSE(std::filesystem::exists(socket));
  EXPECT_TRUE(platform::SingleInstance::Claim(name)->IsFirst());  // free again
  DestroyWindow(w);
}

}  // namespace
