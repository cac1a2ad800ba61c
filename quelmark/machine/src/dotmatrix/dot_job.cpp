#include "machine/dotmatrix/dot_job.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "cadcore/curves/point_entity.h"
#include "geomkit/surface/qdc.h"
#include "geomkit/values/transform.h"
#include "jobstream/context/job_context.h"
#include "jobstream/emission/job_emission.h"
#include "jobstream/jobfile/job_file.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"

namespace {

// Largest values the stream's 16-bit operands take: the dwell and the
// speeds are signed, the acceleration is read unsigned.
constexpr double kDotSigned16 = 32767.0;
constexpr double kDotUnsigned16 = 65535.0;
constexpr double kDotInt32 = 2147483647.0;
// Bytes a dot and the travel before it can take at most: start speed,
// travel head with speed and acceleration, two speed changes with 32-bit
// moves, laser on and dwell.
constexpr double kBytesPerDot = 3 + 1 + 3 + 3 + 2 * (3 + 9) + 1 + 3;

Gk_Pt DotAt(const DotGrid& g, int i, int j) {
  double x = j * g.column_spacing;
  if (g.arrangement == 1 && i % 2 == 1) {
    x = (g.columns - 1 - j) * g.column_spacing;
  } else {
    if (i % 2 == 1 && g.row_offset > 0.0) x += g.row_offset;
    if (i % 2 == 0 && g.row_offset < 0.0) x += -g.row_offset;
  }
  double y = i * g.row_spacing;
  if (j % 2 == 1 && g.column_offset > 0.0) y += g.column_offset;
  if (j % 2 == 0 && g.column_offset < 0.0) y += -g.column_offset;
  return Gk_Pt(x, y, 0.0);
}

bool Within(double v, double high) {
  return v >= 0.0 && v <= high;  // false for NaN too
}

std::int32_t Micrometres(double mm) {
  return static_cast<std::int32_t>(std::trunc(mm * 1000.0));
}

}  // namespace

double DotGrid::Width() const {
  return std::fabs(row_offset) + (columns - 1) * column_spacing;
}

double DotGrid::Height() const {
  return std::fabs(column_offset) + (rows - 1) * row_spacing;
}

std::vector<Gk_Pt> DotPositions(const DotGrid& grid) {
  std::vector<Gk_Pt> dots;
  if (grid.rows <= 0 || grid.columns <= 0) return dots;
  dots.reserve(static_cast<std::size_t>(grid.rows) * static_cast<std::size_t>(grid.columns));
  for (int i = 0; i < grid.rows; ++i)
    for (int j = 0; j < grid.columns; ++j) dots.push_back(DotAt(grid, i, j));
  return dots;
}

int CheckDotGrid(const DotGrid& g, double table_width, double table_height, double start_speed) {
  if (g.columns <= 0 || g.rows <= 0 || !(g.row_spacing >= 0.0) || !(g.column_spacing >= 0.0))
    return dot_text::kOutsideTable;
  if (!Within(static_cast<double>(g.laser_time), kDotSigned16) || !Within(g.power * 10.0, kDotSigned16) ||
      !Within(g.speed * 10.0, kDotSigned16) || !Within(g.acceleration, kDotUnsigned16) ||
      !Within(g.acceleration * 10.0, kDotInt32) || !Within(start_speed * 10.0, kDotSigned16))
    return dot_text::kBadInput;
  // Offsets and extents go into 32-bit micrometre fields, the whole job
  // into a 32-bit length.
  if (!std::isfinite(g.row_offset) || !std::isfinite(g.column_offset) ||
      !Within(g.Width() * 1000.0, kDotInt32) || !Within(g.Height() * 1000.0, kDotInt32) ||
      static_cast<double>(g.rows) * g.columns * kBytesPerDot > kDotInt32)
    return dot_text::kBadInput;
  if ((g.columns - 1) * g.column_spacing > table_width ||
      (g.rows - 1) * g.row_spacing > table_height)
    return dot_text::kOutsideTable;
  return 0;
}

void EmitDotTravel(JobContext& ctx, const Gk_Pt& from, const Gk_Pt& to, const DotGrid& grid) {
  ctx.stream.WriteLaser(1, false);
  // Not the S-curve road: the dot job always announces its own trapezoid.
  EmitTravel(ctx, from, to, grid.speed, grid.acceleration, false);
}

