// Metafile pictures: what a WMF or EMF draws, played onto a surface, must be
// pixel for pixel what the same drawing made directly on a surface gives;
// the picture's size comes from its frame; damaged files and files that ask
// for too much are refused whole, and a huge destination costs no more than
// the surface it lands on.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "metafile_test_util.h"
#include "pixel_test_util.h"
#include "platform/gdi/recording_dc.h"
#include "platform/picture/metafile.h"
#include "test_support/child_run.h"
#include "test_support/scratch_folder.h"

namespace platform::testing {
namespace {

constexpr char kFace[] = "Liberation Sans";

// Restores the ceilings a test lowered.
class LimitsGuard {
 public:
  LimitsGuard() : saved_(metafile_limits()) {}
  ~LimitsGuard() { metafile_limits() = saved_; }

 private:
  Metafile_Limits saved_;
};

// A copy of the first `size` bytes between unreadable pages, more of them on
// each side than a 16-bit count reaches: a read before the start or past the
// end faults even inside the metafile library, which the sanitizers do not
// see into.
class GuardedBytes {
 public:
  GuardedBytes(const unsigned char* data, std::size_t size) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t guard = std::max<std::size_t>(page, 256 * 1024);
    span_ = guard + (size + page - 1) / page * page + guard;
    void* base = mmap(nullptr, span_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) throw std::bad_alloc();
    base_ = static_cast<unsigned char*>(base);
    mprotect(base_, guard, PROT_NONE);
    mprotect(base_ + span_ - guard, guard, PROT_NONE);
    data_ = base_ + span_ - guard - size;
    if (size != 0) std::memcpy(data_, data, size);
  }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;
  ~GuardedBytes() { munmap(base_, span_); }
  const unsigned char* data() const { return data_; }

