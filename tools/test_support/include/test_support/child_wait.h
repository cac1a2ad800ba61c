#pragma once
// Waits for a child process while the test's own loop keeps running: a
// child that hands a request to a program living in the test process waits
// for that program's answer, which only comes while the test pumps its
// messages. Answers the child's exit code, or -1 when it did not exit
// normally.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace test_support {

inline int WaitPumping(pid_t child, const std::function<void()>& pump) {
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(child, &status, WNOHANG)) == 0) {
    pump();
    usleep(2000);
  }
  return done == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test_support
