/*
 * Keeps each pen, brush, font, bitmap and region behind a GDI handle in one process-wide table
 * keyed by that handle, which every shown object type answers with its own address. Creation
 * functions build an object, register it with AddObject and return its pointer as the handle. The
 * Find functions look a handle up under the table's mutex and check its kind before casting. Stock
 * objects are made on first use and flagged as stock, and DeleteObject then keeps them; it also
 * refuses an object that a DC still has selected. GetObject copies the Windows description of a
 * live object out to the caller.
 */
#include "gdi_objects.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "text/utf8.h"

namespace platform::detail {
namespace {

// The table owns each live object, so erasing its entry destroys it.
struct ObjectTable {
  std::mutex mutex;
  std::unordered_map<HGDIOBJ, std::unique_ptr<GdiObject>> live;
};

// Built on the first call, before any creation or stock object registers into it.
ObjectTable& Table() {
  static ObjectTable table;
  return table;
}

// Null for an unknown handle and for a live object of another kind, so a brush handle passed where
// a pen is wanted gives null instead of a wrong cast.
template <class T>
T* FindAs(HGDIOBJ handle, ObjectKind kind) {
  GdiObject* object = FindObject(handle);
  return object != nullptr && object->kind == kind ? static_cast<T*>(object) : nullptr;
}

// Marks the object as stock before registering it, so DeleteObject sees the flag from the first
// lookup on; DeleteObject never erases a stock object, so the raw pointer returned stays valid.
template <class T>
T* MakeStock(std::unique_ptr<T> object) {
  object->stock = true;
  T* raw = object.get();
  AddObject(std::move(object));
  return raw;
}

PenObject* NewStockPen(int style, COLORREF color) {
  auto pen = std::make_unique<PenObject>();
  pen->style = style;
  pen->color = color;
  return MakeStock(std::move(pen));
}

BrushObject* NewStockBrush(UINT style, COLORREF color) {
  auto brush = std::make_unique<BrushObject>();
  brush->style = style;
  brush->color = color;
  return MakeStock(std::move(brush));
}

}  // namespace

// The handle is read before ownership moves into the table; since it is the object's own address,
// two live objects cannot share a key.
HGDIOBJ AddObject(std::unique_ptr<GdiObject> object) {
  HGDIOBJ handle = object->handle();
  std::lock_guard lock(Table().mutex);
  Table().live.emplace(handle, std::move(object));
  return handle;
}

// A null handle is refused without taking the lock.
GdiObject* FindObject(HGDIOBJ handle) {
  if (handle == nullptr) return nullptr;
  std::lock_guard lock(Table().mutex);
  auto it = Table().live.find(handle);
  return it == Table().live.end() ? nullptr : it->second.get();
}

PenObject* FindPen(HGDIOBJ handle) {
  return FindAs<PenObject>(handle, ObjectKind::kPen);
}
BrushObject* FindBrush(HGDIOBJ handle) {
  return FindAs<BrushObject>(handle, ObjectKind::kBrush);
}
FontObject* FindFont(HGDIOBJ handle) {
  return FindAs<FontObject>(handle, ObjectKind::kFont);
}
BitmapObject* FindBitmap(HGDIOBJ handle) {
  return FindAs<BitmapObject>(handle, ObjectKind::kBitmap);
}
RegionObject* FindRegion(HGDIOBJ handle) {
  return FindAs<RegionObject>(handle, ObjectKind::kRegion);
}

// All three stock pens are made together on the first call, whatever `which` asks for; later calls
// return the same objects.
PenObject* StockPen(int which) {
  static PenObject* white = NewStockPen(PS_SOLID, RGB(255, 255, 255));
  static PenObject* black = NewStockPen(PS_SOLID, RGB(0, 0, 0));
  static PenObject* none = NewStockPen(PS_NULL, RGB(0, 0, 0));
  switch (which) {
    case WHITE_PEN:
      return white;
    case BLACK_PEN:
      return black;
    case NULL_PEN:
      return none;
    default:
      return nullptr;
  }
}

// Indexed by the stock id itself: WHITE_BRUSH (0) through NULL_BRUSH (5) map to white, light gray,
// gray, dark gray, black and the null brush, in that order.
BrushObject* StockBrush(int which) {
  static BrushObject* brushes[] = {
      NewStockBrush(BS_SOLID, RGB(255, 255, 255)), NewStockBrush(BS_SOLID, RGB(192, 192, 192)),
      NewStockBrush(BS_SOLID, RGB(128, 128, 128)), NewStockBrush(BS_SOLID, RGB(64, 64, 64)),
      NewStockBrush(BS_SOLID, RGB(0, 0, 0)),       NewStockBrush(BS_NULL, RGB(0, 0, 0)),
  };
  if (which < WHITE_BRUSH || which > NULL_BRUSH) return nullptr;
  return brushes[which];
}

// A positive height of 16, which MeasureFont reads as the cell (ascent plus descent), at normal
// weight; CopyFaceName fills the LOGFONT's shorter copy of the name.
FontObject* StockFont() {
  static FontObject* font = [] {
    auto f = std::make_unique<FontObject>();
    f->face = "Liberation Sans";
    f->log.lfHeight = 16;
    f->log.lfWeight = FW_NORMAL;
    f->log.lfCharSet = DEFAULT_CHARSET;
    CopyFaceName(f->face, f->log.lfFaceName);
    return MakeStock(std::move(f));
  }();
  return font;
}

BitmapObject* StockBitmap() {
  static BitmapObject* bitmap = [] {
    auto b = std::make_unique<BitmapObject>();
    b->surface = Surface::Create(1, 1, false, PixelFormat::Rgb32());
    return MakeStock(std::move(b));
  }();
  return bitmap;
}

}  // namespace platform::detail

