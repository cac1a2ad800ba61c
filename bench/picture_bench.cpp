// Picture work on the sizes an engraving job meets: decoding a scan,
// dithering it, and reading it back row by row as the job builders do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "cadcore/entities/image.h"
#include "cadcore/operation/operation.h"
#include "platform/picture/picture.h"
#include "test_support/child_run.h"
#include "test_support/damaged_pictures.h"

namespace {

// A grey ramp with some texture, so that the codecs have work to do.
CxImage ramp(DWORD w, DWORD h) {
  CxImage p;
  p.Create(w, h, 24);
  for (DWORD y = 0; y < h; ++y)
    for (DWORD x = 0; x < w; ++x) {
      auto const v = static_cast<BYTE>((x * 255 / w + (x ^ y) % 17) & 0xFF);
      p.SetPixelColor(x, y, RGB(v, v, v));
    }
  return p;
}

void BM_DecodePng(benchmark::State& state) {
  DWORD const side = static_cast<DWORD>(state.range(0));
  std::vector<BYTE> bytes;
  ramp(side, side).Encode(kPicturePng, bytes);
  for (auto _ : state) {
    CxImage p(bytes.data(), static_cast<DWORD>(bytes.size()), kPicturePng);
    benchmark::DoNotOptimize(p.GetDIB());
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_DecodePng)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg(benchmark::State& state) {
  DWORD const side = static_cast<DWORD>(state.range(0));
  std::vector<BYTE> bytes;
  ramp(side, side).Encode(kPictureJpg, bytes);
  for (auto _ : state) {
    CxImage p(bytes.data(), static_cast<DWORD>(bytes.size()), kPictureJpg);
    benchmark::DoNotOptimize(p.GetDIB());
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_DecodeJpeg)->Arg(2000)->Unit(benchmark::kMillisecond);

// A photograph-like 320 x 240 JPEG of some 62 KB, as it is (0) or its frame
// header claiming a square of the side given (16384: 805 MB of pixels,
// which its bytes cannot code). Each decode runs in a forked child, so that its peak
// memory is its own; the time is the child's processor time.
void BM_DecodeJpegClaimingSide(benchmark::State& state) {
  CxImage photo;
  photo.Create(320, 240, 24);
  for (unsigned y = 0; y < 240; ++y)
    for (unsigned x = 0; x < 320; ++x)
      photo.SetPixelColor(x, y,
                          RGB(test_support::PhotoSample(x, y, 0), test_support::PhotoSample(x, y, 1),
                              test_support::PhotoSample(x, y, 2)));
  std::vector<BYTE> bytes;
  photo.Encode(kPictureJpg, bytes);
  auto const side = static_cast<std::uint16_t>(state.range(0));
  if (side != 0) bytes = test_support::JpegClaimingSize(bytes, side, side);
  double peak_mb = 0;
  bool decoded = false;
  for (auto _ : state) {
    test_support::ChildRun const run = test_support::RunInChild(
        [&] {
          CxImage p(bytes.data(), static_cast<DWORD>(bytes.size()), kPictureJpg);
          return p.IsValid();
        },
        {600.0, 0});
    if (!run.finished) {
      state.SkipWithError("the child did not report");
      return;
    }
    state.SetIterationTime(run.cpu_seconds);
    peak_mb = std::max(peak_mb, static_cast<double>(run.peak_growth_kib) * 1024.0 / 1e6);
    decoded = run.answer;
  }
  state.counters["file_KB"] = static_cast<double>(bytes.size()) / 1e3;
  state.counters["peak_MB"] = peak_mb;
  state.counters["decoded"] = decoded ? 1 : 0;
}
BENCHMARK(BM_DecodeJpegClaimingSide)
    ->Arg(0)
    ->Arg(16384)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_DitherFloydSteinberg(benchmark::State& state) {
  DWORD const side = static_cast<DWORD>(state.range(0));
  CxImage const source = ramp(side, side);
  for (auto _ : state) {
    CxImage p(source);
    p.Dither(0);
    benchmark::DoNotOptimize(p.GetDIB());
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_DitherFloydSteinberg)->Arg(2000)->Unit(benchmark::kMillisecond);

// Every row of a 2000 × 2000 picture as engraving samples.
void BM_EngravingRows(benchmark::State& state) {
  m_iUserCount = 13;
  Dw_Operation op;
  op.init(nullptr, "bench");
  DWORD const side = static_cast<DWORD>(state.range(0));
  Dw_Image image;
  image.image(new CxImage(ramp(side, side)));
  image.width(100);
  image.height(100);
  for (auto _ : state) {
    long on = 0;
    for (int row = 0; row < static_cast<int>(side); ++row) {
      _tagspt const* samples = image.GetLineArray(row);
      for (DWORD i = 0; i < side; ++i) on += samples[i].on;
    }
    benchmark::DoNotOptimize(on);
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_EngravingRows)->Arg(2000)->Unit(benchmark::kMillisecond);

// A new white picture of 1, 4 or 8 bits a pixel at the largest size a
// picture may have (16,384 x 16,384), as a metafile drawn into pixels for
// an engraving begins.
void BM_CreateWhite(benchmark::State& state) {
  DWORD const bpp = static_cast<DWORD>(state.range(0));
  for (auto _ : state) {
    CxImage p;
    benchmark::DoNotOptimize(p.Create(16384, 16384, bpp));
  }
  state.SetItemsProcessed(state.iterations() * 16384 * 16384);
}
BENCHMARK(BM_CreateWhite)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

// The picture processing dialog's steps on a 4000 × 3000 grey scan, each on
// a fresh copy: brightness and contrast, adaptive threshold, unsharp mask.
CxImage grey_scan() {
  CxImage p;
  p.Create(4000, 3000, 8);
  for (DWORD y = 0; y < 3000; ++y) {
    BYTE* row = p.GetBits(y);
    for (DWORD x = 0; x < 4000; ++x) row[x] = static_cast<BYTE>((x * 255 / 4000 + (x ^ y) % 23) & 0xFF);
  }
  return p;
}

void BM_ProcessingSteps(benchmark::State& state) {
  CxImage const scan = grey_scan();
  for (auto _ : state) {
    CxImage p(scan);
    p.Light(20, 30);
    p.AdaptiveThreshold(0, 64, nullptr, 0, 0.5f);
    CxImage q(scan);
    q.UnsharpMask(5.0f, 0.5f, 0);
    benchmark::DoNotOptimize(p.GetDIB());
    benchmark::DoNotOptimize(q.GetDIB());
  }
}
BENCHMARK(BM_ProcessingSteps)->Unit(benchmark::kMillisecond);

void BM_UnsharpMaskOnly(benchmark::State& state) {
  CxImage const scan = grey_scan();
  for (auto _ : state) {
    CxImage q(scan);
    q.UnsharpMask(5.0f, 0.5f, 0);
    benchmark::DoNotOptimize(q.GetDIB());
  }
}
BENCHMARK(BM_UnsharpMaskOnly)->Unit(benchmark::kMillisecond);
