/*
 * Starts other programs through a replaceable ProgramRunner, which defaults to a posix_spawn
 * runner. SetProgramRunner swaps a runner in atomically and returns the previous one, or the
 * default when none was set, so a caller can put it back.
 */
#include "setup/files/program_runner.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>

extern char** environ;

namespace setup {
namespace {

class SpawnRunner final : public ProgramRunner {
 public:
  // The path is argv[0] and the only argument, the environment is inherited, and there is no PATH
  // search. With `wait` it waits through EINTR but ignores the exit status. True once the spawn
  // succeeds.
  bool Run(const std::string& program, bool wait) override {
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    if (!wait) return true;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
  }
};

SpawnRunner g_spawn;
std::atomic<ProgramRunner*> g_runner{nullptr};

}  // namespace

ProgramRunner& CurrentProgramRunner() {
  ProgramRunner* r = g_runner.load();
  return r ? *r : g_spawn;
}

ProgramRunner* SetProgramRunner(ProgramRunner* runner) {
  ProgramRunner* old = g_runner.exchange(runner);
  return old ? old : &g_spawn;
}

}  // namespace setup
