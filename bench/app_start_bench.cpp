// Program start to the first painted main window, measured from outside: the
// program is started as a user starts it (a fresh process, Qt's offscreen
// platform), and a Qt generic plugin loaded into it reports when its
// application object exists, when its main window is shown and when the
// window's first paint has finished, and how long its window's thread ran
// until then (the rest it waited). The anchor is the smallest Qt Widgets
// program that opens one main window, started and measured the same way; the
// shaped anchor is a plain Qt Widgets program whose window has the program's
// shape (menus, bars, icons, panes, docks) and none of its code, so the
// program's time beyond it is the program's own.
//
// The program runs from a private copy of its folder (libraries and
// resources linked, settings files its own), so that a user's settings and
// a running instance are left alone. "Later start" runs with the settings
// file that the first start wrote; "first start" deletes it before each run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

long long NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

struct Start {
  bool ok = false;
  double app_ms = 0;      // process start to the application object
  double shown_ms = 0;    // ... to the main window shown
  double painted_ms = 0;  // ... to its first paint finished
  double ran_ms = 0;      // of which the window's thread ran (not waiting)
};

// The program folder copy: the executable itself (its folder is the program
// folder), links to its libraries and resources, its own settings files.
class ProgramCopy {
 public:
  ProgramCopy() : dir_(fs::temp_directory_path() / ("app_start_bench_" + std::to_string(getpid()))) {
    const fs::path bin = QUELMARK_BIN_DIR;
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "home");
    fs::permissions(dir_ / "home", fs::perms::owner_all);  // also the runtime folder
    fs::copy_file(bin / "quelmark", dir_ / "qmstart");
    for (const auto& e : fs::directory_iterator(bin)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("lib", 0) == 0 && e.path().extension() == ".so")
        fs::create_symlink(e.path(), dir_ / name);
      else if (name == "resources")
        fs::create_directory_symlink(e.path(), dir_ / name);
      else if (name == "lng")
        fs::copy(e.path(), dir_ / name, fs::copy_options::recursive);
      else if (e.is_regular_file() && name != "Config.ini" &&
               (e.path().extension() == ".ini" || e.path().extension() == ".bak" ||
                e.path().extension() == ".ico"))
        fs::copy_file(e.path(), dir_ / name);
    }
  }
  ~ProgramCopy() { fs::remove_all(dir_); }
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;

  fs::path Program() const { return dir_ / "qmstart"; }
  fs::path Settings() const { return dir_ / "Config.ini"; }
  fs::path Home() const { return dir_ / "home"; }

 private:
  fs::path dir_;
};

ProgramCopy& Copy() {
  static ProgramCopy copy;
  return copy;
}

// Starts `program`, waits for the probe's line and for the process to end.
Start Run(const fs::path& program) {
  Start result;
  // Everything the child needs is made here, before the clock starts: the
  // program copy once for the whole run (a child that made it would time the
  // copy and leave a folder of its own behind).
  const std::string home = Copy().Home().string();
  const std::string path = program.string();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return result;
  const long long begin = NowNs();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 3);  // the probe's descriptor, left open across exec
    setenv("STARTPROBE_FD", "3", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_PLUGIN_PATH", STARTPROBE_PLUGIN_DIR, 1);
    setenv("QT_QPA_GENERIC_PLUGINS", "startprobe", 1);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string line;
  pollfd p{fds[0], POLLIN, 0};
  char buffer[256];
  while (poll(&p, 1, 30'000) > 0) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  // The program closes its window itself; one that hangs is ended.
  int status = 0;
  for (int i = 0; i < 1000 && waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  long long app = 0, shown = 0, painted = 0, ran = 0;
  std::istringstream in(line);
  if (!(in >> app >> shown >> painted >> ran) || painted <= begin) return result;
  result.ok = true;
  result.app_ms = (app - begin) * 1e-6;
  result.shown_ms = (shown - begin) * 1e-6;
  result.painted_ms = (painted - begin) * 1e-6;
  result.ran_ms = ran * 1e-6;
  return result;
}

void Measure(benchmark::State& state, const fs::path& program, bool first_start) {
  Start sum;
  for (auto _ : state) {
    if (first_start) fs::remove(Copy().Settings());
    const Start s = Run(program);
    if (!s.ok) {
      state.SkipWithError("the program did not report a painted window");
      return;
    }
    state.SetIterationTime(s.painted_ms * 1e-3);
    sum.app_ms += s.app_ms;
    sum.shown_ms += s.shown_ms;
    sum.painted_ms += s.painted_ms;
    sum.ran_ms += s.ran_ms;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["app_ms"] = sum.app_ms / n;
  state.counters["shown_ms"] = sum.shown_ms / n;
  state.counters["painted_ms"] = sum.painted_ms / n;
  state.counters["ran_ms"] = sum.ran_ms / n;
}

void BM_AnchorStart(benchmark::State& state) {
  Measure(state, START_ANCHOR, false);
}
BENCHMARK(BM_AnchorStart)->UseManualTime()->Iterations(1)->Repetitions(15)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_ProgramLaterStart(benchmark::State& state) {
  if (!fs::exists(Copy().Settings())) Run(Copy().Program());  // the first start writes it
  Measure(state, Copy().Program(), false);
}
BENCHMARK(BM_ProgramLaterStart)->UseManualTime()->Iterations(1)->Repetitions(15)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_ShapedAnchorStart(benchmark::State& state) {
  Measure(state, START_SHAPED_ANCHOR, false);
}
BENCHMARK(BM_ShapedAnchorStart)->UseManualTime()->Iterations(1)->Repetitions(15)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The anchors and the program started in turns, so that all meet the same
// load: the medians of each and their ratios to the bare window.
void BM_LaterStartAgainstAnchor(benchmark::State& state) {
  if (!fs::exists(Copy().Settings())) Run(Copy().Program());
  std::vector<double> anchor, shaped, program, shaped_ran, program_ran;
  for (auto _ : state) {
    const Start a = Run(START_ANCHOR);
    const Start s = Run(START_SHAPED_ANCHOR);
    const Start p = Run(Copy().Program());
    if (!a.ok || !s.ok || !p.ok) {
      state.SkipWithError("a start did not report a painted window");
      return;
    }
    anchor.push_back(a.painted_ms);
    shaped.push_back(s.painted_ms);
    program.push_back(p.painted_ms);
    shaped_ran.push_back(s.ran_ms);
    program_ran.push_back(p.ran_ms);
    state.SetIterationTime(p.painted_ms * 1e-3);
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["anchor_ms"] = median(anchor);
  state.counters["shaped_ms"] = median(shaped);
  state.counters["program_ms"] = median(program);
  state.counters["shaped_ran_ms"] = median(shaped_ran);
  state.counters["program_ran_ms"] = median(program_ran);
  state.counters["shaped_ratio"] = median(shaped) / median(anchor);
  state.counters["ratio"] = median(program) / median(anchor);
}
BENCHMARK(BM_LaterStartAgainstAnchor)->UseManualTime()->Iterations(21)
    ->Unit(benchmark::kMillisecond);

void BM_ProgramFirstStart(benchmark::State& state) {
  Measure(state, Copy().Program(), true);
}
BENCHMARK(BM_ProgramFirstStart)->UseManualTime()->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
