// Playing metafile pictures onto a screen-sized surface: many lines drawn
// with the widest pen a file may ask for, one polygon of many points, fills
// over the whole frame one after another, text in a font many times the
// frame's height, and letters each in a font of a face no one has; a play
// stops at its work budget, and the counters say whether it did. Then
// metafiles drawn into the 1-bit pixels an engraving burns, at the step of
// a tenth of a millimetre and at the largest size a picture may have. The
// files are written here record by record, as a drawing program's export
// lays them out.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/picture/metafile.h"
#include "platform/picture/metafile_pixels.h"
#include "wmf_bytes.h"

namespace {

// An EMF whose frame is width x height reference pixels at ten to the
// millimetre, so that one logical unit is one pixel at that size.
class EmfBytes {
 public:
  EmfBytes(int width, int height) {
    Record(1, {0,
               0,
               Word(width),
               Word(height),  // bounds
               0,
               0,
               Word(width * 10),
               Word(height * 10),  // frame
               0x464D4520,
               0x10000,
               0,
               0,
               1,
               0,
               0,
               0,
               1000,
               1000,
               100,
               100});  // sizes later
  }
  // A solid pen `width` logical units wide, made and selected as object 1.
  void Pen(int width, std::uint32_t colour) {
    Record(38, {1, 0, Word(width), 0, colour});
    Record(37, {1});
  }
  // A solid brush of that colour, made and selected as object 2.
  void Brush(std::uint32_t colour) {
    Record(39, {2, 0, colour, 0});
    Record(37, {2});
  }
  void Rectangle(int left, int top, int right, int bottom) {
    Record(43, {Word(left), Word(top), Word(right), Word(bottom)});
  }
  // An Arial font `height` logical units high (negative: the em), made and
  // selected as object 3.
  void Font(int height) {
    std::vector<std::uint32_t> fields = {3, Word(height), 0, 0, 0, 400, 0, 0};
    const char16_t face[16 * 2] = u"Arial";
    for (int i = 0; i < 16; ++i)
      fields.push_back(std::uint32_t{face[2 * i]} | (std::uint32_t{face[2 * i + 1]} << 16));
    Record(82, fields);
    Record(37, {3});
  }
  void BkMode(int mode) { Record(18, {Word(mode)}); }
  // UTF-16 text at (x, y); the spacing the record gives goes unread.
  void Text(int x, int y, const std::u16string& text) {
    const auto n = static_cast<std::uint32_t>(text.size());
    const std::uint32_t string_at = 76, dx_at = string_at + (2 * n + 3) / 4 * 4;
    std::vector<std::uint32_t> fields = {
        0, 0,         Word(-1), Word(-1), 1, 0x3F800000, 0x3F800000, Word(x), Word(y),
        n, string_at, 0,        0,        0, Word(-1),   Word(-1),   dx_at};
    for (std::size_t i = 0; i < n; i += 2)
      fields.push_back(std::uint32_t{text[i]} | (i + 1 < n ? std::uint32_t{text[i + 1]} << 16 : 0));
    fields.resize(fields.size() + n, 0);
    Record(84, fields);
  }
  // A polyline (86: polygon, 87: polyline) of 16-bit points.
  void Points(std::uint32_t type, const std::vector<std::int16_t>& xy) {
    std::vector<std::uint32_t> fields = {0, 0, 0, 0, static_cast<std::uint32_t>(xy.size() / 2)};
    for (std::size_t i = 0; i < xy.size(); i += 2)
      fields.push_back(static_cast<std::uint16_t>(xy[i]) |
                       (std::uint32_t{static_cast<std::uint16_t>(xy[i + 1])} << 16));
    Record(type, fields);
  }
  std::vector<BYTE> Finish() {
    Record(14, {0, 16, 20});
    Put(48, static_cast<std::uint32_t>(bytes_.size()));  // nBytes
    Put(52, records_);                                   // nRecords
    Put(56, 4);                                          // nHandles
    return bytes_;
  }

 private:
  static std::uint32_t Word(int v) { return static_cast<std::uint32_t>(v); }
  void Put(std::size_t at, std::uint32_t v) {
    for (int b = 0; b < 4; ++b) bytes_[at + b] = static_cast<BYTE>(v >> (8 * b));
  }
  void Record(std::uint32_t type, const std::vector<std::uint32_t>& fields) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + 8 + 4 * fields.size());
    Put(at, type);
    Put(at + 4, static_cast<std::uint32_t>(8 + 4 * fields.size()));
    for (std::size_t i = 0; i < fields.size(); ++i) Put(at + 8 + 4 * i, fields[i]);
    ++records_;
  }
  std::vector<BYTE> bytes_;
  std::uint32_t records_ = 0;
};

