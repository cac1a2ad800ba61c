// The estimate walks job streams it did not build (a controller's stored job
// read back, a file from disk): any bytes must be walked without reading past
// them, and every sum must stay a finite, non-negative number. The first
// byte picks the protocol and the clamp wait.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "jobstream/estimate/job_estimate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  JobEstimateInputs in;
  in.new_protocol = (data[0] & 1) != 0;
  in.press_time = static_cast<std::int16_t>((data[0] >> 1) * 100 - 6000);
  in.planner_time = in.new_protocol ? 1.5 : 0.0;
  const std::span<const std::uint8_t> stream(data + 1, size - 1);
  double on = -1.0;
  double off = -1.0;
  const double t = EstimateJob(stream, in, on, off);
  if (!std::isfinite(t) || !std::isfinite(on) || !std::isfinite(off)) std::abort();
  if (on < 0.0 || off < 0.0) std::abort();
  // The same stream walked again gives the same sums.
  double on2 = 0.0;
  double off2 = 0.0;
  if (EstimateJob(stream, in, on2, off2) != t || on2 != on || off2 != off) std::abort();
  return 0;
}