bool BuildDotStream(JobContext& ctx, const DotGrid& grid) {
  JobStream& out = ctx.stream;
  out.Clear();
  out.ResetXYRemainders();
  // Reserved for the most a dot can take, so a large grid is written
  // without the stream ever moving (pages are only touched as they fill);
  // never more than a job can hold.
  const bool any = grid.rows > 0 && grid.columns > 0;
  const double most = any ? static_cast<double>(grid.rows) * grid.columns * kBytesPerDot : 0.0;
  out.Reserve(static_cast<std::size_t>(std::min(most, kDotInt32)) + 64);
  out.WriteJobHead();
  out.WriteLayerSelect(0, 0);
  out.WriteLayerValues(0.0, grid.power, grid.power, grid.power, grid.power);
  const double vs = ctx.settings.start_vel;
  // The dots in firing order, each made as it is reached.
  Gk_Pt last;
  bool first = true;
  for (int i = 0; i < grid.rows && !out.failed(); ++i) {
    for (int j = 0; j < grid.columns && !out.failed(); ++j) {
      const Gk_Pt dot = DotAt(grid, i, j);
      if (!first) {
        out.Write(JobOpcode::kStartSpeed, {vs});
        EmitDotTravel(ctx, last, dot, grid);
      }
      out.WriteLaser(1, true);
      out.WriteDwell(static_cast<double>(grid.laser_time));
      last = dot;
      first = false;
    }
  }
  out.WriteLaser(1, false);
  out.WriteEnd();
  if (any) ctx.position = DotAt(grid, grid.rows - 1, grid.columns - 1);
  return !out.failed();
}

void FillDotJobInfo(_WORK_INFO_V0& r, const DotGrid& g, double estimated_seconds,
                    std::int32_t head_distance_um) {
  r.startMode = 0;
  r.startXUm = r.startYUm = 0;
  r.speedRatio = 100;
  r.powerMode = 0;
  r.maxPowerX10 = 300;
  r.minPowerX10 = 100;
  r.totalCount = 1;
  r.doneCount = 0;
  r.intervalTime = 0;
  const double whole = std::trunc(estimated_seconds);
  r.estimatedSeconds = whole >= 0.0 && whole <= kDotInt32 ? static_cast<std::int32_t>(whole)
                       : whole > 0.0                  ? std::numeric_limits<std::int32_t>::max()
                                                      : 0;
  const std::int32_t w = Micrometres(g.Width());
  const std::int32_t h = Micrometres(g.Height());
  r.drawingOriginXUm = r.drawingOriginYUm = 0;
  r.drawingWidthUm = w;
  r.drawingHeightUm = h;
  r.frameOriginXUm = r.frameOriginYUm = 0;
  r.frameWidthUm = w;
  r.frameHeightUm = h;
  r.travelSpeedX10 = static_cast<std::int32_t>(std::trunc(g.speed * 10.0));
  r.travelAccX10 = static_cast<std::int32_t>(std::trunc(g.acceleration * 10.0));
  r.arrayColumns = r.arrayRows = 1;
  r.columnPitchUm = r.rowPitchUm = 0;
  r.firstPointOffsetXUm = r.firstPointOffsetYUm = 0;
  r.stopMode = 0;
  r.parkXUm = r.parkYUm = 0;
  r.feedMode = 0;
  r.feedLengthUm = 0;
  r.zAccX10 = 10;
  r.headDistanceUm = head_distance_um;
  r.continuousCut = 0;
  r.headMode = 0;
  r.countStyle = 0;
  r.entityCount = 1;
  r.redLaser = 0;
}