 private:
  unsigned char* base_ = nullptr;
  unsigned char* data_ = nullptr;
  std::size_t span_ = 0;
};

bool Refused(const std::vector<unsigned char>& bytes, std::size_t size) {
  const GuardedBytes guarded(bytes.data(), size);
  Metafile m;
  return !m.Decode(guarded.data(), size) && !m.IsValid();
}

// The whole picture, upright, into (x, y, cx, cy) as a picture object renders it.
void Play(const Metafile& m, HDC dc, long x, long y, long cx, long cy) {
  ASSERT_TRUE(m.Render(dc, x, y, cx, cy, 0, m.GetHeight(), m.GetWidth(), -m.GetHeight()));
}

void ExpectSamePixels(const DibSurface& played, const DibSurface& direct, const DibSurface& blank) {
  EXPECT_NE(direct.Bytes(), blank.Bytes()) << "the direct drawing drew nothing";
  EXPECT_TRUE(played.Bytes() == direct.Bytes()) << "the played picture differs";
}

void Select(HDC dc, HGDIOBJ object) {
  HGDIOBJ old = SelectObject(dc, object);
  if (old != nullptr && old != GetStockObject(BLACK_PEN) && old != GetStockObject(WHITE_BRUSH) &&
      old != GetStockObject(NULL_PEN) && old != GetStockObject(NULL_BRUSH) &&
      old != GetStockObject(SYSTEM_FONT))
    DeleteObject(old);
}

HFONT Font(int height) {
  return CreateFont(height, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, kFace);
}

class MetafileTest : public ::testing::Test {
 protected:
  test_support::ScratchFolder scratch_{"metafile"};
};

// ---- drawing ------------------------------------------------------------------------------

// Lines, a polygon, a dashed polyline, a hatched rectangle, an ellipse and
// text, in a 200 x 100 frame at 100 units per inch.
std::vector<unsigned char> SampleWmf(const std::filesystem::path& file) {
  WmfWriter w(file, 200, 100, 100);
  w.Add(U_WMRSETBKMODE_set(U_TRANSPARENT));
  w.Pen(U_PS_SOLID, 3, UColour(255, 0, 0));
  w.Brush(U_BS_SOLID, UColour(0, 0, 255));
  const U_POINT16 triangle[] = {{10, 10}, {90, 20}, {50, 80}};
  w.Add(U_WMRPOLYGON_set(3, triangle));
  w.Pen(U_PS_DASH, 1, UColour(0, 0, 0));
  const U_POINT16 zigzag[] = {{100, 10}, {190, 30}, {120, 90}};
  w.Add(U_WMRPOLYLINE_set(3, zigzag));
  w.Brush(U_BS_HATCHED, UColour(0, 160, 0), U_HS_DIAGCROSS);
  w.Add(U_WMRRECTANGLE_set(U_RECT16_set({110, 50}, {190, 95})));
  w.Add(U_WMRELLIPSE_set(U_RECT16_set({20, 60}, {80, 95})));
  w.Add(U_WMRMOVETO_set({5, 95}));
  w.Add(U_WMRLINETO_set({195, 5}));
  w.Font(-16, kFace);
  w.Add(U_WMRSETTEXTCOLOR_set(UColour(128, 0, 128)));
  w.Add(U_WMRTEXTOUT_set({120, 5}, const_cast<char*>("Hi")));
  return w.Finish();
}

void DrawSampleDirectly(HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  Select(dc, CreatePen(PS_SOLID, 3, RGB(255, 0, 0)));
  Select(dc, CreateSolidBrush(RGB(0, 0, 255)));
  const POINT triangle[] = {{10, 10}, {90, 20}, {50, 80}};
  Polygon(dc, triangle, 3);
  Select(dc, CreatePen(PS_DASH, 1, RGB(0, 0, 0)));
  const POINT zigzag[] = {{100, 10}, {190, 30}, {120, 90}};
  Polyline(dc, zigzag, 3);
  Select(dc, CreateHatchBrush(HS_DIAGCROSS, RGB(0, 160, 0)));
  Rectangle(dc, 110, 50, 190, 95);
  Ellipse(dc, 20, 60, 80, 95);
  MoveToEx(dc, 5, 95, nullptr);
  LineTo(dc, 195, 5);
  Select(dc, Font(-16));
  SetTextColor(dc, RGB(128, 0, 128));
  TextOut(dc, 120, 5, "Hi", 2);
  Select(dc, GetStockObject(BLACK_PEN));
  Select(dc, GetStockObject(WHITE_BRUSH));
  Select(dc, GetStockObject(SYSTEM_FONT));
}

TEST_F(MetafileTest, AWmfPlaysAsTheSameDrawingMadeDirectly) {
  const Metafile m = Decoded(SampleWmf(scratch_ / "sample.wmf"));
  ASSERT_FALSE(m.IsEnhanced());
  DibSurface played(200, 100, 32), direct(200, 100, 32), blank(200, 100, 32);
  Play(m, played.dc(), 0, 0, 200, 100);
  DrawSampleDirectly(direct.dc());
  ExpectSamePixels(played, direct, blank);
}

TEST_F(MetafileTest, AnEmfPlaysAsTheSameDrawingMadeDirectly) {
  EmfWriter w(scratch_ / "sample.emf", 200, 100);
  const U_RECTL any = rectl_set(pointl_set(0, 0), pointl_set(200, 100));
  w.Add(U_EMRSETBKMODE_set(U_TRANSPARENT));
  w.Pen(U_PS_SOLID, 3, UColour(255, 0, 0));
  w.Brush(U_BS_SOLID, UColour(0, 0, 255));
  const U_POINT16 triangle[] = {{10, 10}, {90, 20}, {50, 80}};
  w.Add(U_EMRPOLYGON16_set(any, 3, triangle));
  // A square with a square hole, one poly-polygon.
  const U_POINT16 squares[] = {{110, 10}, {190, 10}, {190, 60}, {110, 60},
                               {130, 20}, {170, 20}, {170, 50}, {130, 50}};
  const uint32_t counts[] = {4, 4};
  w.Add(U_EMRPOLYPOLYGON16_set(any, 2, counts, 8, squares));
  // A path, filled without an outline.
  w.Brush(U_BS_SOLID, UColour(0, 160, 0));
  w.Add(U_EMRBEGINPATH_set());
  w.Add(U_EMRMOVETOEX_set(pointl_set(20, 85)));
  w.Add(U_EMRLINETO_set(pointl_set(80, 85)));
  w.Add(U_EMRLINETO_set(pointl_set(50, 98)));
  w.Add(U_EMRCLOSEFIGURE_set());
  w.Add(U_EMRENDPATH_set());
  w.Add(U_EMRFILLPATH_set(any));
  w.Add(U_EMRELLIPSE_set(rectl_set(pointl_set(120, 65), pointl_set(190, 95))));
  w.Font(-16, kFace);
  w.Add(U_EMRSETTEXTCOLOR_set(UColour(128, 0, 128)));
  w.Text(95, 70, "Ok");
  const Metafile m = Decoded(w.Finish());
  ASSERT_TRUE(m.IsEnhanced());

  DibSurface played(200, 100, 32), direct(200, 100, 32), blank(200, 100, 32);
  Play(m, played.dc(), 0, 0, 200, 100);
  HDC dc = direct.dc();
  SetBkMode(dc, TRANSPARENT);
  Select(dc, CreatePen(PS_SOLID, 3, RGB(255, 0, 0)));
  Select(dc, CreateSolidBrush(RGB(0, 0, 255)));
  const POINT tri[] = {{10, 10}, {90, 20}, {50, 80}};
  Polygon(dc, tri, 3);
  const POINT outer[] = {{110, 10}, {190, 10}, {190, 60}, {110, 60}};
  const POINT inner[] = {{130, 20}, {170, 20}, {170, 50}, {130, 50}};
  BeginPath(dc);
  Polygon(dc, outer, 4);
  Polygon(dc, inner, 4);
  EndPath(dc);
  StrokeAndFillPath(dc);
  Select(dc, CreateSolidBrush(RGB(0, 160, 0)));
  HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
  const POINT path[] = {{20, 85}, {80, 85}, {50, 98}};
  Polygon(dc, path, 3);
  SelectObject(dc, pen);
  Ellipse(dc, 120, 65, 190, 95);
  Select(dc, Font(-16));
  SetTextColor(dc, RGB(128, 0, 128));
  TextOut(dc, 95, 70, "Ok", 2);
  Select(dc, GetStockObject(BLACK_PEN));
  Select(dc, GetStockObject(WHITE_BRUSH));
  Select(dc, GetStockObject(SYSTEM_FONT));
  ExpectSamePixels(played, direct, blank);
  EXPECT_EQ(GetPixel(played.dc(), 150, 35), RGB(255, 255, 255)) << "the hole stays open";
  EXPECT_EQ(GetPixel(played.dc(), 150, 15), RGB(0, 0, 255));
}

TEST_F(MetafileTest, TheFrameStretchesOntoTheDestinationAndPensAndFontsFollow) {
  // The file draws in its own window (0..400 by 0..200 units) over the frame.
  WmfWriter w(scratch_ / "window.wmf", 200, 100, 100);
  w.Add(U_WMRSETWINDOWORG_set({0, 0}));
  w.Add(U_WMRSETWINDOWEXT_set({400, 200}));
  w.Pen(U_PS_SOLID, 4, UColour(255, 0, 0));
  w.Brush(U_BS_SOLID, UColour(0, 0, 255));
  const U_POINT16 quad[] = {{20, 20}, {300, 40}, {360, 180}, {60, 160}};
  w.Add(U_WMRPOLYGON_set(4, quad));
  const Metafile m = Decoded(w.Finish());

  // Played at twice the frame's 200 x 100: one file unit is one pixel.
  DibSurface played(400, 200, 32), direct(400, 200, 32), blank(400, 200, 32);
  Play(m, played.dc(), 0, 0, 400, 200);
  Select(direct.dc(), CreatePen(PS_SOLID, 4, RGB(255, 0, 0)));
  Select(direct.dc(), CreateSolidBrush(RGB(0, 0, 255)));
  const POINT same[] = {{20, 20}, {300, 40}, {360, 180}, {60, 160}};
  Polygon(direct.dc(), same, 4);
  Select(direct.dc(), GetStockObject(BLACK_PEN));
  Select(direct.dc(), GetStockObject(WHITE_BRUSH));
  ExpectSamePixels(played, direct, blank);

  // The picture entity's call: from the bottom edge upwards, over the
  // source from its origin, which is the same upright picture.
  DibSurface flipped(400, 200, 32);
  ASSERT_TRUE(m.Render(flipped.dc(), 0, 200, 400, -200, 0, 0, m.GetWidth(), m.GetHeight()));
  EXPECT_TRUE(flipped.Bytes() == played.Bytes());
}

TEST_F(MetafileTest, SizesComeFromTheFrameInHundredthsOfAMillimetre) {
  WmfWriter inch(scratch_ / "inch.wmf", 200, 100, 100);
  inch.Pen(U_PS_SOLID, 1, UColour(0, 0, 0));
  const Metafile wmf = Decoded(inch.Finish());
  EXPECT_EQ(wmf.GetWidth(), 5080);
  EXPECT_EQ(wmf.GetHeight(), 2540);
  EmfWriter frame(scratch_ / "frame.emf", 200, 100);  // 20 mm by 10 mm
  const Metafile emf = Decoded(frame.Finish());
  EXPECT_EQ(emf.GetWidth(), 2000);
  EXPECT_EQ(emf.GetHeight(), 1000);
}

TEST_F(MetafileTest, RenderLeavesTheDcAsItWas) {
  const Metafile m = Decoded(SampleWmf(scratch_ / "sample.wmf"));
  DibSurface surface(200, 100, 32);
  HDC dc = surface.dc();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  HFONT font = Font(-12);
  HGDIOBJ old_pen = SelectObject(dc, pen), old_brush = SelectObject(dc, brush),
          old_font = SelectObject(dc, font);
  SetTextColor(dc, RGB(7, 8, 9));
  SetBkColor(dc, RGB(10, 11, 12));
  SetBkMode(dc, OPAQUE);
  SetTextAlign(dc, TA_BASELINE);
  SetPolyFillMode(dc, WINDING);
  SetROP2(dc, R2_XORPEN);
  MoveToEx(dc, 33, 44, nullptr);
  Play(m, dc, 0, 0, 200, 100);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
  EXPECT_EQ(GetTextColor(dc), RGB(7, 8, 9));
  EXPECT_EQ(GetBkColor(dc), RGB(10, 11, 12));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetTextAlign(dc), TA_BASELINE);
  EXPECT_EQ(GetPolyFillMode(dc), WINDING);
  EXPECT_EQ(GetROP2(dc), R2_XORPEN);
  POINT at{};
  MoveToEx(dc, 0, 0, &at);
  EXPECT_EQ(at.x, 33);
  EXPECT_EQ(at.y, 44);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_font);
  EXPECT_TRUE(DeleteObject(pen) && DeleteObject(brush) && DeleteObject(font));
}

