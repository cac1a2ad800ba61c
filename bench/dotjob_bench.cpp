// The dot-matrix job of a 1,000 x 1,000 grid (stream, time estimate and
// thumbnail), and a refresh of 1,000 stored names from the simulated
// controller over UDP on loopback with their conversion for the list.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "controller_sim/udp_controller.h"
#include "jobstream/context/job_context.h"
#include "jobstream/estimate/job_estimate.h"
#include "machine/dotmatrix/dot_job.h"
#include "machine/files/controller_files.h"
#include "motionlink/motion_mgr.h"
#include "usbport_testing/fake_usb.h"

namespace {

// Times the whole dot-matrix job in order: the stream is built, its time estimated, that estimate
// written into the job info, and the thumbnail drawn from the grid and that info; any failure
// skips the benchmark.
void BM_DotGridStreamEstimateAndThumbnail(benchmark::State& state) {
  DotGrid grid;
  // Rows and columns both come from the argument, so 1000 gives a grid of 1,000,000 dots.
  grid.rows = grid.columns = static_cast<int>(state.range(0));
  grid.row_spacing = grid.column_spacing = 0.5;
  JobContext ctx;
  ctx.settings.start_vel = 10.0;
  for (auto _ : state) {
    if (!BuildDotStream(ctx, grid)) {
      state.SkipWithError("the stream refused the grid");
      return;
    }
    double on = 0.0;
    double travel = 0.0;
    // The on and travel figures are declared inside the loop, so each estimate starts from zero.
    const double seconds = EstimateJob(ctx, on, travel);
    FillDotJobInfo(*ctx.info, grid, seconds, 0);
    // The thumbnail reads *ctx.info, so it must come after FillDotJobInfo.
    if (!MakeDotThumbnail(grid, *ctx.info, 2, ctx.thumbnail)) {
      state.SkipWithError("no thumbnail");
      return;
    }
    benchmark::DoNotOptimize(ctx.thumbnail.bits.data());
  }
  // Reports the size of the stream left by the last iteration.
  state.counters["stream_bytes"] = static_cast<double>(ctx.stream.size());
}
BENCHMARK(BM_DotGridStreamEstimateAndThumbnail)->Arg(1000)->Unit(benchmark::kMillisecond);

// The three parts on their own, to see where the time goes.
void BM_DotGridParts(benchmark::State& state) {
  DotGrid grid;
  grid.rows = grid.columns = 1000;
  grid.row_spacing = grid.column_spacing = 0.5;
  JobContext ctx;
  ctx.settings.start_vel = 10.0;
  // The stream and info are built once before timing, so the estimate and thumbnail cases find
  // their inputs ready.
  BuildDotStream(ctx, grid);
  double on = 0.0;
  double travel = 0.0;
  FillDotJobInfo(*ctx.info, grid, EstimateJob(ctx, on, travel), 0);
  for (auto _ : state) {
    // Argument 0 times the stream, 1 the estimate, and any other value the thumbnail.
    switch (state.range(0)) {
      case 0:
        BuildDotStream(ctx, grid);
        break;
      case 1:
        benchmark::DoNotOptimize(EstimateJob(ctx, on, travel));
        break;
      default:
        MakeDotThumbnail(grid, *ctx.info, 2, ctx.thumbnail);
        break;
    }
  }
}
BENCHMARK(BM_DotGridParts)->ArgName("stream0_estimate1_thumbnail2")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_RefreshThousandNamesFromSimulatedController(benchmark::State& state) {
  usbport::fake::ScopedFakeUsb usb;  // no real USB device is touched
  auto core = std::make_shared<sim::ControllerCore>();
  core->SetLogging(false);
  // Stores 1,000 files named JOB0 to JOB999, each with the content {1}.
  for (int i = 0; i < 1000; ++i) core->PutFile(sim::StoredFile{"JOB" + std::to_string(i), {1}, {}});
  core->SetDefaultFile("JOB500");
  sim::UdpControllerOptions options;
  options.address = "127.0.0.3";
  options.port = sim::PickFreeLoopbackPort();
  options.lifetime = std::chrono::minutes(10);
  sim::UdpController controller(options, core);
  if (!controller.Start()) {
    state.SkipWithError("cannot bind the simulated controller");
    return;
  }
  CMotionMgr link;
  // Only a result of 1 counts as connected.
  if (link.CommSwitch(0, options.address, options.port) != 1) {
    state.SkipWithError("cannot connect");
    return;
  }
  link.m_isOpen = true;
  // One 16-byte slot per name the controller list can hold, viewed below as rows of 16 bytes.
  std::vector<unsigned char> buffer(kControllerNameCapacity * 16);
  auto* names = reinterpret_cast<unsigned char(*)[16]>(buffer.data());
  for (auto _ : state) {
    // Zeroed before each refresh, so no name from the previous one remains.
    std::fill(buffer.begin(), buffer.end(), 0);
    long count = 0;
    long default_index = -1;
    if (link.GetFileNameList(names, kControllerNameCapacity, count, default_index) != 0) {
      state.SkipWithError("the list failed");
      return;
    }
    const std::vector<std::string> shown = ControllerFileNames(names, count, kControllerNameCapacity);
    // Checks that every stored name arrived and converted.
    if (shown.size() != 1000) {
      state.SkipWithError("names missing");
      return;
    }
    benchmark::DoNotOptimize(shown.data());
  }
}
BENCHMARK(BM_RefreshThousandNamesFromSimulatedController)->Unit(benchmark::kMillisecond);

}  // namespace
