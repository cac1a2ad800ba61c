/*
 * Keeps the table of live device contexts and the GDI-style calls that create, delete, query and
 * change them. Each DC starts with the stock black pen, white brush and stock font, plus the stock
 * bitmap for memory DCs. Each object's selected field counts the DC slots holding it: it goes up
 * on selection and down when the object is replaced or the DC is destroyed. Setters go through
 * Exchange, which validates, swaps the field, logs the call and returns the old value, and Record
 * snapshots the DC's whole drawing state into its log when one is attached.
 */
#include "device_context.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "clip_region.h"
#include "gdi_objects.h"

namespace platform::detail {
namespace {

struct DcTable {
  std::mutex mutex;
  // Owns every DC; an HDC is the address of its HDC__, so lookups test membership in this map
  // rather than trusting the pointer.
  std::unordered_map<HDC, std::unique_ptr<HDC__>> live;
};

DcTable& Dcs() {
  static DcTable table;
  return table;
}

void Select(GdiObject* object) {
  // selected counts how many DC slots hold the object, and SelectObject uses it to keep a
  // non-stock bitmap in one DC at a time.
  if (object != nullptr) ++object->selected;
}
// When FindObject finds nothing, no count changes.
void Deselect(HGDIOBJ handle) {
  if (GdiObject* object = FindObject(handle)) --object->selected;
}

std::string Hex(COLORREF c) {
  char text[16];
  // Prints six hex digits, e.g. 0xFF gives "0x0000FF".
  std::snprintf(text, sizeof(text), "0x%06X", static_cast<unsigned>(c));
  return text;
}

PenInfo PenOf(HPEN pen) {
  const PenObject* p = FindPen(pen);
  // Unknown pens are logged as a null pen.
  return p ? PenInfo{p->style, p->width, p->color} : PenInfo{PS_NULL, 0, 0};
}
BrushInfo BrushOf(HBRUSH brush) {
  const BrushObject* b = FindBrush(brush);
  // The hatch index is reported only for hatched brushes, and other brushes log 0.
  return b ? BrushInfo{b->style, b->color, b->style == BS_HATCHED ? b->hatch : 0}
           : BrushInfo{BS_NULL, 0, 0};
}
FontInfo FontOf(HFONT font) {
  const FontObject* f = FindFont(font);
  if (f == nullptr) return {};
  return FontInfo{f->face,         f->log.lfHeight,     f->log.lfWidth, f->log.lfEscapement,
                  f->log.lfWeight, f->log.lfItalic != 0};
}

}  // namespace

HDC NewDC(HDC__::Kind kind, HWND window) {
  auto dc = std::make_unique<HDC__>();
  dc->kind = kind;
  dc->window = window;
  dc->pen = StockPen(BLACK_PEN);
  dc->brush = StockBrush(WHITE_BRUSH);
  dc->font = StockFont();
  // These counts match the slots filled above, so DestroyDC's Deselect calls balance them.
  Select(StockPen(BLACK_PEN));
  Select(StockBrush(WHITE_BRUSH));
  Select(StockFont());
  if (kind == HDC__::Kind::kMemory) {
    dc->bitmap = StockBitmap();
    Select(StockBitmap());
  }
  HDC handle = dc.get();
  // Only the table insert is locked, and the DC is fully set up before another thread can find it.
  std::lock_guard lock(Dcs().mutex);
  Dcs().live.emplace(handle, std::move(dc));
  return handle;
}

HDC__* FindDC(HDC dc) {
  if (dc == nullptr) return nullptr;
  std::lock_guard lock(Dcs().mutex);
  auto it = Dcs().live.find(dc);
  return it == Dcs().live.end() ? nullptr : it->second.get();
}

bool DestroyDC(HDC handle) {
  std::unique_ptr<HDC__> dc;
  {
    std::lock_guard lock(Dcs().mutex);
    auto it = Dcs().live.find(handle);
    if (it == Dcs().live.end()) return false;
    dc = std::move(it->second);
    Dcs().live.erase(it);
  }
  Deselect(dc->pen);
  Deselect(dc->brush);
  Deselect(dc->font);
  if (dc->bitmap != nullptr) Deselect(dc->bitmap);
  return true;
}

Surface* TargetSurface(const HDC__& dc) {
  switch (dc.kind) {
    case HDC__::Kind::kMemory: {
      BitmapObject* bitmap = FindBitmap(dc.bitmap);
      return bitmap ? bitmap->surface.get() : nullptr;
    }
    case HDC__::Kind::kWindow:
      return WindowSurface(dc.window);
    // Any other DC kind has no surface, so size queries on it return 0.
    default:
      return nullptr;
  }
}

void Record(const HDC__& dc, const char* name, std::vector<long> args, std::string text) {
  // With no log attached, nothing is recorded or computed.
  if (dc.log == nullptr) return;
  GdiCall call;
  call.name = name;
  call.args = std::move(args);
  call.text = std::move(text);
  call.pen = PenOf(dc.pen);
  call.brush = BrushOf(dc.brush);
  call.font = FontOf(dc.font);
  call.rop2 = dc.rop2;
  call.bk_mode = dc.bk_mode;
  call.bk_color = dc.bk_color;
  call.text_color = dc.text_color;
  call.text_align = dc.text_align;
  call.in_path = dc.path_state == HDC__::PathState::kOpen;
  call.clipped = dc.clip != nullptr;
  dc.log->Add(std::move(call));
}

std::string DescribeBrush(const BrushInfo& b) {
  if (b.style == BS_NULL) return "brush(null)";
  if (b.style == BS_HATCHED)
    return "brush(hatch" + std::to_string(b.hatch) + "," + Hex(b.color) + ")";
  return "brush(solid," + Hex(b.color) + ")";
}

std::string DescribeObject(HGDIOBJ object) {
  GdiObject* found = FindObject(object);
  if (found == nullptr) return "null";
  switch (found->kind) {
    case ObjectKind::kPen: {
      // Pens are described as pen(style,width,color).
      const PenInfo p = PenOf(static_cast<PenObject*>(found));
      return "pen(" + std::to_string(p.style) + "," + std::to_string(p.width) + "," + Hex(p.color) +
             ")";
    }
    case ObjectKind::kBrush: {
      return DescribeBrush(BrushOf(static_cast<BrushObject*>(found)));
    }
    case ObjectKind::kFont: {
      const FontInfo f = FontOf(static_cast<FontObject*>(found));
      // Fonts list face, height, width, escapement, weight and italic as 0 or 1.
      return "font(\"" + f.face + "\"," + std::to_string(f.height) + "," + std::to_string(f.width) +
             "," + std::to_string(f.escapement) + "," + std::to_string(f.weight) + "," +
             (f.italic ? "1" : "0") + ")";
    }
    case ObjectKind::kBitmap: {
      const Surface& s = *static_cast<BitmapObject*>(found)->surface;
      return "bitmap(" + std::to_string(s.width()) + "x" + std::to_string(s.height()) + "x" +
             std::to_string(s.depth()) + ")";
    }
    case ObjectKind::kRegion:
      return DescribeRegion(static_cast<RegionObject*>(found)->shape.get());
  }
  return "null";
}

}  // namespace platform::detail

