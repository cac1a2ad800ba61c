// A 10 MB drawing handed to a running receiver: the sender's copy into the
// exchange folder and its request over the program's socket, then the
// receiver's checked open, read and removal of the file (the drawing's load
// is the readers' own benchmark). Meant to stay well under 50 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "addins/exchange_folder.h"
#include "addins/handover_request.h"
#include "platform/base/win_types.h"
#include "platform/window/window.h"
#include "platform/system/single_instance.h"

namespace {

namespace fs = std::filesystem;

void BM_HandOverTenMegabyteDrawing(benchmark::State& state) {
  char pattern[] = "/tmp/handover-bench-XXXXXX";
  const fs::path scratch = mkdtemp(pattern);
  setenv("XDG_RUNTIME_DIR", scratch.c_str(), 1);
  const fs::path source = scratch / "drawing.dxf";
  {
    std::ofstream out(source, std::ios::binary);
    const std::string line = "0\nLINE\n8\n0\n10\n1.5\n20\n2.5\n11\n3.5\n21\n4.5\n";
    for (std::size_t written = 0; written < 10u * 1024 * 1024; written += line.size()) out << line;
  }
  const std::string name = "handover-bench-" + std::to_string(getpid());
  auto receiver = platform::SingleInstance::Claim(name);
  receiver->Listen(nullptr, WM_APP + 1);
  auto sender = platform::SingleInstance::Find(name);
  const addins::ExchangeFolder folder = addins::ExchangeFolder::Open(true);
  std::string bytes;
  for (auto _ : state) {
    std::string why;
    const std::string file = folder.Copy(addins::HandoverKind::kDxf, source.string(), &why);
    if (file.empty() || !sender->HandOver(addins::FormatHandoverRequest({addins::HandoverKind::kDxf, false, file, {}}))) {
      state.SkipWithError(why.c_str());
      break;
    }
    for (const std::string& request : receiver->TakeRequests()) {
      const auto parsed = addins::ParseHandoverRequest(request, &why);
      const int fd = parsed ? folder.OpenForReading(parsed->file, parsed->kind, &why) : -1;
      if (fd < 0) {
        state.SkipWithError(why.c_str());
        break;
      }
      bytes.resize(static_cast<std::size_t>(fs::file_size(folder.Path() + "/" + parsed->file)));
      benchmark::DoNotOptimize(read(fd, bytes.data(), bytes.size()));
      close(fd);
      folder.Remove(parsed->file);
    }
    platform::ClearMessageQueue();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 10 * 1024 * 1024);
  receiver.reset();
  std::error_code ec;
  fs::remove_all(scratch, ec);
}

}  // namespace

BENCHMARK(BM_HandOverTenMegabyteDrawing)->Unit(benchmark::kMillisecond);
