// The first start's settings file: the document's loader filling an empty
// "Config.ini" with every default (a few thousand keys, three password
// hashes), a later start reading the complete file, and the same keys
// written one synced rewrite at a time against one write batch.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "platform/files/files.h"
#include "platform/files/ini_file.h"
#include "shell/document/document.h"
#include "shell/state/app_state.h"
#include "shell/state/passwords.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
  Folder() : path(fs::temp_directory_path() / ("settings_bench_" + std::to_string(getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
    platform::SetProgramFolderOverride(path);
  }
  ~Folder() {
    platform::SetProgramFolderOverride({});
    fs::remove_all(path);
  }
  fs::path path;
};

void BM_FirstStartSettings(benchmark::State& state) {
  Folder folder;
  for (auto _ : state) {
    fs::remove(folder.path / "Config.ini");
    CAppState app_state;
    CQuelmarkDoc document(app_state);
    benchmark::DoNotOptimize(document.m_fileModule.m_vLayInfo.data());
  }
}
BENCHMARK(BM_FirstStartSettings)->Unit(benchmark::kMillisecond);

void BM_LaterStartSettings(benchmark::State& state) {
  Folder folder;
  {
    CAppState s;
    CQuelmarkDoc first(s);
  }
  for (auto _ : state) {
    CAppState app_state;
    CQuelmarkDoc document(app_state);
    benchmark::DoNotOptimize(document.m_fileModule.m_vLayInfo.data());
  }
}
BENCHMARK(BM_LaterStartSettings)->Unit(benchmark::kMillisecond);

// 2400 keys in 100 sections, as a first start writes them.
void FillKeys(const std::string& file) {
  IniFile ini(file.c_str());
  for (int i = 0; i < 2400; ++i)
    ini.ReadDouble(("S" + std::to_string(i % 100)).c_str(), ("K" + std::to_string(i)).c_str(), i);
}

void BM_KeysOneRewriteEach(benchmark::State& state) {
  Folder folder;
  const std::string file = (folder.path / "Config.ini").string();
  for (auto _ : state) {
    fs::remove(file);
    FillKeys(file);
  }
}
BENCHMARK(BM_KeysOneRewriteEach)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_KeysInOneWriteBatch(benchmark::State& state) {
  Folder folder;
  const std::string file = (folder.path / "Config.ini").string();
  for (auto _ : state) {
    fs::remove(file);
    IniWriteBatch batch(file.c_str());
    FillKeys(file);
  }
}
BENCHMARK(BM_KeysInOneWriteBatch)->Unit(benchmark::kMillisecond);

void BM_PasswordHash(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(HashPassword("580274"));
}
BENCHMARK(BM_PasswordHash)->Unit(benchmark::kMillisecond);

}  // namespace
