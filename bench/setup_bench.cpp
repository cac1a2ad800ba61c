// The installer's work on a package the size of the suite's (61 entries,
// 32 MB): checking the package whole (its seal included) and installing it
// into a fresh folder of a private home; and the seal's digest alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "setup/install/install_worker.h"
#include "setup/package/package_seal.h"
#include "setup/package/package_writer.h"
#include "setup/package/setup_package.h"
#include "setup/texts/setup_log.h"
#include "setup/texts/setup_resources.h"

namespace {

namespace fs = std::filesystem;

// SilentUi answers yes to every overwrite question and drops every status, progress and message
// call, so the install needs no person and no drawing time lands in the timing.
class SilentUi : public setup::InstallUi {
 public:
  bool ConfirmOverwrite() override { return true; }
  void Status(const std::string&) override {}
  void SetRange(int, int) override {}
  void StepProgress() override {}
  void SetProgress(int) override {}
  void AddLine(const std::string&) override {}
  void Message(const std::string&) override {}
  void CopyingDone() override {}
};

// Home builds an empty folder under the temp directory, named by the process id, and points HOME
// and the XDG config and data variables at it. It also silences the setup log and loads the
// installer resources. It must be built before the package is written or installed, since both
// work under root. Its destructor deletes the whole tree.
struct Home {
  Home() : root(fs::temp_directory_path() / ("setup_bench_" + std::to_string(getpid()))) {
    // A folder left behind by an earlier run with the same process id is removed first, so nothing
    // old leaks into this run.
    fs::remove_all(root);
    fs::create_directories(root / "home/Desktop");
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "home/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "home/.local/share").c_str(), 1);
    setup::SetSetupLogSink([](const std::string&) {});
    setup::LoadInstallerResources();
  }
  ~Home() { fs::remove_all(root); }
  fs::path root;
};

// 61 entries: the three named slots, 57 files of 32 MB in all (a few large
// libraries, many small files) and the uninstaller.
fs::path SuitePackage(const fs::path& root) {
  const fs::path image = root / "image";
  std::FILE* f = std::fopen(image.c_str(), "wb");
  std::fputs("\x7F" "ELF stand-in", f);
  std::fclose(f);
  std::vector<setup::PackSource> sources(61);
  const char* slots[] = {"notes", "company", "logo"};
  for (int i = 0; i < 3; ++i) setup::SetFieldText(sources[i].entry.relativePath, slots[i]);
  const std::size_t total = 32 * 1024 * 1024;
  std::size_t used = 0;
  for (int i = 3; i < 60; ++i) {
    // Indices 3 to 8 take 5 MB each, 30 MB in all. The other 51 share the remaining 2 MB:
    // 2,097,152 / 51 rounds down to 41,120 bytes each, or 2,097,120 in all.
    const std::size_t size = i < 9 ? 5 * 1024 * 1024 : (total - 30 * 1024 * 1024) / 51;
    sources[i].bytes = std::string(size, static_cast<char>('a' + i % 26));
    used += size;
    // When i is not a multiple of 3, the file goes into a lng subfolder. Separators are
    // backslashes.
    const std::string name = "Quelmark_file\\" + std::string(i % 3 ? "lng\\" : "") + "file" + std::to_string(i);
    setup::SetFieldText(sources[i].entry.relativePath, name);
  }
  setup::SetFieldText(sources[60].entry.relativePath, "uninstall");
  setup::SetFieldText(sources[60].entry.shortcutKind, "2");
  // The uninstaller takes whatever is left, so the entries total exactly 32 MB. With the sizes
  // above that is 2,097,152 − 2,097,120 = 32 bytes.
  sources[60].bytes = std::string(total - used, 'u');
  std::string error;
  const fs::path out = root / "installer";
  if (!setup::WritePackage(image, sources, {}, out, &error)) std::abort();
  return out;
}

void BM_CheckAndInstallSuitePackage(benchmark::State& state) {
  Home home;
  const fs::path package_file = SuitePackage(home.root);
  int run = 0;
  for (auto _ : state) {
    setup::SetupPackage package;
    if (package.Open(package_file) != setup::PackageFault::kNone) std::abort();
    setup::InstallOptions options;
    // Each iteration installs into its own apps<n> folder, so no earlier install is found there.
    options.install_path = (home.root / ("apps" + std::to_string(run++)) / "Quelmark/2810/").string();
    options.soft_type = "2810";
    options.shortcut_label = "Quelmark_2810";
    options.setup_folder = home.root / "setup";
    options.chinese_face_installed = [] { return true; };
    SilentUi ui;
    if (setup::RunInstall(package, options, ui) != setup::InstallOutcome::kInstalled) std::abort();
    // Deleting the installed folder is kept out of the timing. The path uses run - 1 because run
    // was already incremented above.
    state.PauseTiming();
    fs::remove_all(home.root / ("apps" + std::to_string(run - 1)));
    state.ResumeTiming();
  }
  // Throughput is counted as the whole package file's size once per iteration.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(package_file)));
}
// Wall-clock time is used, so time spent waiting on the disk counts.
BENCHMARK(BM_CheckAndInstallSuitePackage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SealDigest(benchmark::State& state) {
  const std::string bytes(64 * 1024 * 1024, 'q');
  for (auto _ : state) {
    setup::SealHasher hasher;
    // Each iteration hashes the full 64 MB with a fresh hasher, and DoNotOptimize keeps the digest
    // from being dropped.
    hasher.Update(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    benchmark::DoNotOptimize(hasher.Final());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_SealDigest)->Unit(benchmark::kMillisecond);

}  // namespace