using namespace platform::detail;

// Styles outside PS_SOLID..PS_INSIDEFRAME make no pen. The width is kept as given, even negative
// or huge, because PenObject::DrawWidth clamps it only when drawing. The colour's top byte is
// cleared, so 0x02FF0000 is stored as 0x00FF0000.
HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  auto pen = std::make_unique<PenObject>();
  pen->style = style;
  pen->width = width;
  pen->color = color & 0x00FFFFFF;
  PenObject* raw = pen.get();
  AddObject(std::move(pen));
  return raw;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_unique<BrushObject>();
  brush->style = BS_SOLID;
  brush->color = color & 0x00FFFFFF;
  BrushObject* raw = brush.get();
  AddObject(std::move(brush));
  return raw;
}

// Only HS_HORIZONTAL through HS_DIAGCROSS are accepted, so the default branch of
// BrushObject::HatchOn only ever meets HS_DIAGCROSS.
HBRUSH CreateHatchBrush(int style, COLORREF color) {
  if (style < HS_HORIZONTAL || style > HS_DIAGCROSS) return nullptr;
  auto brush = std::make_unique<BrushObject>();
  brush->style = BS_HATCHED;
  brush->hatch = style;
  brush->color = color & 0x00FFFFFF;
  BrushObject* raw = brush.get();
  AddObject(std::move(brush));
  return raw;
}

// Both SYSTEM_FONT and DEFAULT_GUI_FONT give the one stock font; any other id outside these ranges
// gives null.
HGDIOBJ GetStockObject(int which) {
  if (which >= WHITE_BRUSH && which <= NULL_BRUSH) return StockBrush(which);
  if (which >= WHITE_PEN && which <= NULL_PEN) return StockPen(which);
  if (which == SYSTEM_FONT || which == DEFAULT_GUI_FONT) return StockFont();
  return nullptr;
}

// Deleting a stock object reports success and keeps the object; an unknown handle, or one still
// selected into a DC, fails. The object is moved into `doomed` under the lock and destroyed when
// `doomed` leaves scope, after the lock is released, so its destructor runs without the table
// mutex held.
BOOL DeleteObject(HGDIOBJ object) {
  std::unique_ptr<GdiObject> doomed;
  {
    std::lock_guard lock(Table().mutex);
    auto it = Table().live.find(object);
    if (it == Table().live.end()) return FALSE;
    if (it->second->stock) return TRUE;
    if (it->second->selected > 0) return FALSE;
    doomed = std::move(it->second);
    Table().live.erase(it);
  }
  return TRUE;
}

// With a null `out` it returns the bytes the description needs. With a buffer smaller than that it
// returns 0 and writes nothing. Otherwise it copies the description and returns its size.
int GetObject(HGDIOBJ object, int size, void* out) {
  GdiObject* found = FindObject(object);
  if (found == nullptr) return 0;
  auto copy_out = [&](const auto& value) -> int {
    const int needed = static_cast<int>(sizeof(value));
    if (out == nullptr) return needed;
    if (size < needed) return 0;
    std::memcpy(out, &value, sizeof(value));
    return needed;
  };
  switch (found->kind) {
    case ObjectKind::kPen: {
      auto* pen = static_cast<PenObject*>(found);
      // LOGPEN holds the width in the POINT's x; y is 0.
      return copy_out(LOGPEN{static_cast<UINT>(pen->style), POINT{pen->width, 0}, pen->color});
    }
    case ObjectKind::kBrush: {
      auto* brush = static_cast<BrushObject*>(found);
      // Only a hatched brush reports its HS_* value in lbHatch; any other brush reports 0.
      const auto hatch = brush->style == BS_HATCHED ? static_cast<std::uintptr_t>(brush->hatch) : 0;
      return copy_out(LOGBRUSH{brush->style, brush->color, hatch});
    }
    case ObjectKind::kFont:
      return copy_out(static_cast<FontObject*>(found)->log);
    case ObjectKind::kBitmap: {
      const Surface& s = *static_cast<BitmapObject*>(found)->surface;
      // Planes are 1 and bits per pixel come from the surface's depth; bmBits points at the
      // surface's own pixels, not at a copy.
      BITMAP bm{0,
                s.width(),
                s.height(),
                s.stride(),
                1,
                static_cast<WORD>(s.depth()),
                const_cast<std::uint8_t*>(s.bits())};
      return copy_out(bm);
    }
    case ObjectKind::kRegion:
      // Regions have no description here and give 0.
      return 0;
  }
  return 0;
}
