/*
 * Turns a picture into laser scan lines. BitmapLineReader derives each scan line's position and
 * pixel row or column from the step and the pixel pitch, copies that line's points, widens black
 * runs shorter than the laser's response, and reduces the line to the points where the laser state
 * changes. Rows come from the image's own line arrays, while columns are built pixel by pixel by
 * GetImageColumn. Every line holds n+1 points: `on` is 0 for black and 1 for white, and the extra
 * point is a sentinel one pitch past the last pixel. The reader keeps its place in k_ and its
 * working line in points_, so Next is called repeatedly until it answers false.
 */
#include "bitmap_lines.h"

#include <cmath>
#include <cstring>

#include "cnc/base/layer_info.h"
#include "jobstream/context/job_context.h"
#include "jobstream/raster/raster_scan.h"

// Null for no image, an empty bitmap or a column out of range. Points run down from the top edge
// by the row pitch. Example: 3 rows, pitch 0.1 and top 5 give y 5, 4.9 and 4.8, plus a black
// sentinel at 4.7.
std::unique_ptr<_tagspt[]> GetImageColumn(Dw_Image* image, int column) {
  CxImage* picture = image != nullptr ? image->image() : nullptr;
  const long w = image != nullptr ? image->GetBmpWidth() : 0;
  const long h = image != nullptr ? image->GetBmpHeight() : 0;
  if (picture == nullptr || w <= 0 || h <= 0 || column < 0 || column >= w) return nullptr;
  const double row_pitch = image->GetRowVal();
  const double x = image->GetCenter_x() - image->width() / 2 + column * image->GetColVal();
  const double top = image->GetCenter_y() + image->height() / 2;
  auto out = std::make_unique<_tagspt[]>(static_cast<std::size_t>(h) + 1);
  for (long i = 0; i < h; ++i) {
    // Only pure white is left alone in a column: a grey pixel is burnt.
    const RGBQUAD c = picture->GetPixelColor(column, i, false);
    const bool white = c.rgbRed == 255 && c.rgbGreen == 255 && c.rgbBlue == 255;
    out[static_cast<std::size_t>(i)] = _tagspt{x, top - static_cast<double>(i) * row_pitch, white ? 1 : 0};
  }
  out[static_cast<std::size_t>(h)] = _tagspt{x, top - static_cast<double>(h) * row_pitch, 0};
  return out;
}