using namespace platform::detail;

HDC CreateCompatibleDC(HDC dc) {
  // A null source is allowed, but a non-null one must be a live DC.
  if (dc != nullptr && FindDC(dc) == nullptr) return nullptr;
  return NewDC(HDC__::Kind::kMemory, nullptr);
}

BOOL DeleteDC(HDC dc) {
  HDC__* found = FindDC(dc);
  if (found == nullptr || found->kind == HDC__::Kind::kWindow)
    return FALSE;  // window DCs: ReleaseDC
  return DestroyDC(dc) ? TRUE : FALSE;
}

int GetDeviceCaps(HDC dc, int index) {
  HDC__* found = FindDC(dc);
  if (found == nullptr) return 0;
  switch (index) {
    case BITSPIXEL:
      // Fixed device properties: 32 bits per pixel, one plane, 96 dots per inch.
      return 32;
    case PLANES:
      return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case HORZRES:
    case VERTRES: {
      const Surface* s = TargetSurface(*found);
      if (s == nullptr) return 0;
      return index == HORZRES ? s->width() : s->height();
    }
    default:
      return 0;
  }
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  HDC__* d = FindDC(dc);
  GdiObject* o = FindObject(object);
  if (d == nullptr || o == nullptr) return nullptr;
  HGDIOBJ previous = nullptr;
  switch (o->kind) {
    case ObjectKind::kPen:
      previous = d->pen;
      d->pen = static_cast<PenObject*>(o);
      break;
    case ObjectKind::kBrush:
      previous = d->brush;
      d->brush = static_cast<BrushObject*>(o);
      break;
    case ObjectKind::kFont:
      previous = d->font;
      d->font = static_cast<FontObject*>(o);
      break;
    case ObjectKind::kBitmap:
      if (d->kind != HDC__::Kind::kMemory) return nullptr;
      // Selecting the bitmap already held changes no counts.
      if (object == d->bitmap) return object;
      // A bitmap lives in one DC at a time (the stock one is shared).
      if (o->selected > 0 && !o->stock) return nullptr;
      previous = d->bitmap;
      d->bitmap = static_cast<BitmapObject*>(o);
      break;
    case ObjectKind::kRegion:
      return nullptr;  // clip regions go through SelectClipRgn
  }
  // Counts change only on a real swap, so selecting the object already held leaves them as they
  // are.
  if (previous != object) {
    Select(o);
    Deselect(previous);
  }
  Record(*d, "SelectObject", {}, DescribeObject(object));
  return previous;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
  HDC__* d = FindDC(dc);
  if (d == nullptr) return nullptr;
  switch (kind) {
    case OBJ_PEN:
      return d->pen;
    case OBJ_BRUSH:
      return d->brush;
    case OBJ_FONT:
      return d->font;
    case OBJ_BITMAP:
      return d->bitmap;
    default:
      return nullptr;
  }
}

