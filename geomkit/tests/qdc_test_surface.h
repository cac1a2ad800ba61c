// A Gk_Qdc with direct access to its pixel memory for golden checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geomkit/surface/qdc.h"
#include "platform/gdi/gdi.h"

inline constexpr COLORREF kRed = 0x000000FF;  // 0x00BBGGRR

class QdcSurface {
 public:
  QdcSurface(int w, int h, int depth) { create(w, h, depth); }

  void create(int w, int h, int depth) {
    dc_ = q.CreateCompatibleDC(nullptr, w, h, depth);
    refresh();
  }

  // Reads the DIB's layout again (after resize or recreation).
  void refresh() {
    bm_ = BITMAP{};
    if (q.GetBitmap() != nullptr) ::GetObject(q.GetBitmap(), sizeof(bm_), &bm_);
  }

  HDC dc() const { return dc_; }
  int width() const { return bm_.bmWidth; }
  int height() const { return bm_.bmHeight; }
  int bytes() const { return bm_.bmBitsPixel / 8; }
  const BITMAP& bitmap() const { return bm_; }

  // The stored pixel value, little-endian; rows are bottom-up.
  std::uint32_t raw(int x, int y) const {
    const auto* base = static_cast<const std::uint8_t*>(bm_.bmBits);
    const std::uint8_t* p = base + static_cast<size_t>(bm_.bmHeight - 1 - y) * bm_.bmWidthBytes +
                            static_cast<size_t>(x) * bytes();
    std::uint32_t v = 0;
    for (int i = 0; i < bytes(); ++i) v |= std::uint32_t(p[i]) << (8 * i);
    return v;
  }

  // Never written since creation (every byte still 0xFF).
  bool untouched(int x, int y) const {
    const std::uint32_t all = bytes() == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes())) - 1;
    return raw(x, y) == all;
  }

  // One string per row: '.' untouched, else the character of the value in
  // `legend`, else '?'.
  std::vector<std::string> rows(
      const std::vector<std::pair<std::uint32_t, char>>& legend = {}) const {
    std::vector<std::string> out;
    for (int y = 0; y < height(); ++y) {
      std::string row;
      for (int x = 0; x < width(); ++x) {
        char c = '.';
        if (!untouched(x, y)) {
          c = legend.empty() ? '#' : '?';
          for (const auto& [value, ch] : legend) {
            if (raw(x, y) == value) c = ch;
          }
        }
        row.push_back(c);
      }
      out.push_back(row);
    }
    return out;
  }

  // Rows of column x that were written.
  std::vector<int> column_rows(int x) const {
    std::vector<int> out;
    for (int y = 0; y < height(); ++y) {
      if (!untouched(x, y)) out.push_back(y);
    }
    return out;
  }

  std::vector<int> row_columns(int y) const {
    std::vector<int> out;
    for (int x = 0; x < width(); ++x) {
      if (!untouched(x, y)) out.push_back(x);
    }
    return out;
  }

  Gk_Qdc q;

 private:
  HDC dc_ = nullptr;
  BITMAP bm_{};
};
