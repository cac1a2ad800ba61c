// Pictures engraved line by line: the burns the controller makes equal the
// black runs of the picture, in every scan direction, one and two ways; a
// metafile picture burns what it draws, from pixels drawn at the step.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "cnc/base/layer_info.h"
#include "job_decoder.h"
#include "job_fixture.h"
#include "job_replay.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/output/raster_output.h"
#include "jobstream/preparation/job_preparation.h"
#include "jobstream/raster/raster_scan.h"
#include "platform/picture/metafile_pixels.h"
#include "raster_pictures.h"

namespace {

using jobtest::Burn;
using jobtest::Op;
using jobtest::Ops;
using jobtest::PictureText;

constexpr int kPictureLayer = 3;
constexpr double kPicturePitch = 0.5;
constexpr double kPictureStep = 0.25;
const Gk_Pt kPictureCorner(20.0, 30.0, 0.0);

class Pictures : public ::testing::Test {
 protected:
  Pictures() {
    ctx.settings.dk_start_vel = 10.0;
    ctx.settings.bmp_mode = 0;
    ctx.settings.laser_delay = 12.0;
    ctx.settings.bmp_table.clear();
    LayerInfo& r = Record();
    r.BMPVEL = 100.0;
    r.BMPACC = 1000.0;
    r.STEP = kPictureStep;
    r.LASERBMPENERGY = 40.0;
    r.LASERBMPENERGY1 = 30.0;
  }
  LayerInfo& Record() { return f.layers.m_vBmpLayInfo[kPictureLayer]; }
  double G() const { return (100.0 * 100.0 - 10.0 * 10.0) / 2000.0; }

  // Writes the picture alone, as the first output of a job.
  jobtest::Replay Engrave(Dw_Image* image) {
    Gk_Pt position, first;
    bool started = false;
    EXPECT_EQ(EmitBitmap(ctx, image, kPictureLayer, position, Gk_Pt(), first, started), 1);
    end = position;
    return jobtest::ReplayJob(ctx.stream.bytes(), first);
  }

  jobtest::JobFixture f;
  JobContext& ctx = f.ctx;
  Gk_Pt end;
};

// The black runs each scan line meets, worked out from the text: scan line
// k lies (k + 1) STEP from the starting edge and reads the pixel line under
// it; the picture's top text row lies at the bottom of the box.
std::vector<std::vector<Burn>> ExpectedLines(const PictureText& rows, int d) {
  const int h = static_cast<int>(rows.size());
  const int w = static_cast<int>(rows.front().size());
  const bool in_rows = d <= 1;
  const int lines = in_rows ? h : w;
  const int n = in_rows ? w : h;
  const double left = kPictureCorner.x();
  const double bottom = kPictureCorner.y();
  const double far = in_rows ? bottom + h * kPicturePitch : left + w * kPicturePitch;
  const double near = in_rows ? bottom : left;
  std::vector<std::vector<Burn>> out;
  const int count = static_cast<int>(lines * kPicturePitch / kPictureStep);
  for (int k = 0; k < count; ++k) {
    const double s = (k + 1) * kPictureStep;
    const int m = static_cast<int>(s / kPicturePitch);
    if (m >= lines) break;
    const int line = d % 2 == 0 ? m : lines - m - 1;
    const double across = d % 2 == 0 ? near + s : far - s;
    const auto black = [&](int i) {
      return in_rows ? rows[static_cast<std::size_t>(line)][static_cast<std::size_t>(i)] == '#'
                     : rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(line)] == '#';
    };
    std::vector<Burn> burns;
    for (int i = 0; i < n;) {
      if (!black(i)) {
        ++i;
        continue;
      }
      int j = i;
      while (j < n && black(j)) ++j;
      if (in_rows)
        burns.push_back({across, left + i * kPicturePitch, left + j * kPicturePitch});
      else  // columns run from the top down, over box rows j − 1 .. i
        burns.push_back({across, bottom + j * kPicturePitch, bottom + i * kPicturePitch});
      i = j;
    }
    if (!in_rows) std::reverse(burns.begin(), burns.end());
    if (!burns.empty()) out.push_back(burns);
  }
  return out;
}

