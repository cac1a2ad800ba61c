// Download throughput of a 10 MB job to the simulated controller over UDP on
// loopback: stop-and-wait 1024-byte blocks, each acknowledged before the next.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "controller_sim/udp_controller.h"
#include "motionlink/motion_mgr.h"
#include "usbport_testing/fake_usb.h"

namespace {

void BM_DownloadJobToSimulatedController(benchmark::State& state) {
  const std::size_t job_bytes = static_cast<std::size_t>(state.range(0));
  usbport::fake::ScopedFakeUsb usb;  // no real USB device is touched
  // The link is switched straight to the controller: no discovery, so no
  // broadcast leaves the machine.
  const std::uint16_t port = sim::PickFreeLoopbackPort();

  auto core = std::make_shared<sim::ControllerCore>();
  core->SetLogging(false);
  sim::UdpControllerOptions sim_options;
  sim_options.address = "127.0.0.2";
  sim_options.port = port;
  sim_options.lifetime = std::chrono::minutes(10);
  sim::UdpController controller(sim_options, core);
  if (!controller.Start()) {
    state.SkipWithError("cannot bind the simulated controller");
    return;
  }
  CMotionMgr link;
  if (link.CommSwitch(0, sim_options.address, port) != 1) {
    state.SkipWithError("cannot connect");
    return;
  }
  link.m_isOpen = true;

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
