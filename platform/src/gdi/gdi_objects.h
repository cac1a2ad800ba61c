#pragma once
// The objects behind GDI handles and the table that keeps them alive. A
// handle is only ever turned back into an object through this table, so a
// stale or foreign handle is refused instead of followed.
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "surface.h"

namespace platform::detail {

enum class ObjectKind { kPen, kBrush, kFont, kBitmap, kRegion };

struct GdiObject {
  explicit GdiObject(ObjectKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  virtual HGDIOBJ handle() = 0;

  ObjectKind kind;
  bool stock = false;
  int selected = 0;  // how many DCs have it selected
};

struct PenObject final : HPEN__, GdiObject {
  PenObject() : GdiObject(ObjectKind::kPen) {}
  HGDIOBJ handle() override { return this; }
  int style = PS_SOLID;  // as created
  int width = 0;         // as created
  COLORREF color = 0;

  // One pixel for widths 0 and 1; styled pens wider than that draw solid.
  // Widths beyond kMaxDrawWidth draw at that width rather than stall.
  static constexpr int kMaxDrawWidth = 1024;
  int DrawWidth() const {
    const long w = width < 0 ? -static_cast<long>(width) : width;
    return w < 1 ? 1 : (w > kMaxDrawWidth ? kMaxDrawWidth : static_cast<int>(w));
  }
  int DrawStyle() const {
    if (style == PS_NULL) return PS_NULL;
    if (style == PS_INSIDEFRAME || DrawWidth() > 1) return PS_SOLID;
    return style;
  }
};

struct BrushObject final : HBRUSH__, GdiObject {
  BrushObject() : GdiObject(ObjectKind::kBrush) {}
  HGDIOBJ handle() override { return this; }
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;  // HS_* of a BS_HATCHED brush

  // Whether a hatched brush paints its colour at pixel (x, y).
  bool HatchOn(int x, int y) const {
    const int u = x & 7, v = y & 7;
    const bool horizontal = v == 7, vertical = u == 7, forward = u == v, backward = u + v == 7;
    switch (hatch) {
      case HS_HORIZONTAL:
        return horizontal;
      case HS_VERTICAL:
        return vertical;
      case HS_FDIAGONAL:
        return forward;
      case HS_BDIAGONAL:
        return backward;
      case HS_CROSS:
        return horizontal || vertical;
      default:
        return forward || backward;
    }
  }
};

struct FontObject final : HFONT__, GdiObject {
  FontObject() : GdiObject(ObjectKind::kFont) {}
  HGDIOBJ handle() override { return this; }
  LOGFONT log{};
  std::string face;  // the whole UTF-8 name (LOGFONT holds a cut copy)
};

struct BitmapObject final : HBITMAP__, GdiObject {
  BitmapObject() : GdiObject(ObjectKind::kBitmap) {}
  HGDIOBJ handle() override { return this; }
  std::unique_ptr<Surface> surface;
};

// The polygons of a region in device coordinates and its fill rule. A DC
// that selects the region shares this shape, so deleting the region leaves
// the DC's clip alone.
struct RegionShape {
  std::vector<std::vector<POINT>> figures;
  bool winding = false;  // else alternate (even-odd)
};

struct RegionObject final : HRGN__, GdiObject {
  RegionObject() : GdiObject(ObjectKind::kRegion) {}
  HGDIOBJ handle() override { return this; }
  std::shared_ptr<const RegionShape> shape;
};

// Registers a new object and answers its handle.
HGDIOBJ AddObject(std::unique_ptr<GdiObject> object);
// Null unless `handle` is a live object of that kind.
GdiObject* FindObject(HGDIOBJ handle);
PenObject* FindPen(HGDIOBJ handle);
BrushObject* FindBrush(HGDIOBJ handle);
FontObject* FindFont(HGDIOBJ handle);
BitmapObject* FindBitmap(HGDIOBJ handle);
RegionObject* FindRegion(HGDIOBJ handle);

// Stock objects, made on first use and never deleted.
PenObject* StockPen(int which);
BrushObject* StockBrush(int which);
FontObject* StockFont();
BitmapObject* StockBitmap();  // the 1x1 bitmap a new memory DC starts with

}  // namespace platform::detail