namespace {

// Shared shape of the Set* calls: validate, swap, log, answer the old value.
template <class T>
T Exchange(HDC dc, T HDC__::*field, T value, T failure, const char* name, bool valid = true) {
  HDC__* d = FindDC(dc);
  if (d == nullptr || !valid) return failure;
  T previous = d->*field;
  d->*field = value;
  // The log records the new value, not the old one.
  Record(*d, name, {static_cast<long>(value)});
  return previous;
}

template <class T>
T Read(HDC dc, T HDC__::*field, T failure) {
  HDC__* d = FindDC(dc);
  // Unknown DCs answer the per-call failure value, e.g. CLR_INVALID for colors.
  return d == nullptr ? failure : d->*field;
}

}  // namespace

int SetROP2(HDC dc, int rop) {
  // Values outside R2_BLACK..R2_WHITE fail with 0 and leave the DC unchanged.
  return Exchange(dc, &HDC__::rop2, rop, 0, "SetROP2", rop >= R2_BLACK && rop <= R2_WHITE);
}
int GetROP2(HDC dc) {
  return Read(dc, &HDC__::rop2, 0);
}
int SetBkMode(HDC dc, int mode) {
  // Only TRANSPARENT and OPAQUE are accepted.
  return Exchange(dc, &HDC__::bk_mode, mode, 0, "SetBkMode", mode == TRANSPARENT || mode == OPAQUE);
}
int GetBkMode(HDC dc) {
  return Read(dc, &HDC__::bk_mode, 0);
}
COLORREF SetBkColor(HDC dc, COLORREF color) {
  // Only the low 24 bits are stored, so an input of 0x01FF0000 is kept and logged as 0xFF0000.
  return Exchange(dc, &HDC__::bk_color, color & 0xFFFFFF, CLR_INVALID, "SetBkColor");
}
COLORREF GetBkColor(HDC dc) {
  return Read(dc, &HDC__::bk_color, CLR_INVALID);
}
COLORREF SetTextColor(HDC dc, COLORREF color) {
  return Exchange(dc, &HDC__::text_color, color & 0xFFFFFF, CLR_INVALID, "SetTextColor");
}
COLORREF GetTextColor(HDC dc) {
  return Read(dc, &HDC__::text_color, CLR_INVALID);
}
UINT SetTextAlign(HDC dc, UINT align) {
  // Any alignment flags are accepted, and only an unknown DC yields GDI_ERROR.
  return Exchange(dc, &HDC__::text_align, align, GDI_ERROR, "SetTextAlign");
}
UINT GetTextAlign(HDC dc) {
  return Read(dc, &HDC__::text_align, GDI_ERROR);
}
int SetArcDirection(HDC dc, int direction) {
  // Only the two arc directions are accepted, and anything else returns 0.
  return Exchange(dc, &HDC__::arc_direction, direction, 0, "SetArcDirection",
                  direction == AD_COUNTERCLOCKWISE || direction == AD_CLOCKWISE);
}
int GetArcDirection(HDC dc) {
  return Read(dc, &HDC__::arc_direction, 0);
}
