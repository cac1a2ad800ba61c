#pragma once
// Work that may claim a great deal of memory or time, run in a forked child
// process: the test program survives whatever the work does, and only what
// the work itself holds counts. The child reports how far its resident
// memory rose while the work ran, the processor time the work took (wall
// time depends on what else the machine runs) and what it answered; a
// child that runs past the time limit is killed, and outside
// the sanitizer builds its address space can be capped, so that a
// regression fails the test instead of taking the machine down.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "test_support/sanitizers.h"

namespace test_support {

// AddressSanitizer (kSanitized) reserves terabytes of address space and
// keeps freed blocks in quarantine: an address-space cap cannot work there,
// and memory and time figures are several times those of a plain build.

struct ChildRun {
  bool finished = false;        // the work ran to its end and reported
  bool answer = false;          // what the work answered
  long peak_growth_kib = -1;    // the most resident memory beyond the start
  long held_growth_kib = -1;    // resident memory beyond the start once the work ended
  double cpu_seconds = 0.0;     // processor time of the work
};

struct ChildLimits {
  double seconds = 60.0;        // the child is killed after this long (wall time)
  long address_space_mib = 0;   // 0: no cap (never a cap under the sanitizers)
};

namespace child_run_detail {

inline long StatusKiB(const char* field) {
  long value = -1;
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, f) != nullptr)
      if (std::strncmp(line, field, length) == 0) value = std::strtol(line + length, nullptr, 10);
    std::fclose(f);
  }
  return value;
}

inline double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Report {
  long growth = -1;
  long held = -1;
  double cpu_seconds = 0.0;
  bool answer = false;
};

// Sets the process's high-water mark of resident memory back to what it
// holds now; false where the kernel does not let it.
inline bool ResetPeak() {
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (f == nullptr) return false;
  const bool written = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && written;
}

}  // namespace child_run_detail

// `prepare`, when given, runs in the child first, unmeasured: the peak and
// the time count from what the child holds once it is prepared (a child
// whose high-water mark cannot be set back does not finish).
inline ChildRun RunInChild(const std::function<bool()>& work, ChildLimits limits = {},
                           const std::function<void()>& prepare = {}) {
  using namespace child_run_detail;
  ChildRun run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return run;
  }
  if (pid == 0) {
    close(fds[0]);
    if (limits.address_space_mib > 0 && !kSanitized) {
      const rlim_t bytes = static_cast<rlim_t>(limits.address_space_mib) << 20;
      const rlimit cap{bytes, bytes};
      setrlimit(RLIMIT_AS, &cap);
    }
    if (prepare) {
      try {
        prepare();
      } catch (...) {
        _exit(1);
      }
      if (!ResetPeak()) _exit(1);
    }
    Report report;
    const long before = StatusKiB("VmRSS:");
    const double start = CpuSeconds();
    // Nothing may leave the child but its report: an exception caught by
    // the test framework would run the rest of the tests in it.
    try {
      report.answer = work();
    } catch (...) {
      _exit(1);
    }
    report.cpu_seconds = CpuSeconds() - start;
    report.growth = StatusKiB("VmHWM:") - before;
    report.held = StatusKiB("VmRSS:") - before;
    const ssize_t written = write(fds[1], &report, sizeof report);
    _exit(written == sizeof report ? 0 : 1);
  }
  close(fds[1]);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration<double>(limits.seconds);
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      close(fds[0]);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Report report;
  const bool read_whole = read(fds[0], &report, sizeof report) == sizeof report;
  close(fds[0]);
  if (done != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !read_whole) return run;
  run.finished = true;
  run.answer = report.answer;
  run.peak_growth_kib = report.growth;
  run.held_growth_kib = report.held;
  run.cpu_seconds = report.cpu_seconds;
  return run;
}

}  // namespace test_support