namespace raster_detail {

void WidenShortRuns(std::vector<_tagspt>& p, int n, bool rows, double response) {
  // A zero, negative or NaN response leaves the line as read.
  if (!(response > 0.0)) return;
  // Rows run toward +x; columns run down in y, so distances along them are flipped.
  const double dir = rows ? 1.0 : -1.0;
  int i = 0;
  while (i < n) {
    if (p[static_cast<std::size_t>(i)].on != 0) {
      ++i;
      continue;
    }
    const int s = i;
    int e = s;
    while (e < n && p[static_cast<std::size_t>(e)].on == 0) ++e;  // e = n: the sentinel
    const double start = Along(p[static_cast<std::size_t>(s)], rows);
    const double end = Along(p[static_cast<std::size_t>(e)], rows);
    const double length = std::fabs(end - start);
    // A run that is already as long as the response, within 1e-5, is passed over whole.
    if (!(response - length > 0.00001)) {
      i = e;
      continue;
    }
    // Half the shortfall goes to each end. Example: a run from 10 to 10.2 with response 0.5 gives
    // half 0.15, so black spans 9.85 to 10.35.
    const double half = (response - length) / 2.0;
    // Backwards, never touching the line's first point.
    for (int j = e - 1; j >= 1; --j) {
      _tagspt& q = p[static_cast<std::size_t>(j)];
      if ((start - Along(q, rows)) * dir > half) {
        _tagspt& after = p[static_cast<std::size_t>(j + 1)];
        SetAlong(after, rows, start - dir * half);
        after.on = 0;
        break;
      }
      q.on = 0;
    }
    // Forwards: the run ends exactly half beyond its old end.
    int f = e;
    while (f < n && (Along(p[static_cast<std::size_t>(f)], rows) - end) * dir <= half) ++f;
    // A widening that reaches the sentinel blackens the rest of the line and ends work on it.
    if (f >= n) {
      for (int j = e; j < n; ++j) p[static_cast<std::size_t>(j)].on = 0;
      i = n;
      continue;
    }
    for (int j = e; j < f - 1; ++j) p[static_cast<std::size_t>(j)].on = 0;
    // The last point within reach becomes the white boundary at end plus half. Resuming there
    // skips it, because it is white.
    _tagspt& last = p[static_cast<std::size_t>(f - 1)];
    SetAlong(last, rows, end + dir * half);
    last.on = 1;
    i = f - 1;
  }
}

// Pushes point 0 when it is black and each point whose state differs from the previous one, so
// black starts and white starts alternate. Example: states 1,0,0,1,0 give points 1, 3 and 4 and
// the sentinel, made white.
void CollectRuns(const std::vector<_tagspt>& p, int n, std::vector<_tagspt>& runs) {
  runs.clear();
  for (int i = 0; i < n; ++i) {
    const _tagspt& q = p[static_cast<std::size_t>(i)];
    if (i == 0 ? q.on == 0 : q.on != p[static_cast<std::size_t>(i - 1)].on) runs.push_back(q);
  }
  if (runs.empty()) return;
  if (runs.back().on == 0) {
    _tagspt end = p[static_cast<std::size_t>(n)];
    end.on = 1;
    runs.push_back(end);
  }
}

BitmapLineReader::BitmapLineReader(const JobContext& ctx, Dw_Image* image, const LayerInfo& r,
                                   int direction)
    : image_(image), rows_(ScanInRows(direction)), from_far_edge_(direction % 2 != 0) {
  const JobSettings& s = ctx.settings;
  // The response is delay times speed times 1e-6, only when bmp_mode is set; otherwise it stays 0
  // and no run is widened.
  if (s.bmp_mode != 0) response_ = s.laser_delay * r.BMPVEL * 1e-6;
  if (image == nullptr || image->image() == nullptr) return;
  const long w = image->GetBmpWidth();
  const long h = image->GetBmpHeight();
  // On any early return count_ stays 0, so Next answers false at once.
  if (w <= 0 || h <= 0) return;
  lines_ = static_cast<int>(rows_ ? h : w);
  n_ = static_cast<int>(rows_ ? w : h);
  pitch_ = rows_ ? image->GetRowVal() : image->GetColVal();
  step_ = r.STEP;
  // No pitch or no step gives no scan line rather than a division by zero.
  if (!(pitch_ > 0.0) || !(step_ > 0.0)) return;
  // Scan lines across the picture: its extent divided by the step, truncated and capped. Example:
  // 100 rows of pitch 0.1 with step 0.05 give 200 lines.
  const double across = static_cast<double>(lines_) * pitch_ / step_;
  count_ = across < 2147483647.0 ? static_cast<int>(across) : 2147483647;
  const double cx = image->GetCenter_x();
  const double cy = image->GetCenter_y();
  if (rows_)
    edge_ = from_far_edge_ ? cy + image->height() / 2 : cy - image->height() / 2;
  else
    edge_ = from_far_edge_ ? cx + image->width() / 2 : cx - image->width() / 2;
  points_.resize(static_cast<std::size_t>(n_) + 1);
}

bool BitmapLineReader::Read(int k) {
  const double s = static_cast<double>(k + 1) * step_;
  const double mm = std::trunc(s / pitch_);
  if (mm >= static_cast<double>(lines_)) return false;
  const int m = static_cast<int>(mm);
  const int line = from_far_edge_ ? lines_ - m - 1 : m;
  const double at = from_far_edge_ ? edge_ - s : edge_ + s;
  const std::size_t count = static_cast<std::size_t>(n_) + 1;
  if (rows_) {
    const _tagspt* row = image_->GetLineArray(line);
    if (row == nullptr) return false;
    std::memcpy(points_.data(), row, count * sizeof(_tagspt));
    // Every point gets the scan line's own height, so several scan lines can share one pixel row.
    for (_tagspt& q : points_) q.y = at;
  } else {
    const std::unique_ptr<_tagspt[]> column = GetImageColumn(image_, line);
    if (column == nullptr) return false;
    std::memcpy(points_.data(), column.get(), count * sizeof(_tagspt));
    for (_tagspt& q : points_) q.x = at;
  }
  return true;
}

// Lines without black are skipped inside the loop, so a true answer always brings non-empty runs.
bool BitmapLineReader::Next(std::vector<_tagspt>& runs) {
  while (k_ < count_) {
    if (!Read(k_)) {
      count_ = k_;  // a pixel line beyond the picture ends the scan
      return false;
    }
    ++k_;
    WidenShortRuns(points_, n_, rows_, response_);
    CollectRuns(points_, n_, runs);
    if (!runs.empty()) return true;
  }
  return false;
}

}  // namespace raster_detail