// Points spread over the frame, the same on every run.
struct Scatter {
  std::uint32_t state = 12345;
  std::int16_t Next(int range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<std::int16_t>((state >> 8) % static_cast<std::uint32_t>(range));
  }
};

class Screen {
 public:
  Screen(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Screen() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  Metafile_Work Play(const Metafile& m) const {
    Metafile_Work work;
    m.Render(dc_, 0, 0, width_, height_, 0, m.GetHeight(), m.GetWidth(), -m.GetHeight(), &work);
    return work;
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// Plays the picture on every iteration; the counters give the file's size,
// the work the play counted (in millions of units) and whether it stopped
// at its budget.
void PlayEach(benchmark::State& state, const Screen& screen, const Metafile& m, std::size_t bytes) {
  Metafile_Work work;
  for (auto _ : state) work = screen.Play(m);
  state.counters["file_kib"] = static_cast<double>(bytes) / 1024;
  state.counters["work_m"] = static_cast<double>(work.spent) / 1e6;
  state.counters["cut_short"] = work.cut_short ? 1 : 0;
}

// Lines from one random point to another, each its own record, drawn
// with a pen 4,096 pixels wide, at 1920 x 1080.
void BM_PlayWidePenLines(benchmark::State& state) {
  constexpr int kWidth = 1920, kHeight = 1080;
  EmfBytes emf(kWidth, kHeight);
  emf.Pen(4096, 0x00FF0000);
  Scatter at;
  for (int i = 0; i < state.range(0); ++i)
    emf.Points(87, {at.Next(kWidth), at.Next(kHeight), at.Next(kWidth), at.Next(kHeight)});
  const std::vector<BYTE> bytes = emf.Finish();
  Metafile m;
  if (!m.Decode(bytes.data(), bytes.size())) state.SkipWithError(m.GetLastError().c_str());
  Screen screen(kWidth, kHeight);
  PlayEach(state, screen, m, bytes.size());
}
BENCHMARK(BM_PlayWidePenLines)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// One filled and outlined polygon whose points jump across the frame, so
// that nearly every edge crosses most rows, at 640 x 480.
void BM_PlayManyPointPolygon(benchmark::State& state) {
  constexpr int kWidth = 640, kHeight = 480;
  EmfBytes emf(kWidth, kHeight);
  Scatter at;
  std::vector<std::int16_t> xy;
  for (int i = 0; i < state.range(0); ++i) {
    xy.push_back(at.Next(kWidth));
    xy.push_back(at.Next(kHeight));
  }
  emf.Points(86, xy);
  const std::vector<BYTE> bytes = emf.Finish();
  Metafile m;
  if (!m.Decode(bytes.data(), bytes.size())) state.SkipWithError(m.GetLastError().c_str());
  Screen screen(kWidth, kHeight);
  PlayEach(state, screen, m, bytes.size());
}
BENCHMARK(BM_PlayManyPointPolygon)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(250000)
    ->Unit(benchmark::kMillisecond);

// One polyline of many points spread over the frame, its lines crossing each
// other everywhere, with a thin pen, a wide one and the widest, at 1920 x 1080.
void BM_PlayLongPolyline(benchmark::State& state) {
  constexpr int kWidth = 1920, kHeight = 1080;
  EmfBytes emf(kWidth, kHeight);
  emf.Pen(static_cast<int>(state.range(1)), 0x00FF0000);
  Scatter at;
  std::vector<std::int16_t> xy;
  for (int i = 0; i < state.range(0); ++i) {
    xy.push_back(at.Next(kWidth));
    xy.push_back(at.Next(kHeight));
  }
  emf.Points(87, xy);
  const std::vector<BYTE> bytes = emf.Finish();
  Metafile m;
  if (!m.Decode(bytes.data(), bytes.size())) state.SkipWithError(m.GetLastError().c_str());
  Screen screen(kWidth, kHeight);
  PlayEach(state, screen, m, bytes.size());
}
BENCHMARK(BM_PlayLongPolyline)
    ->Args({250000, 1})
    ->Args({250000, 40})
    ->Args({250000, 4096})
    ->Unit(benchmark::kMillisecond);

// Filled rectangles over the whole frame, each its own record, at
// 1920 x 1080: a megabyte holds 40,000 of them.
void BM_PlayFullSurfaceFills(benchmark::State& state) {
  constexpr int kWidth = 1920, kHeight = 1080;
  EmfBytes emf(kWidth, kHeight);
  emf.Brush(0x000000FF);
  for (int i = 0; i < state.range(0); ++i) emf.Rectangle(0, 0, kWidth, kHeight);
  const std::vector<BYTE> bytes = emf.Finish();
  Metafile m;
  if (!m.Decode(bytes.data(), bytes.size())) state.SkipWithError(m.GetLastError().c_str());
  Screen screen(kWidth, kHeight);
  PlayEach(state, screen, m, bytes.size());
}
BENCHMARK(BM_PlayFullSurfaceFills)->Arg(1000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Text in a font four times the frame's height, at 1920 x 1080: records of
// an "M" whose strokes cross the whole surface, drawn over an opaque cell.
void BM_PlayHugeFontText(benchmark::State& state) {
  constexpr int kWidth = 1920, kHeight = 1080;
  EmfBytes emf(kWidth, kHeight);
  emf.Font(-4 * kHeight);
  emf.BkMode(2);
  for (int i = 0; i < state.range(0); ++i) emf.Text(-1000, -1500, u"M");
  const std::vector<BYTE> bytes = emf.Finish();
  Metafile m;
  if (!m.Decode(bytes.data(), bytes.size())) state.SkipWithError(m.GetLastError().c_str());
  Screen screen(kWidth, kHeight);
  PlayEach(state, screen, m, bytes.size());
}
BENCHMARK(BM_PlayHugeFontText)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// Letters each in a font of its own face, a name no installed font has,
// at 1920 x 1080: every face is looked up among the installed fonts the
// first time it draws. The names are new on every run, as a file of such
// faces brings them.
void BM_PlayUnknownFaces(benchmark::State& state) {
  constexpr int kWidth = 1920, kHeight = 1080;
  static int run = 0;
  Metafile_Work work;
  std::size_t size = 0;
  Screen screen(kWidth, kHeight);
  for (auto _ : state) {
    state.PauseTiming();
    WmfBytes wmf(kWidth, kHeight, 1440);
    Scatter at;
    ++run;
    for (int i = 0; i < state.range(0); ++i)
      wmf.LetterInFont(-40, "No Face " + std::to_string(run) + "-" + std::to_string(i),
                       static_cast<char>('A' + i % 26), at.Next(kWidth), at.Next(kHeight));
    const std::vector<BYTE> bytes = wmf.Finish();
    size = bytes.size();
    Metafile m;
    if (!m.Decode(bytes.data(), bytes.size())) state.SkipWithError(m.GetLastError().c_str());
    state.ResumeTiming();
    work = screen.Play(m);
  }
  state.counters["file_kib"] = static_cast<double>(size) / 1024;
  state.counters["work_m"] = static_cast<double>(work.spent) / 1e6;
  state.counters["cut_short"] = work.cut_short ? 1 : 0;
}
BENCHMARK(BM_PlayUnknownFaces)->Arg(1000)->Arg(12100)->Unit(benchmark::kMillisecond);

// Draws the picture into 1-bit pixels of that size on every iteration; the
// counters give the file's size, the pixels and whether the picture was
// drawn (or refused as too much work).
void DrawEach(benchmark::State& state, const std::vector<BYTE>& bytes, long columns, long rows) {
  Metafile m;
  if (!m.Decode(bytes.data(), bytes.size())) state.SkipWithError(m.GetLastError().c_str());
  bool drawn = false;
  for (auto _ : state) {
    CxImage pixels;
    drawn = DrawMetafilePixels(m, columns, rows, pixels);
    benchmark::DoNotOptimize(pixels.GetDIB());
  }
  state.counters["file_kib"] = static_cast<double>(bytes.size()) / 1024;
  state.counters["mpixels"] = static_cast<double>(columns) * static_cast<double>(rows) / 1e6;
  state.counters["drawn"] = drawn ? 1 : 0;
}

// A frame of `side` tenths of a millimetre, a pixel each at the engraving
// step of 0.1 mm, filled `fills` times over by rectangles without an
// outline (14 bytes each), then padded with comments to `kib` kilobytes.
std::vector<BYTE> FullFrameFills(int fills, int side, int kib) {
  WmfBytes wmf(side, side, 254);
  wmf.Pen(0x00000000, 5);
  wmf.Brush(0x000000FF);
  for (int i = 0; i < fills; ++i) wmf.Rectangle(0, 0, side, side);
  for (const std::size_t want = static_cast<std::size_t>(kib) * 1024;;) {
    WmfBytes whole = wmf;
    const std::size_t size = whole.Finish().size();
    if (size >= want) break;
    wmf.Comment(std::min<std::size_t>(want - size, 32000));
  }
  return wmf.Finish();
}

// The picture of FullFrameFills for a benchmark's arguments (fills, side,
// kilobytes), and its pixels at 0.1 mm.
struct SizedPicture {
  std::vector<BYTE> bytes;
  Metafile m;
  long long columns = 0, rows = 0;
};
SizedPicture FullFrameFillsFor(benchmark::State& state) {
  SizedPicture p;
  p.bytes = FullFrameFills(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                           static_cast<int>(state.range(2)));
  if (!p.m.Decode(p.bytes.data(), p.bytes.size()) ||
      !MetafilePixelSize(p.m.GetWidth() / 100.0, p.m.GetHeight() / 100.0, 0.1, p.columns, p.rows))
    state.SkipWithError("no picture of that size");
  return p;
}

// Drawn into pixels: 250 fills over a frame of 409 mm (4,094 x 4,094
// pixels) and 254 over one of 1,638 mm, the largest a picture may be at
// that step (16,384 x 16,384), both refused as more work than a drawing
// into pixels may do; 300 of them in a file of 503 KB, refused at that
// size when counted rather than after drawing for as long as its bytes
// allowed; 3 in a file of a few hundred bytes, and 7 in one of 100 KB,
// about the most that size allows, drawn.
void BM_PixelsOfFullFrameFills(benchmark::State& state) {
  const SizedPicture p = FullFrameFillsFor(state);
  DrawEach(state, p.bytes, static_cast<long>(p.columns), static_cast<long>(p.rows));
}
BENCHMARK(BM_PixelsOfFullFrameFills)
    ->Args({250, 4094, 0})
    ->Args({254, 16384, 0})
    ->Args({300, 16384, 503})
    ->Args({3, 16384, 0})
    ->Args({7, 16384, 100})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The question the import asks of the same pictures at the same sizes,
// answered by counting their drawing alone.
void BM_PixelsQuestionOfFullFrameFills(benchmark::State& state) {
  const SizedPicture p = FullFrameFillsFor(state);
  bool drawn = false;
  for (auto _ : state)
    drawn = MetafileDrawsIntoPixels(p.m, static_cast<long>(p.columns), static_cast<long>(p.rows));
  state.counters["file_kib"] = static_cast<double>(p.bytes.size()) / 1024;
  state.counters["drawn"] = drawn ? 1 : 0;
}
BENCHMARK(BM_PixelsQuestionOfFullFrameFills)
    ->Args({300, 16384, 503})
    ->Args({7, 16384, 100})
    ->Unit(benchmark::kMillisecond);

// Figures spread over a frame of 1,638 mm, drawn at 0.1 mm into the
// largest pixels a picture may have: small filled squares, each its own
// record, which each of the 64 bands plays again (kind 0); or one polyline
// with a thin pen from one random point to the next, lines far apart that
// each band draws its part of (kind 1).
void BM_PixelsOfScatteredFigures(benchmark::State& state) {
  constexpr int kSide = 16384, kSquare = 40;
  WmfBytes wmf(kSide, kSide, 254);
  wmf.Pen(0x00000000);
  wmf.Brush(0x00000000);
  Scatter at;
  std::vector<std::int16_t> xy;
  for (int i = 0; i < state.range(1); ++i) {
    const int x = at.Next(kSide - kSquare), y = at.Next(kSide - kSquare);
    if (state.range(0) == 0) wmf.Rectangle(x, y, x + kSquare, y + kSquare);
    xy.push_back(static_cast<std::int16_t>(x));
    xy.push_back(static_cast<std::int16_t>(y));
  }
  if (state.range(0) == 1) wmf.Polyline(xy);
  DrawEach(state, wmf.Finish(), kSide, kSide);
}
BENCHMARK(BM_PixelsOfScatteredFigures)
    ->Args({0, 10000})
    ->Args({0, 25000})
    ->Args({0, 40000})
    ->Args({1, 4096})
    ->Args({1, 8192})
    ->Args({1, 16384})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Two filled bars over an inch by half an inch (142 bytes), at 0.1 mm (254
// x 127 pixels) and stretched over the largest a picture may be (16,384 x
// 16,384).
void BM_PixelsOfBars(benchmark::State& state) {
  WmfBytes wmf(100, 50, 100);
  wmf.Pen(0x00000000);
  wmf.Brush(0x00000000);
  wmf.Rectangle(10, 5, 40, 25);
  wmf.Brush(0x000000FF);
  wmf.Rectangle(60, 30, 90, 45);
  DrawEach(state, wmf.Finish(), static_cast<long>(state.range(0)),
           static_cast<long>(state.range(1)));
}
BENCHMARK(BM_PixelsOfBars)->Args({254, 127})->Args({16384, 16384})->Unit(benchmark::kMillisecond);

}  // namespace