namespace {

// The scale-and-move transform that puts the record's job extent into a
// width × height picture, centred; a grid without extent is drawn at scale 1.
Gk_Tran DotPreviewTransform(const _WORK_INFO_V0& info, int width, int height) {
  const double left = info.frameOriginXUm * 0.001;
  const double bottom = info.frameOriginYUm * 0.001;
  const double w = info.frameWidthUm * 0.001;
  const double h = info.frameHeightUm * 0.001;
  double s = 1.0;
  if (w > 0.0 || h > 0.0) {
    s = std::numeric_limits<double>::max();
    if (w > 0.0) s = std::min(s, (width - 4) / w);
    if (h > 0.0) s = std::min(s, (height - 4) / h);
    s = std::max(s, 0.01);
  }
  const double x0 = width / 2 - static_cast<int>(std::trunc(s * w)) / 2;
  const double y0 = height / 2 - static_cast<int>(std::trunc(s * h)) / 2;
  return scale_transf(s) *
         translate_transf(Gk_Vec(x0 - std::trunc(s * left), y0 - std::trunc(s * bottom), 0.0));
}

// A 24-bit bottom-up DIB section selected into a memory DC of its own; both
// are released with the object.
class DotPicture {
 public:
  DotPicture(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    if (dc_ == nullptr) return;
    void* pixels = nullptr;
    dib_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (dib_ == nullptr || pixels == nullptr) return;
    pixels_ = static_cast<std::uint8_t*>(pixels);
    old_ = SelectObject(dc_, dib_);
  }
  ~DotPicture() {
    if (old_ != nullptr) SelectObject(dc_, old_);
    if (dib_ != nullptr) DeleteObject(dib_);
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  DotPicture(const DotPicture&) = delete;
  DotPicture& operator=(const DotPicture&) = delete;

  bool ok() const { return pixels_ != nullptr; }
  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void FillWhite() { std::memset(pixels_, 0xFF, static_cast<std::size_t>(stride()) * height_); }
  // x from the left, y from the top.
  bool White(int x, int y) const {
    const std::uint8_t* px = pixels_ + Offset(x, y);
    return px[0] == 0xFF && px[1] == 0xFF && px[2] == 0xFF;
  }
  void SetBlack(int x, int y) { std::memset(pixels_ + Offset(x, y), 0, 3); }

 private:
  int stride() const { return ((width_ * 24 + 31) / 32) * 4; }
  // Rows are stored bottom-up.
  std::size_t Offset(int x, int y) const {
    return static_cast<std::size_t>(height_ - 1 - y) * stride() + 3 * static_cast<std::size_t>(x);
  }

  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP dib_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::uint8_t* pixels_ = nullptr;
};

// The pixels a kernel point paints around its own pixel: one point drawn
// through the kernel on a white surface with a black pen, as a whole grid
// would be drawn point by point. Repeating this pattern at every dot's pixel
// gives the same picture without a million trips through the DC.
bool DotStamp(std::vector<POINT>& stamp) {
  constexpr int kSide = 32;  // a point paints a few pixels; ample room around it
  constexpr int kCentre = kSide / 2;
  DotPicture picture(kSide, kSide);
  if (!picture.ok()) return false;
  Gk_Qdc surface;
  HDC mem = surface.CreateCompatibleDC(picture.dc(), kSide, kSide, 24);
  if (mem == nullptr) return false;
  surface.SetColor(0xFFFFFF, false);
  const RECT all{0, 0, kSide, kSide};
  surface.FillRect(&all);
  {
    platform::ScopedPen pen(mem, PS_SOLID, 1, 0);
    Gk_Tran identity;
    Dw_Point dot(Gk_Pt(kCentre, kCentre, 0.0));
    dot.draw(mem, surface, identity);
  }
  surface.bitblt(picture.dc());
  surface.DeleteDC();
  stamp.clear();
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      if (!picture.White(x, y)) stamp.push_back(POINT{x - kCentre, y - kCentre});
  return true;
}

// Every dot's pixel through the transform (truncated towards zero, as the
// kernel's drawing does), the stamp put there once per pixel.
void StampDots(const DotGrid& grid, const Gk_Tran& t, const std::vector<POINT>& stamp,
               DotPicture& picture) {
  int reach = 0;
  for (const POINT& o : stamp) reach = std::max({reach, std::abs(o.x), std::abs(o.y)});
  const int width = picture.width();
  const int height = picture.height();
  // Pixels as far out as the stamp reaches can still paint the picture;
  // each is stamped once however many dots fall on it.
  const int band = width + 2 * reach;
  std::vector<std::uint8_t> stamped(static_cast<std::size_t>(band) * (height + 2 * reach), 0);
  for (int i = 0; i < grid.rows; ++i) {
    for (int j = 0; j < grid.columns; ++j) {
      const Gk_Pt q = DotAt(grid, i, j) * t;
      // Checked in doubles first: a dot far outside has no int pixel.
      if (!(q.x() > -reach - 1.0 && q.x() < width + reach && q.y() > -reach - 1.0 &&
            q.y() < height + reach))
        continue;
      const int px = static_cast<int>(q.x());
      const int py = static_cast<int>(q.y());
      std::uint8_t& seen =
          stamped[static_cast<std::size_t>(py + reach) * band + static_cast<std::size_t>(px + reach)];
      if (seen != 0) continue;
      seen = 1;
      for (const POINT& o : stamp) {
        const int x = px + o.x;
        const int y = py + o.y;
        if (x >= 0 && x < width && y >= 0 && y < height) picture.SetBlack(x, y);
      }
    }
  }
}

}  // namespace

bool MakeDotThumbnail(const DotGrid& grid, const _WORK_INFO_V0& record, int resolution,
                      JobThumbnail& kept) {
  int width = 0;
  int height = 0;
  JobThumbnailSize(resolution, width, height);
  if (kept.width != width || kept.height != height) {
    kept.width = width;
    kept.height = height;
    kept.bits.assign(static_cast<std::size_t>(width * height / 8), 0);
  }
  DotPicture picture(width, height);
  std::vector<POINT> stamp;
  if (!picture.ok() || !DotStamp(stamp)) return false;
  picture.FillWhite();
  StampDots(grid, DotPreviewTransform(record, width, height), stamp, picture);
  std::fill(kept.bits.begin(), kept.bits.end(), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (picture.White(x, y)) continue;
      const int n = y * width + x;
      kept.bits[static_cast<std::size_t>(n / 8)] |= static_cast<std::uint8_t>(1 << (7 - n % 8));
    }
  }
  return true;
}