// The burns in the order a scan makes them: two-way lines shifted against
// their direction by C/2 and every other line reversed.
std::vector<Burn> ExpectedBurns(const PictureText& rows, int d, bool two_way, double c) {
  std::vector<Burn> out;
  const std::vector<std::vector<Burn>> lines = ExpectedLines(rows, d);
  for (std::size_t j = 0; j < lines.size(); ++j) {
    std::vector<Burn> line = lines[j];
    if (two_way) {
      const bool even = j % 2 == 0;
      // Rows run +x when even, columns −y: the shift is against that.
      const double shift = (d <= 1 ? -1.0 : 1.0) * (even ? c / 2 : -c / 2);
      for (Burn& b : line) {
        b.from += shift;
        b.to += shift;
        if (!even) std::swap(b.from, b.to);
      }
      if (!even) std::reverse(line.begin(), line.end());
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

const std::vector<PictureText>& SixPictures() {
  static const std::vector<PictureText> pictures = {
      {"....", "..#.", "....", "...."},                         // one pixel
      {"#.#.#.", ".#.#.#", "#.#.#.", ".#.#.#", "#.#.#."},       // checkerboard
      {"...####", "#######", "##.....", "......#"},             // runs to the far edges
      {"#.....", ".#....", "..#...", "...#..", "....#.", ".....#"},  // diagonal
      {"##..###..#", "#..#...##.", "..........", ".###.#.#.#", "#........#"},
      {"#..", "##.", "###"},  // a triangle from the first pixel
  };
  return pictures;
}

TEST_F(Pictures, BurnsEqualTheBlackRunsInEveryDirectionOneAndTwoWays) {
  const double c = ScanLeadCompensation(ctx.settings, 100.0, 1000.0);
  ASSERT_GT(c, 0.1);  // large enough that a wrong shift shows
  for (std::size_t p = 0; p < SixPictures().size(); ++p) {
    for (int d = 0; d < 4; ++d) {
      for (int mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE("picture " + std::to_string(p) + ", direction " + std::to_string(d) +
                     (mode == 0 ? ", one way" : ", two ways"));
        ctx.stream.Clear();
        ctx.stream.ResetXYRemainders();
        Record().SCANDIR = d;
        Record().SCANMODE = mode;
        const PictureText& text = SixPictures()[p];
        Dw_Image* image = jobtest::AddPicture(f, text, kPicturePitch, kPictureCorner, kPictureLayer);
        const std::vector<std::uint32_t> before = jobtest::Pixels(*image->image());
        const jobtest::Replay r = Engrave(image);
        ASSERT_TRUE(r.complete);
        EXPECT_TRUE(ctx.messages.empty());
        EXPECT_FALSE(r.laser1);
        jobtest::ExpectSameBurns(jobtest::BurnsOf(r, d <= 1),
                                 ExpectedBurns(text, d, mode == 1, c));
        EXPECT_EQ(jobtest::Pixels(*image->image()), before);
        // The head stands where the emitter says it does.
        EXPECT_NEAR(r.end.x(), end.x(), 0.002);
        EXPECT_NEAR(r.end.y(), end.y(), 0.002);
      }
    }
  }
}

// ImageMagick's built-in pictures, scaled and dithered to black and white
// when the test runs, as the text the reconstruction works from.
std::vector<PictureText> DitheredPhotographs() {
  std::vector<PictureText> out;
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  for (const char* name : {"rose", "logo"}) {
    const std::filesystem::path file =
        dir / ("quelmark_scan_" + std::string(name) + std::to_string(::getpid()) + ".bmp");
    const std::string command = std::string("convert ") + name + ": -resize 48x -colorspace gray " +
                                "-dither FloydSteinberg -monochrome -type truecolor BMP3:" +
                                file.string() + " > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) continue;
    CxImage picture(file.string().c_str(), kPictureBmp);
    std::filesystem::remove(file);
    if (!picture.IsValid()) continue;
    PictureText text;
    for (long r = static_cast<long>(picture.GetHeight()) - 1; r >= 0; --r) {
      std::string row;
      for (DWORD x = 0; x < picture.GetWidth(); ++x) {
        const RGBQUAD c = picture.GetPixelColor(static_cast<long>(x), r, false);
        row += c.rgbRed == 0 && c.rgbGreen == 0 && c.rgbBlue == 0 ? '#' : '.';
      }
      text.push_back(row);
    }
    out.push_back(text);
  }
  return out;
}

TEST_F(Pictures, DitheredPhotographsReconstructLineByLine) {
  const std::vector<PictureText> photographs = DitheredPhotographs();
  if (photographs.size() < 2) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const double c = ScanLeadCompensation(ctx.settings, 100.0, 1000.0);
  for (std::size_t p = 0; p < photographs.size(); ++p) {
    for (int d = 0; d < 4; ++d) {
      for (int mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE("photograph " + std::to_string(p) + ", direction " + std::to_string(d) +
                     ", mode " + std::to_string(mode));
        ctx.stream.Clear();
        ctx.stream.ResetXYRemainders();
        Record().SCANDIR = d;
        Record().SCANMODE = mode;
        const PictureText& text = photographs[p];
        Dw_Image* image = jobtest::AddPicture(f, text, kPicturePitch, kPictureCorner, kPictureLayer);
        const jobtest::Replay r = Engrave(image);
        ASSERT_TRUE(r.complete);
        jobtest::ExpectSameBurns(jobtest::BurnsOf(r, d <= 1), ExpectedBurns(text, d, mode == 1, c));
      }
    }
  }
}

TEST_F(Pictures, OneLineIsWrittenAsRampBurnAndBrakingRun) {
  Record().SCANMODE = 0;
  Record().SCANDIR = 0;
  Record().STEP = 0.75;  // one scan line
  // A power ramp on laser 2 only: opened before the lines, closed after.
  Record().dPoLen1 = 0.05;
  Record().dPoLen2 = 0.2;
  Record().dStLaser1 = 30.7;
  Record().dStLaser2 = 10.0;
  Record().LASERBMPENERGY = 30.7;  // raster powers go in whole percent
  Record().LASERBMPENERGY1 = 30.5;
  Dw_Image* image = jobtest::AddPicture(f, {".#.."}, 1.0, Gk_Pt(0, 0, 0), kPictureLayer);
  Gk_Pt position, first;
  bool started = false;
  ctx.origin = Gk_Pt(0, 0, 0);
  EmitBitmap(ctx, image, kPictureLayer, position, Gk_Pt(), first, started);
  const double g = G();
  EXPECT_DOUBLE_EQ(first.x(), 1.0 - g);
  EXPECT_DOUBLE_EQ(first.y(), 0.75);
  EXPECT_EQ(ctx.info->firstPointOffsetXUm, -3950);
  EXPECT_EQ(ctx.info->firstPointOffsetYUm, 750);
  const std::vector<Op> want = {
      {17, {0, 1}},
      {42, {100}},
      {21, {1000}},
      {18, {1000, 300, 300, 300, 300}},
      {40, {0, 205}},
      {41, {0, 10250000}},
      {21, {1000}},
      {22, {1000}},
      {30, {}},
      {26, {4950}},
      {29, {}},
      {26, {1000}},
      {22, {100}},
      {30, {}},
      {26, {4950}},
      {40, {0, 0}},
      {41, {0, 0}},
  };
  EXPECT_EQ(Ops(ctx.stream), want);
  EXPECT_NEAR(position.x(), 2.0 + g, 1e-9);
}

TEST_F(Pictures, WhatWritesTheLayerBlockOnly) {
  struct Case {
    const char* what;
    PictureText picture;
    double pitch;
    int scan_mode;
    bool no_data;
  };
  const std::vector<Case> cases = {
      {"scan mode 2", {"##", "##"}, 1.0, 2, false},
      {"no black pixel", {"..", ".."}, 1.0, 0, true},
      {"thinner than one step", {"##"}, 0.2, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctx.stream.Clear();
    ctx.ClearMessages();
    Record().SCANMODE = c.scan_mode;
    Record().STEP = 0.25;
    Dw_Image* image = jobtest::AddPicture(f, c.picture, c.pitch, Gk_Pt(0, 0, 0), kPictureLayer);
    Gk_Pt position, first;
    bool started = false;
    EXPECT_EQ(EmitBitmap(ctx, image, kPictureLayer, position, Gk_Pt(), first, started), 1);
    EXPECT_EQ(jobtest::Opcodes(Ops(ctx.stream)), (std::vector<int>{17, 42, 21, 18}));
    EXPECT_EQ(ctx.messages.size(), c.no_data ? 1u : 0u);
    if (c.no_data) {
      EXPECT_EQ(ctx.messages[0].text_id, job_text::kNoData);
    }
    EXPECT_FALSE(started);
  }
}

TEST_F(Pictures, AxisFlagsTurnThePictureAndPutItBack) {
  struct Case {
    bool x_dir;
    bool y_dir;
    int scandir;
    int scanned_as;  // the direction whose burns an unturned picture gives
  };
  // The burns are those of the turned picture scanned with the turned code.
  const PictureText text = {"##..#", ".#...", "...##"};
  for (const Case& c : std::vector<Case>{{true, true, 0, 1}, {false, false, 2, 3}}) {
    SCOPED_TRACE(c.scandir);
    ctx.stream.Clear();
    ctx.settings.x_dir = c.x_dir;
    ctx.settings.y_dir = c.y_dir;
    Record().SCANDIR = c.scandir;
    Record().SCANMODE = 0;
    EXPECT_EQ(ScanDirectionCode(Record(), ctx.settings), c.scanned_as);
    Dw_Image* image = jobtest::AddPicture(f, text, kPicturePitch, kPictureCorner, kPictureLayer);
    const std::vector<std::uint32_t> before = jobtest::Pixels(*image->image());
    const jobtest::Replay r = Engrave(image);
    EXPECT_EQ(jobtest::Pixels(*image->image()), before);
    // The turned picture scanned as code `scanned_as` is the mirror image.
    PictureText turned = text;
    if (!c.x_dir)
      for (std::string& row : turned) std::reverse(row.begin(), row.end());
    if (c.y_dir) std::reverse(turned.begin(), turned.end());
    jobtest::ExpectSameBurns(jobtest::BurnsOf(r, c.scanned_as <= 1),
                             ExpectedBurns(turned, c.scanned_as, false, 0.0));
  }
}

TEST_F(Pictures, AGreyPixelIsBurntInColumnsAndSkippedInRows) {
  for (int d = 0; d < 4; ++d) {
    SCOPED_TRACE(d);
    ctx.stream.Clear();
    ctx.ClearMessages();
    Record().SCANDIR = d;
    Record().SCANMODE = 0;
    Dw_Image* image = jobtest::AddPicture(f, {"...", ".g.", "..."}, kPicturePitch, kPictureCorner, kPictureLayer);
    const jobtest::Replay r = Engrave(image);
    EXPECT_EQ(r.runs.size(), d <= 1 ? 0u : 2u);  // two column lines cross the grey pixel
    EXPECT_EQ(ctx.messages.size(), d <= 1 ? 1u : 0u);
  }
}

TEST_F(Pictures, ShortRunsAreWidenedToTheLaserResponseInSpecialMode) {
  struct Case {
    double delay;
    double from;
    double to;
  };
  // 20 pixels of 0.05 mm, the 11th black: 0.05 mm long at x 0.5.
  PictureText text = {std::string(20, '.')};
  text[0][10] = '#';
  Record().BMPVEL = 300.0;
  Record().STEP = 0.03;  // one scan line, at y 0.03
  Record().SCANMODE = 0;
  Record().SCANDIR = 0;
  ctx.settings.bmp_mode = 1;
  for (const Case& c : std::vector<Case>{{300.0, 0.48, 0.57}, {12.0, 0.5, 0.55}}) {
    SCOPED_TRACE(c.delay);
    ctx.stream.Clear();
    ctx.settings.laser_delay = c.delay;
    Dw_Image* image = jobtest::AddPicture(f, text, 0.05, Gk_Pt(0, 0, 0), kPictureLayer);
    const jobtest::Replay r = Engrave(image);
    jobtest::ExpectSameBurns(jobtest::BurnsOf(r, true), {{0.03, c.from, c.to}}, 0.0011);
  }
  ctx.settings.bmp_mode = 0;
  ctx.stream.Clear();
  ctx.settings.laser_delay = 300.0;
  const jobtest::Replay r = Engrave(jobtest::AddPicture(f, text, 0.05, Gk_Pt(0, 0, 0), kPictureLayer));
  jobtest::ExpectSameBurns(jobtest::BurnsOf(r, true), {{0.03, 0.5, 0.55}}, 0.0011);
}

TEST_F(Pictures, TwoWayRowsTurnBeyondTheLongerOfTheTwoLines) {
  // 1 mm pixels from x 0: the box's bottom row burns x 5..10, the row above
  // x 7..12.
  const PictureText text = {".....#####....", ".......#####.."};
  Record().SCANMODE = 1;
  Record().SCANDIR = 0;
  Record().STEP = 0.5;  // lines at y 0.5 (5..10), 1.0 and 1.5 (7..12)
  ctx.settings.bmp_table_on = false;  // no lead compensation
  ctx.simulating = true;
  const jobtest::Replay r = Engrave(jobtest::AddPicture(f, text, 1.0, Gk_Pt(0, 0, 0), kPictureLayer));
  const double g = G();
  jobtest::ExpectSameBurns(jobtest::BurnsOf(r, true),
                           {{0.5, 5.0, 10.0}, {1.0, 12.0, 7.0}, {1.5, 7.0, 12.0}});
  const auto recorded = [&](double x, double y) {
    for (const JobSimPoint& p : ctx.sim_points)
      if (std::fabs(p.point.x() - x) < 1e-9 && std::fabs(p.point.y() - y) < 1e-9) return true;
    return false;
  };
  EXPECT_TRUE(recorded(12.0 + g, 1.0)) << "runs ending at 10 and 12 both turn at 12 + G";
  EXPECT_TRUE(recorded(7.0 - g, 1.5));
  EXPECT_NEAR(r.end.x(), 12.0 + g, 0.002);  // the last line brakes beyond its own end
  EXPECT_NEAR(r.end.y(), 1.5, 0.002);
}

// bars.wmf (written with libuemf): a frame of 100 x 50 units holding a
// black rectangle over units (10, 5)-(40, 25) and a red one over
// (60, 30)-(90, 45), y counted down from the frame's top.
Dw_Image* AddBars(jobtest::JobFixture& f, Gk_Pt corner, double width, double height) {
  auto* image = new Dw_Image();
  const std::string file = std::string(QUELMARK_TEST_DATA) + "/pictures/bars.wmf";
  EXPECT_TRUE(image->LoadPictureFile(file.c_str()));
  image->width(width);
  image->height(height);
  image->center(Gk_Pt(corner.x() + width / 2, corner.y() + height / 2, 0.0));
  image->SetColor(kPictureLayer, false);
  image->build_draw();
  f.drawing.add_tail(image);
  f.ctx.ordered->push_back(image);
  f.layers.m_vUsedLay.emplace_back(kPictureLayer, kLayerModeBitmap, true);
  return image;
}

TEST_F(Pictures, AMetafilePictureIsEngravedFromPixelsDrawnAtTheStep) {
  // One drawing unit per millimetre, drawn at 0.5 mm: 200 x 100 pixels.
  Record().STEP = 0.5;
  Record().SCANMODE = 0;
  Record().SCANDIR = 0;
  ctx.settings.y_dir = true;  // rows from the bottom of an upright picture
  Dw_Image* bars = AddBars(f, kPictureCorner, 100.0, 50.0);
  const long plays = Dw_Image::metafile_plays();
  const jobtest::Replay r = Engrave(bars);
  ASSERT_TRUE(r.complete);
  EXPECT_TRUE(ctx.messages.empty());
  EXPECT_EQ(bars->image(), nullptr) << "the pixels were lent for the scan only";
  EXPECT_NE(bars->ole_picture(), nullptr);
  // Every burn lies on one of the two rectangles, whatever its colour, to
  // within a pixel; each is crossed by one line per step.
  const double left = kPictureCorner.x(), top = kPictureCorner.y() + 50.0;
  struct Bar {
    double x0, x1, y0, y1;
    int lines = 0;
  };
  Bar black{left + 10, left + 40, top - 25, top - 5}, red{left + 60, left + 90, top - 45, top - 30};
  for (const Burn& b : jobtest::BurnsOf(r, true)) {
    Bar& bar = b.from < left + 50 ? black : red;
    EXPECT_NEAR(b.from, bar.x0, 0.5) << b;
    EXPECT_NEAR(b.to, bar.x1, 0.5) << b;
    EXPECT_GT(b.across, bar.y0 - 0.5) << b;
    EXPECT_LT(b.across, bar.y1 + 0.5) << b;
    ++bar.lines;
  }
  EXPECT_NEAR(black.lines, 40, 1);
  EXPECT_NEAR(red.lines, 30, 1);

  // In every direction, either way and with the axes turned, the burns are
  // those of a raster picture of the same pixels in the same box.
  CxImage pixels;
  ASSERT_TRUE(DrawMetafilePixels(*bars->ole_picture(), 200, 100, pixels));
  auto* raster = new Dw_Image();
  raster->image(new CxImage(pixels));
  raster->width(100.0);
  raster->height(50.0);
  raster->center(bars->center());
  raster->SetColor(kPictureLayer, false);
  f.drawing.add_tail(raster);
  for (const bool turned : {false, true}) {
    ctx.settings.x_dir = !turned;
    ctx.settings.y_dir = turned;
    for (int d = 0; d < 4; ++d) {
      for (int mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE(std::to_string(turned) + " " + std::to_string(d) + " " + std::to_string(mode));
        Record().SCANDIR = d;
        Record().SCANMODE = mode;
        ctx.stream.Clear();
        ctx.stream.ResetXYRemainders();
        const std::vector<Burn> want = jobtest::BurnsOf(Engrave(raster), d <= 1);
        ctx.stream.Clear();
        ctx.stream.ResetXYRemainders();
        const std::vector<Burn> got = jobtest::BurnsOf(Engrave(bars), d <= 1);
        ASSERT_FALSE(want.empty());
        jobtest::ExpectSameBurns(got, want, 1e-9);
      }
    }
  }
  EXPECT_TRUE(ctx.messages.empty());
  // The pixels stay with the picture: every scan at that step (and every
  // save) takes them without drawing the metafile again.
  EXPECT_EQ(Dw_Image::metafile_plays() - plays, 1);
}

// With the picture left out nothing is cut: that is no job to download or
// save, whatever its head, layer block and end make of it.
TEST_F(Pictures, AJobWhosePictureIsLeftOutCutsNothingAndIsRefused) {
  Record().SCANMODE = 0;
  Record().STEP = 0.01;
  AddBars(f, Gk_Pt(10, 10, 0), 900.0, 780.0);
  double on = 0.0;
  double off = 0.0;
  int seconds = -1;
  EXPECT_EQ(BuildAndEstimateJob(ctx, on, off, seconds), 0);
  ASSERT_EQ(ctx.messages.size(), 2u);
  EXPECT_EQ(ctx.messages[0].text_id, job_text::kMetafileTooLarge);
  EXPECT_EQ(ctx.messages[1], (JobMessage{job_text::kNoData, ""}));
  EXPECT_TRUE(ctx.stream.empty());
  EXPECT_EQ(seconds, 0);

  // Beside a curve the picture is left out and the job cut all the same.
  ctx.ClearMessages();
  f.Polyline(jobtest::Square(10, 10, 5), 1);
  EXPECT_EQ(BuildAndEstimateJob(ctx, on, off, seconds), 1);
  ASSERT_EQ(ctx.messages.size(), 1u);
  EXPECT_EQ(ctx.messages[0].text_id, job_text::kMetafileTooLarge);
  EXPECT_TRUE(ctx.stream.fires_laser());
}

TEST_F(Pictures, AMetafilePictureTooLargeToDrawIsLeftOutWithItsOwnMessage) {
  Record().SCANMODE = 0;
  Record().STEP = 0.001;
  // Ten metres by five at a micrometre: far more pixels than a picture holds.
  Dw_Image* bars = AddBars(f, Gk_Pt(0, 0, 0), 10000.0, 5000.0);
  Gk_Pt position, first;
  bool started = false;
  EXPECT_EQ(EmitBitmap(ctx, bars, kPictureLayer, position, Gk_Pt(), first, started), 1);
  EXPECT_EQ(jobtest::Opcodes(Ops(ctx.stream)), (std::vector<int>{17, 42, 21, 18}));
  ASSERT_EQ(ctx.messages.size(), 1u);
  EXPECT_EQ(ctx.messages[0].text_id, job_text::kMetafileTooLarge);
  EXPECT_NE(ctx.messages[0].detail.find("10000000 x 5000000"), std::string::npos)
      << ctx.messages[0].detail;
  EXPECT_FALSE(started);
  EXPECT_EQ(bars->image(), nullptr);
}

TEST(ScanLead, TheSpeedTableCorrectsTheResponseTerm) {
  JobSettings s;
  s.laser_delay = 12.0;
  const double term = (1000.0 * 1e-6 + (100.0 + 50.0) * 1e-4) * 12.0;
  struct Case {
    std::vector<ScanSpeedEntry> table;
    double speed;
    double want;
  };
  const std::vector<Case> cases = {
      {{}, 100.0, term},
      {{{99.6, 0.5}, {200.0, 0.3}}, 100.0, 0.5 - term},     // the first speed rounds up to 100
      {{{50.0, 0.5}, {100.9, 0.3}}, 100.0, 0.3 - term},     // the others are truncated
      {{{50.0, 0.5}, {99.9, 0.3}, {150, 0.2}}, 100.0, 0.2 - term},
      {{{50.0, 0.5}, {80.0, 0.4}}, 100.0, 0.4 - term},      // above every entry: the last
  };
  for (const Case& c : cases) {
    s.bmp_table = c.table;
    EXPECT_NEAR(ScanLeadCompensation(s, c.speed, 1000.0), c.want, 1e-12);
  }
  s.bmp_table.clear();
  s.laser_delay = 300.0;
  EXPECT_DOUBLE_EQ(ScanLeadCompensation(s, 100.0, 1000.0), 0.7);  // the response term tops out
}

TEST(PictureColumns, AColumnReadsFromTheTopAndOwnsItsArray) {
  jobtest::JobFixture f;
  Dw_Image* image = jobtest::AddPicture(f, {"#.", "g.", ".."}, 1.0, Gk_Pt(0, 0, 0), 1);
  const std::unique_ptr<_tagspt[]> col = GetImageColumn(image, 0);
  ASSERT_NE(col, nullptr);
  // From the top of the box: the picture's bottom row first.
  EXPECT_EQ(col[0].on, 1);
  EXPECT_EQ(col[1].on, 0);  // grey counts as black
  EXPECT_EQ(col[2].on, 0);
  EXPECT_DOUBLE_EQ(col[0].y, 3.0);
  EXPECT_DOUBLE_EQ(col[3].y, 0.0);  // the sentinel
  EXPECT_EQ(GetImageColumn(image, 2), nullptr);
  EXPECT_EQ(GetImageColumn(image, -1), nullptr);
}

TEST(PictureJobs, TheSingleHeadBuilderWritesPicturesBetweenCurves) {
  jobtest::JobFixture f;
  f.Polyline(jobtest::Square(10, 10, 5), 1);
  LayerInfo& r = f.layers.m_vBmpLayInfo[3];
  r.SCANMODE = 0;
  r.STEP = 0.5;
  jobtest::AddPicture(f, {"#.#", ".#."}, 1.0, Gk_Pt(40, 10, 0), 3);
  f.Polyline(jobtest::Square(60, 10, 5), 1);
  ASSERT_EQ(BuildJobStream(f.ctx), 1) << (f.ctx.messages.empty() ? 0 : f.ctx.messages[0].text_id);
  int blocks = 0;
  for (const Op& o : Ops(f.ctx.stream))
    if (o.op == 17) ++blocks;
  EXPECT_EQ(blocks, 3);  // the curve after the picture gets a block of its own
  const jobtest::Replay rep = jobtest::ReplayJob(f.ctx.stream.bytes(), Gk_Pt(10, 10, 0));
  EXPECT_TRUE(rep.ends_on_0);
  // Two outlines and three picture burns on the lines at y 10.5, 11 and 11.5.
  EXPECT_EQ(rep.runs.size(), 2u + 4u);
}

}  // namespace
