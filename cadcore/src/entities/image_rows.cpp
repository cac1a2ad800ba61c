// What the job builders and the job files read of a picture: its rows as
// engraving samples and its packed bitmap.
#include <cmath>

#include "cadcore/entities/image.h"

long Dw_Image::GetBmpWidth() const {
  return picture_ != nullptr ? static_cast<long>(picture_->GetWidth()) : 0;
}

long Dw_Image::GetBmpHeight() const {
  return picture_ != nullptr ? static_cast<long>(picture_->GetHeight()) : 0;
}

double Dw_Image::GetRowVal() {
  long const h = GetBmpHeight();
  // No pixels, no pitch (rather than a division by zero).
  row_pitch_ =
      h > 0 ? std::fabs((centre_.y() + height_ / 2) - (centre_.y() - height_ / 2)) / h : 0.0;
  return row_pitch_;
}

double Dw_Image::GetColVal() {
  long const w = GetBmpWidth();
  column_pitch_ =
      w > 0 ? std::fabs((centre_.x() - width_ / 2) - (centre_.x() + width_ / 2)) / w : 0.0;
  return column_pitch_;
}

_tagspt* Dw_Image::GetLineArray(int row) {
  // The previous row goes; its memory is kept for the next one.
  row_buffer_.clear();
  long const w = GetBmpWidth();
  long const h = GetBmpHeight();
  if (w <= 0 || h <= 0 || row < 0 || row >= h) return nullptr;
  double const rp = std::fabs(height_) / static_cast<double>(h);
  double const cp = std::fabs(width_) / static_cast<double>(w);
  double const x0 = centre_.x() - width_ / 2;
  double const y = (centre_.y() - height_ / 2) + row * rp;
  row_buffer_.resize(static_cast<std::size_t>(w) + 1);
  // Row 0, at the bottom of the rectangle, samples the picture's top row.
  long const source = h - 1 - row;
  for (long i = 0; i < w; ++i) {
    RGBQUAD const c = picture_->GetPixelColor(i, source, false);  // alpha is not looked at
    bool const lit = c.rgbBlue != 0 || c.rgbGreen != 0 || c.rgbRed != 0;
    row_buffer_[static_cast<std::size_t>(i)] =
        _tagspt{x0 + static_cast<double>(i) * cp, y, lit ? 1 : 0};
  }
  row_buffer_[static_cast<std::size_t>(w)] = _tagspt{x0 + static_cast<double>(w) * cp, y, 1};
  return row_buffer_.data();
}

long Dw_Image::GetSize() const {
  return picture_ != nullptr ? static_cast<long>(picture_->GetSize()) : 0;
}

char* Dw_Image::GetBmpData() const {
  return picture_ != nullptr ? static_cast<char*>(picture_->GetDIB()) : nullptr;
}
