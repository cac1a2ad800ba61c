#pragma once
// A pen or brush made and selected into a DC for one scope; the previous
// object is selected back and the new one deleted when the scope ends.
#include "platform/gdi/gdi.h"

namespace platform {

class ScopedPen {
 public:
  ScopedPen(HDC dc, int style, int width, COLORREF colour)
      : dc_(dc), pen_(CreatePen(style, width, colour)), old_(SelectObject(dc_, pen_)) {}
  ~ScopedPen() {
    SelectObject(dc_, old_);
    DeleteObject(pen_);
  }
  ScopedPen(const ScopedPen&) = delete;
  ScopedPen& operator=(const ScopedPen&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ old_;
};

class ScopedBrush {
 public:
  ScopedBrush(HDC dc, COLORREF colour) : ScopedBrush(dc, CreateSolidBrush(colour), kAdopt) {}
  // Selects a brush the caller made (solid or hatched) and deletes it later.
  struct Adopt {};
  static constexpr Adopt kAdopt{};
  ScopedBrush(HDC dc, HBRUSH owned, Adopt)
      : dc_(dc), brush_(owned), old_(SelectObject(dc_, brush_)) {}
  ~ScopedBrush() {
    SelectObject(dc_, old_);
    DeleteObject(brush_);
  }
  ScopedBrush(const ScopedBrush&) = delete;
  ScopedBrush& operator=(const ScopedBrush&) = delete;

 private:
  HDC dc_;
  HBRUSH brush_;
  HGDIOBJ old_;
};

}  // namespace platform