TEST_F(MetafileTest, AHugeDestinationDrawsOnlyWhatLandsOnTheSurface) {
  // Figures that cover the whole frame, played a billion pixels wide: the
  // surface shows their inside, and playing costs what the surface holds.
  WmfWriter w(scratch_ / "cover.wmf", 200, 100, 100);
  w.Pen(U_PS_SOLID, 50, UColour(0, 0, 0));
  w.Brush(U_BS_SOLID, UColour(255, 0, 0));
  w.Add(U_WMRRECTANGLE_set(U_RECT16_set({0, 0}, {200, 100})));
  w.Add(U_WMRELLIPSE_set(U_RECT16_set({0, 0}, {200, 100})));
  const U_POINT16 diamond[] = {{100, 0}, {200, 50}, {100, 100}, {0, 50}};
  w.Add(U_WMRPOLYGON_set(4, diamond));
  w.Add(U_WMRPOLYLINE_set(4, diamond));
  const Metafile m = Decoded(w.Finish());
  DibSurface surface(64, 64, 32);
  Play(m, surface.dc(), -500'000'000, -250'000'000, 1'000'000'000, 500'000'000);
  for (int y = 0; y < 64; y += 9)
    for (int x = 0; x < 64; x += 9) EXPECT_EQ(GetPixel(surface.dc(), x, y), RGB(255, 0, 0));
}

// ---- what playing costs --------------------------------------------------------------------

// Playing keeps what the surface and the file's points hold: neither the
// pen's width nor how many pixels an outline passes adds to it. Measured in
// a forked child, whose address space is capped so that a regression fails
// here instead of taking the machine's memory.
TEST_F(MetafileTest, WidePensAndManyPointPolygonsPlayWithinWhatTheSurfaceHolds) {
  constexpr int kWidth = 640, kHeight = 480;
  constexpr long kMostGrowthKiB = (test_support::kSanitized ? 192 : 64) * 1024L;
  constexpr test_support::ChildLimits kChild{120.0, 3072};
  std::uint32_t state = 7;
  auto next = [&state](int range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int16_t>((state >> 8) % static_cast<std::uint32_t>(range));
  };
  const U_RECTL any = rectl_set(pointl_set(0, 0), pointl_set(kWidth, kHeight));
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  std::vector<Case> cases;
  {
    // One polyline across the frame and back, 200 times, with the widest
    // pen a file may ask for.
    EmfWriter w(scratch_ / "wide.emf", kWidth, kHeight);
    w.Pen(U_PS_SOLID, 4096, UColour(0, 0, 255));
    std::vector<U_POINT16> zigzag;
    for (int i = 0; i < 200; ++i)
      zigzag.push_back(U_POINT16{static_cast<int16_t>(i % 2 == 0 ? 0 : kWidth), next(kHeight)});
    w.Add(U_EMRPOLYLINE16_set(any, static_cast<uint32_t>(zigzag.size()), zigzag.data()));
    cases.push_back({"a wide pen", w.Finish()});
  }
  {
    // A thin polyline of as many points, its lines passing each pixel many times.
    EmfWriter w(scratch_ / "polyline.emf", kWidth, kHeight);
    std::vector<U_POINT16> points;
    for (int i = 0; i < 100000; ++i) points.push_back(U_POINT16{next(kWidth), next(kHeight)});
    w.Add(U_EMRPOLYLINE16_set(any, static_cast<uint32_t>(points.size()), points.data()));
    cases.push_back({"a polyline of many points", w.Finish()});
  }
  {
    // A filled and outlined polygon whose edges jump all over the frame.
    EmfWriter w(scratch_ / "polygon.emf", kWidth, kHeight);
    w.Brush(U_BS_SOLID, UColour(255, 0, 0));
    std::vector<U_POINT16> points;
    for (int i = 0; i < 100000; ++i) points.push_back(U_POINT16{next(kWidth), next(kHeight)});
    w.Add(U_EMRPOLYGON16_set(any, static_cast<uint32_t>(points.size()), points.data()));
    cases.push_back({"a polygon of many points", w.Finish()});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Metafile m = Decoded(c.bytes);
    DibSurface surface(kWidth, kHeight, 32);
    const std::vector<std::uint8_t> before = surface.Bytes();
    const test_support::ChildRun run = test_support::RunInChild(
        [&] {
          return m.Render(surface.dc(), 0, 0, kWidth, kHeight, 0, m.GetHeight(), m.GetWidth(),
                          -m.GetHeight()) &&
                 surface.Bytes() != before;
        },
        kChild);
    ASSERT_TRUE(run.finished) << "the child did not report";
    EXPECT_TRUE(run.answer) << "the picture drew nothing";
    EXPECT_LT(run.peak_growth_kib, kMostGrowthKiB) << "KiB";
  }
}

// However many records ask to cover the surface, and however large a text
// or a pen asks to draw, a play does no more than its budget: it stops at
// it and says so. The calls it made are seen through a log on the
// surface's DC; each covers the whole surface, so their count times the
// surface's pixels is work the play did. Each kind is played with a budget
// of 64 units a pixel, which it soon passes; the fills also with the
// budget a play gets at that size.
TEST_F(MetafileTest, RecordsCoveringTheSurfaceStopAtThePlaysBudget) {
  constexpr int kWidth = 640, kHeight = 480;
  constexpr std::uint64_t kPixels = kWidth * kHeight;
  const U_RECTL frame = rectl_set(pointl_set(0, 0), pointl_set(kWidth, kHeight));
  const U_RECTL beyond = rectl_set(pointl_set(-10, -10), pointl_set(kWidth + 10, kHeight + 10));
  auto repeat = [](int n, std::function<char*()> record) {
    return [n, record](EmfWriter& w) {
      for (int i = 0; i < n; ++i) w.Add(record());
    };
  };
  struct Case {
    const char* what;
    std::uint64_t budget;  // 0: the play's own
    std::function<void(EmfWriter&)> records;
  };
  const U_POINT16 across[] = {{0, kHeight / 2}, {kWidth, kHeight / 2}};
  const Case cases[] = {
      {"filled rectangles", 64 * kPixels, repeat(200, [&] { return U_EMRRECTANGLE_set(frame); })},
      {"filled ellipses", 64 * kPixels, repeat(200, [&] { return U_EMRELLIPSE_set(beyond); })},
      {"filled rounded rectangles", 64 * kPixels,
       repeat(200, [&] { return U_EMRROUNDRECT_set(beyond, sizel_set(40, 40)); })},
      {"pies", 64 * kPixels,
       repeat(200,
              [&] {
                return U_EMRPIE_set(beyond, pointl_set(kWidth, 0), pointl_set(kWidth, kHeight));
              })},
      {"lines with the widest pen", 64 * kPixels,
       [&](EmfWriter& w) {
         w.Pen(U_PS_SOLID, 4096, UColour(0, 0, 255));
         repeat(200, [&] { return U_EMRPOLYLINE16_set(frame, 2, across); })(w);
       }},
      // An "M" whose strokes cross the whole surface, in a font four times
      // the frame's height, over an opaque cell.
      {"text in a huge font", 64 * kPixels,
       [&](EmfWriter& w) {
         w.Font(-4 * kHeight, kFace);
         w.Add(U_EMRSETBKMODE_set(U_OPAQUE));
         for (int i = 0; i < 200; ++i) w.Text(-kWidth / 2, -kHeight, "M");
       }},
      {"filled rectangles, the play's own budget", 0,
       repeat(8000, [&] { return U_EMRRECTANGLE_set(frame); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmfWriter w(scratch_ / "cover.emf", kWidth, kHeight);
    w.Brush(U_BS_SOLID, UColour(255, 0, 0));
    c.records(w);
    const Metafile m = Decoded(w.Finish());
    DibSurface surface(kWidth, kHeight, 32);
    GdiCallLog log;
    SetCallLog(surface.dc(), &log);
    Metafile_Work work;
    work.budget = c.budget;
    ASSERT_TRUE(m.Render(surface.dc(), 0, 0, kWidth, kHeight, 0, m.GetHeight(), m.GetWidth(),
                         -m.GetHeight(), &work));
    SetCallLog(surface.dc(), nullptr);
    const std::uint64_t budget = c.budget != 0 ? c.budget : metafile_play_budget(kWidth, kHeight);
    const std::size_t drawn = log.DrawingLines().size();
    EXPECT_GT(drawn, 0u) << "the play drew nothing";
    EXPECT_LE(drawn * kPixels, budget) << drawn << " calls";
    EXPECT_TRUE(work.cut_short);
    EXPECT_EQ(work.budget, budget);
    EXPECT_LE(work.spent, work.budget);
  }
  // An ordinary picture plays whole, even on a surface of a few pixels.
  const Metafile sample = Decoded(SampleWmf(scratch_ / "sample.wmf"));
  DibSurface small(20, 10, 32);
  Metafile_Work work;
  ASSERT_TRUE(sample.Render(small.dc(), 0, 0, 20, 10, 0, sample.GetHeight(), sample.GetWidth(),
                            -sample.GetHeight(), &work));
  EXPECT_FALSE(work.cut_short) << work.spent << " of " << work.budget;
}

// Plays given one record share its budget: what one spent, the next has
// not; once a play has stopped at it, the next ones draw nothing.
TEST_F(MetafileTest, PlaysGivenOneRecordShareItsBudget) {
  const Metafile m = Decoded(SampleWmf(scratch_ / "sample.wmf"));
  DibSurface surface(200, 100, 32), blank(200, 100, 32);
  Metafile_Work whole;
  whole.budget = std::uint64_t{1} << 40;
  ASSERT_TRUE(m.Render(surface.dc(), 0, 0, 200, 100, 0, m.GetHeight(), m.GetWidth(), -m.GetHeight(),
                       &whole));
  ASSERT_FALSE(whole.cut_short);
  ASSERT_GT(whole.spent, 0u);
  Metafile_Work shared;
  shared.budget = whole.spent * 3 / 2;
  DibSurface first(200, 100, 32), second(200, 100, 32);
  ASSERT_TRUE(m.Render(first.dc(), 0, 0, 200, 100, 0, m.GetHeight(), m.GetWidth(), -m.GetHeight(),
                       &shared));
  EXPECT_FALSE(shared.cut_short);
  EXPECT_TRUE(first.Bytes() == surface.Bytes());
  ASSERT_TRUE(m.Render(second.dc(), 0, 0, 200, 100, 0, m.GetHeight(), m.GetWidth(), -m.GetHeight(),
                       &shared));
  EXPECT_TRUE(shared.cut_short);
  EXPECT_LE(shared.spent, shared.budget);
  EXPECT_TRUE(second.Bytes() != surface.Bytes()) << "the second play drew the whole picture";
  DibSurface none(200, 100, 32);
  ASSERT_TRUE(
      m.Render(none.dc(), 0, 0, 200, 100, 0, m.GetHeight(), m.GetWidth(), -m.GetHeight(), &shared));
  EXPECT_TRUE(none.Bytes() == blank.Bytes()) << "a play after one cut short drew";
}

// The first letter in a face looks the face up among the installed fonts,
// a fraction of a millisecond, and a play counts it: 5,000 letters, each in
// a face of its own that no font has, pass a full-HD play's budget, where
// the same letters in 5,000 fonts of one face (their widths and weights
// differ, so each loads its glyph again) cost less than half of it.
TEST_F(MetafileTest, AFaceCountsItsLookUpTheFirstTimeALetterIsDrawnInIt) {
  constexpr int kWidth = 1920, kHeight = 1080, kLetters = 5000;
  auto play = [&](bool own_faces) {
    WmfWriter w(scratch_ / "faces.wmf", kWidth, kHeight, 1440);
    char letter[2] = {};
    for (int i = 0; i < kLetters; ++i) {
      const std::string face = "No Such Face" + (own_faces ? " " + std::to_string(i) : "");
      w.Font(-20, face.c_str(), static_cast<int16_t>(1 + i % 10),
             static_cast<int16_t>(100 + i / 10));
      letter[0] = static_cast<char>('A' + i % 26);
      w.Add(U_WMRTEXTOUT_set(
          {static_cast<int16_t>(i * 37 % kWidth), static_cast<int16_t>(i * 53 % kHeight)}, letter));
    }
    const Metafile m = Decoded(w.Finish());
    DibSurface surface(kWidth, kHeight, 32);
    Metafile_Work work;
    EXPECT_TRUE(m.Render(surface.dc(), 0, 0, kWidth, kHeight, 0, m.GetHeight(), m.GetWidth(),
                         -m.GetHeight(), &work));
    EXPECT_EQ(work.budget, metafile_play_budget(kWidth, kHeight));
    EXPECT_LE(work.spent, work.budget);
    return work;
  };
  const Metafile_Work one_face = play(false);
  EXPECT_FALSE(one_face.cut_short);
  EXPECT_LT(one_face.spent, one_face.budget / 2);
  EXPECT_TRUE(play(true).cut_short) << "every face was looked up uncounted";
}

// ---- refusals -------------------------------------------------------------------------------

TEST_F(MetafileTest, EveryCutShortFileIsRefused) {
  const std::vector<unsigned char> wmf = SampleWmf(scratch_ / "sample.wmf");
  EmfWriter w(scratch_ / "sample.emf", 200, 100);
  w.Pen(U_PS_SOLID, 1, UColour(0, 0, 0));
  const U_POINT16 line[] = {{0, 0}, {100, 50}};
  w.Add(U_EMRPOLYLINE16_set(rectl_set(pointl_set(0, 0), pointl_set(100, 50)), 2, line));
  w.Font(-16, kFace);
  w.Text(1, 1, "A");
  const std::vector<unsigned char> emf = w.Finish();
  for (const auto* bytes : {&wmf, &emf}) {
    ASSERT_FALSE(Refused(*bytes, bytes->size()));
    for (std::size_t n = 0; n < bytes->size(); ++n)
      ASSERT_TRUE(Refused(*bytes, n)) << n << " of " << bytes->size() << " bytes";
  }
}

struct Damage {
  const char* what;
  bool emf;
  std::function<void(std::vector<unsigned char>&)> apply;
};

TEST_F(MetafileTest, DamagedFilesAreRefusedWhole) {
  const std::vector<unsigned char> wmf = SampleWmf(scratch_ / "sample.wmf");
  EmfWriter w(scratch_ / "sample.emf", 200, 100);
  const U_RECTL any = rectl_set(pointl_set(0, 0), pointl_set(200, 100));
  const U_POINT16 triangle[] = {{10, 10}, {90, 20}, {50, 80}};
  w.Add(U_EMRPOLYGON16_set(any, 3, triangle));
  const U_POINT16 squares[] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}};
  const uint32_t counts[] = {4};
  w.Add(U_EMRPOLYPOLYGON16_set(any, 1, counts, 4, squares));
  w.Font(-16, kFace);
  w.Text(1, 1, "A");
  const std::vector<unsigned char> emf = w.Finish();
  const std::size_t polygon = FindWmfRecord(wmf, 0x24), text = FindWmfRecord(wmf, 0x21);
  const std::size_t font = FindWmfRecord(wmf, 0xFB);
  const std::size_t polygon16 = FindEmfRecord(emf, U_EMR_POLYGON16);
  const std::size_t polypolygon = FindEmfRecord(emf, U_EMR_POLYPOLYGON16);
  const std::size_t text_out = FindEmfRecord(emf, U_EMR_EXTTEXTOUTW);
  ASSERT_TRUE(polygon && text && font && polygon16 && polypolygon && text_out);

  const Damage cases[] = {
      {"a WMF without its placeable header", false,
       [](auto& b) { b.erase(b.begin(), b.begin() + 22); }},
      {"no units per inch", false, [](auto& b) { Poke<uint16_t>(b, 14, 0); }},
      {"an empty frame", false, [](auto& b) { Poke<int16_t>(b, 10, 0); }},
      {"a frame under a hundredth of a millimetre", false,
       [](auto& b) {
         Poke<int16_t>(b, 10, 1);
         Poke<uint16_t>(b, 14, 10000);
       }},
      {"a record of no words", false, [&](auto& b) { Poke<uint32_t>(b, polygon, 0); }},
      {"a record past the end", false, [&](auto& b) { Poke<uint32_t>(b, polygon, 0x7FFFFFFF); }},
      {"more points than the record holds", false,
       [&](auto& b) { Poke<uint16_t>(b, polygon + 6, 1000); }},
      {"more text than the record holds", false, [&](auto& b) { Poke<int16_t>(b, text + 6, 500); }},
      // The coordinates behind the text lie where these lengths say: far
      // past the end of the file, or before its start.
      {"text far beyond the file", false, [&](auto& b) { Poke<int16_t>(b, text + 6, 0x7FFF); }},
      {"a text of negative length", false, [&](auto& b) { Poke<int16_t>(b, text + 6, -0x7FFF); }},
      {"a font record cut inside its fields", false, [&](auto& b) { Poke<uint32_t>(b, font, 6); }},
      {"no end record", false, [](auto& b) { b.resize(b.size() - 6); }},
      {"a wrong signature", true, [](auto& b) { Poke<uint32_t>(b, 40, 0x12345678); }},
      {"a length beyond the file", true,
       [](auto& b) { Poke<uint32_t>(b, 48, uint32_t(b.size() + 4)); }},
      {"no reference device", true, [](auto& b) { Poke<int32_t>(b, 80, 0); }},
      {"an empty frame", true, [](auto& b) { Poke<int32_t>(b, 32, 0); }},
      {"a record size off the 4-byte grid", true,
       [&](auto& b) { Poke<uint32_t>(b, polygon16 + 4, 42); }},
      {"more points than the record holds", true,
       [&](auto& b) { Poke<uint32_t>(b, polygon16 + 24, 1000); }},
      // A count whose byte size wraps round in 32 bits.
      {"a point count that overflows", true,
       [&](auto& b) { Poke<uint32_t>(b, polygon16 + 24, 0x40000001); }},
      {"more polygons than the record holds", true,
       [&](auto& b) { Poke<uint32_t>(b, polypolygon + 24, 0x3FFFFFFF); }},
      {"polygon counts past the point total", true,
       [&](auto& b) { Poke<uint32_t>(b, polypolygon + 32, 5); }},
      {"more characters than the record holds", true,
       [&](auto& b) { Poke<uint32_t>(b, text_out + 44, 0x7FFFFFFF); }},
  };
  for (const Damage& d : cases) {
    std::vector<unsigned char> bytes = d.emf ? emf : wmf;
    d.apply(bytes);
    EXPECT_TRUE(Refused(bytes, bytes.size())) << (d.emf ? "EMF: " : "WMF: ") << d.what;
  }
}

TEST_F(MetafileTest, ARefusedFileKeepsThePictureLoadedBefore) {
  Metafile m = Decoded(SampleWmf(scratch_ / "sample.wmf"));
  const unsigned char junk[] = "not a picture at all";
  EXPECT_FALSE(m.Decode(junk, sizeof junk));
  EXPECT_FALSE(m.GetLastError().empty());
  EXPECT_TRUE(m.IsValid());
  EXPECT_EQ(m.GetWidth(), 5080);
  EXPECT_FALSE(Metafile().Load((scratch_ / "missing.wmf").c_str()));
}

TEST_F(MetafileTest, CeilingsRefuseWhatAFileMayNotAsk) {
  WmfWriter w(scratch_ / "many.wmf", 200, 100, 100);
  for (int i = 0; i < 20; ++i) w.Add(U_WMRSAVEDC_set());
  std::vector<U_POINT16> points(100, U_POINT16{5, 5});
  w.Add(U_WMRPOLYLINE_set(100, points.data()));
  w.Pen(U_PS_SOLID, 1, UColour(0, 0, 0));
  w.Font(-10, kFace);
  w.Add(U_WMRTEXTOUT_set({1, 1}, const_cast<char*>("a longer text")));
  const std::vector<unsigned char> bytes = w.Finish();
  ASSERT_FALSE(Refused(bytes, bytes.size()));
  const std::function<void(Metafile_Limits&)> lowered[] = {
      [](Metafile_Limits& l) { l.max_records = 10; },
      [](Metafile_Limits& l) { l.max_steps = 3; },
      [](Metafile_Limits& l) { l.max_points = 50; },
      [](Metafile_Limits& l) { l.max_saved_states = 10; },
      [](Metafile_Limits& l) { l.max_objects = 1; },
      [](Metafile_Limits& l) { l.max_text_bytes = 5; },
      [&](Metafile_Limits& l) { l.max_input_bytes = bytes.size() - 1; },
  };
  for (std::size_t i = 0; i < std::size(lowered); ++i) {
    LimitsGuard guard;
    lowered[i](metafile_limits());
    EXPECT_TRUE(Refused(bytes, bytes.size())) << "ceiling " << i;
  }
}

TEST_F(MetafileTest, ObjectsThatWereNeverMadeSelectNothing) {
  // Selecting an entry past the table, or an empty one, draws on with what
  // was selected, as GDI refuses a dead handle.
  WmfWriter w(scratch_ / "objects.wmf", 200, 100, 100);
  w.Add(U_WMRSELECTOBJECT_set(40));
  w.Add(U_WMRDELETEOBJECT_set(41));
  w.Add(U_WMRMOVETO_set({10, 10}));
  w.Add(U_WMRLINETO_set({190, 90}));
  const Metafile m = Decoded(w.Finish());
  DibSurface played(200, 100, 32), direct(200, 100, 32), blank(200, 100, 32);
  Play(m, played.dc(), 0, 0, 200, 100);
  MoveToEx(direct.dc(), 10, 10, nullptr);
  LineTo(direct.dc(), 190, 90);
  ExpectSamePixels(played, direct, blank);
}

}  // namespace
}  // namespace platform::testing
