// Download throughput of a 10 MB job to the simulated controller over UDP on
// loopback: stop-and-wait 1024-byte blocks, each acknowledged before the next.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "controller_sim/udp_controller.h"
#include "motionlink/motion_mgr.h"
#include "usbport_testing/fake_usb.h"

namespace {

// A simulated controller on a loopback address and a link switched straight
// to it: no discovery, so no broadcast leaves the machine, and no real USB
// device is touched. `error` tells what failed, else it is null.
struct SimulatedLink {
  explicit SimulatedLink(const char* address) {
    options.address = address;
    options.port = sim::PickFreeLoopbackPort();
    options.lifetime = std::chrono::minutes(10);
    core->SetLogging(false);
    controller = std::make_unique<sim::UdpController>(options, core);
    if (!controller->Start()) {
      error = "cannot bind the simulated controller";
    } else if (link.CommSwitch(0, options.address, options.port) != 1) {
      error = "cannot connect";
    } else {
      link.m_isOpen = true;
    }
  }

  usbport::fake::ScopedFakeUsb usb;
  std::shared_ptr<sim::ControllerCore> core = std::make_shared<sim::ControllerCore>();
  sim::UdpControllerOptions options;
  std::unique_ptr<sim::UdpController> controller;
  CMotionMgr link;
  const char* error = nullptr;
};

void BM_DownloadJobToSimulatedController(benchmark::State& state) {
  const std::size_t job_bytes = static_cast<std::size_t>(state.range(0));
  SimulatedLink sim("127.0.0.2");
  if (sim.error != nullptr) {
    state.SkipWithError(sim.error);
    return;
  }
  CMotionMgr& link = sim.link;

  std::vector<unsigned char> job(job_bytes);
  for (std::size_t i = 0; i < job.size(); ++i) job[i] = static_cast<unsigned char>(i * 131);
  for (auto _ : state) {
    long result = link.DownFile("BENCH", static_cast<long>(job.size()), job.data(), {});
    if (result != 0) {
      state.SkipWithError("download failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * job_bytes));
  state.counters["blocks"] = static_cast<double>((job_bytes + 1019) / 1020);
  state.counters["blocks_per_s"] = benchmark::Counter(
      static_cast<double>((job_bytes + 1019) / 1020) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

BENCHMARK(BM_DownloadJobToSimulatedController)
    ->Arg(10 * 1000 * 1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// The job download's own part: the job file of a 10 MB stream assembled in
// one allocation, and the same download with the download dialog's progress
// bar set and repainted from the link's callback (compare with the link's
// own figure above).
#include "jobstream/context/job_context.h"
#include "jobstream/jobfile/job_file.h"
#include "jobstream/language/job_stream.h"
#include "motionlink/controller_records.h"
#include "platform/window/control_messages.h"
#include "platform/window/window.h"
#include "platform/window/window_styles.h"
#include "platform/window/window_tree.h"

namespace {

JobStream TenMegabyteStream() {
  JobStream stream;
  stream.WriteJobHead();
  int ix = 0;
  int iy = 0;
  while (stream.size() < 10u * 1000u * 1000u) stream.EmitMoveXY(1.5, -0.75, ix, iy, true);
  return stream;
}

void BM_AssembleTenMegabyteJobFile(benchmark::State& state) {
  JobStream stream = TenMegabyteStream();
  _WORK_INFO_V0 info{};
  JobThumbnail thumbnail;
  thumbnail.width = 288;
  thumbnail.height = 216;
  thumbnail.bits.assign(288 * 216 / 8, 0x5A);
  for (auto _ : state) {
    std::vector<std::uint8_t> file = AssembleJobFile(info, thumbnail, stream);
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

BENCHMARK(BM_AssembleTenMegabyteJobFile)->Unit(benchmark::kMillisecond);

void BM_DownloadJobUnderProgressBar(benchmark::State& state) {
  SimulatedLink sim("127.0.0.3");
  if (sim.error != nullptr) {
    state.SkipWithError(sim.error);
    return;
  }
  CMotionMgr& link = sim.link;
  HWND window = platform::CreateHeadlessWindow(400, 100);
  HWND bar = CreateWindowEx(0, PROGRESS_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 20, window,
                            nullptr, nullptr, nullptr);
  SendMessage(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  const ProgressCallback progress = [bar](int position) {
    SendMessage(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    UpdateWindow(bar);
  };
  std::vector<unsigned char> job(10 * 1000 * 1000);
  for (std::size_t i = 0; i < job.size(); ++i) job[i] = static_cast<unsigned char>(i * 131);
  for (auto _ : state) {
    if (link.DownFile("BENCH", static_cast<long>(job.size()), job.data(), progress) != 0) {
      state.SkipWithError("download failed");
      break;
    }
  }
  DestroyWindow(window);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * job.size()));
}

BENCHMARK(BM_DownloadJobUnderProgressBar)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
