// EMF records into drawing steps. Each record's size is checked against
// the file first, libuemf's safety check then checks what the record says
// of itself, and the counts and offsets used here are checked again in
// 64 bits (the library's products can overflow) before anything behind
// them is read. Fields are copied out of the bytes, never read in place.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "metafile_builder.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text_codec.h"

extern "C" {
#include <uemf.h>
#include <uemf_safe.h>
}

namespace {

// Compared with the header's dSignature in read_emf; a header that does not carry it is rejected
// as damaged.
constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
// read_emf turns away any input shorter than this, and any header record whose nSize is below it,
// before reading past these bytes.
constexpr std::size_t kHeaderBase = 88;           // the header without its later extensions
// In a SELECTOBJECT index this bit marks a stock object; the rest of the index goes to
// select_stock instead of the object table.
constexpr std::uint32_t kStockBit = 0x80000000;

using Point = Metafile_Logical_Point;

// Declared ahead because Emf_Reader::read uses it to pass over record types before the definition
// further down.
bool acted_on(std::uint32_t type);

// A bounded view of one record's bytes, which it does not own. Every read goes through memcpy, so
// a field's alignment in the buffer does not matter.
class Emf_Record {
 public:
  Emf_Record(const BYTE* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
  std::size_t size() const { return size_; }
  // The value at `offset`, when it lies inside the record.
  template <class T>
  bool get(std::size_t offset, T& out) const {
    // The offset is tested first so that size_ - offset cannot wrap. With size_ 16, offset 12 and
    // an 8-byte T, 8 > 4 fails.
    if (offset > size_ || sizeof(T) > size_ - offset) return false;
    std::memcpy(&out, bytes_ + offset, sizeof(T));
    return true;
  }
  // Gives 0 when the field lies outside the record; callers that must tell a missing field from a
  // zero one use get instead.
  std::uint32_t u32(std::size_t offset) const {
    std::uint32_t v = 0;
    get(offset, v);
    return v;
  }
  // `n` points at `offset` (16- or 32-bit pairs), when they all lie inside.
  bool points(std::size_t offset, std::uint64_t n, bool small, std::vector<Point>& out) const {
    const std::size_t each = small ? 4 : 8;
    // Dividing the room left, rather than multiplying n by each, keeps a huge n from wrapping.
    // With size_ 40, offset 28 and 8-byte points, (40 - 28) / 8 allows one point.
    if (offset > size_ || n > (size_ - offset) / each) return false;
    // A second ceiling from metafile_limits(), checked before resize, so a large but well-formed
    // count cannot allocate without bound.
    if (n > metafile_limits().max_points) return false;
    out.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (small) {
        U_POINT16 p;
        get(offset + 4 * i, p);
        out[i] = {double(p.x), double(p.y)};
      } else {
        U_POINTL p;
        get(offset + 8 * i, p);
        out[i] = {double(p.x), double(p.y)};
      }
    }
    return true;
  }
  // Unchecked pointer arithmetic; the caller must already have checked that offset and the bytes
  // behind it lie inside the record.
  const BYTE* at(std::size_t offset) const { return bytes_ + offset; }

 private:
  const BYTE* bytes_;
  std::size_t size_;
};

// Builds a COLORREF from the three channels and drops the structure's reserved byte.
COLORREF colour_of(U_COLORREF c) {
  return RGB(c.Red, c.Green, c.Blue);
}

// world() uses this to pass over a transform with a NaN or infinite element, which leaves the
// current world transform as it was.
bool finite_xform(const U_XFORM& x) {
  return std::isfinite(x.eM11) && std::isfinite(x.eM12) && std::isfinite(x.eM21) &&
         std::isfinite(x.eM22) && std::isfinite(x.eDx) && std::isfinite(x.eDy);
}

// eM11, eM12, eM21, eM22 go to a, b, c, d, so x' = eM11 x + eM21 y + eDx, matching the order of
// Metafile_Affine's fields.
Metafile_Affine affine_of(const U_XFORM& x) {
  return {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy};
}

// Built afresh for each record and holding references to the builder and record, so it must not
// outlive either. read() returns false only when a field the record needs does not fit, which ends
// the read loop in read_emf.
class Emf_Reader {
 public:
  Emf_Reader(Metafile_Builder& b, const Emf_Record& r) : b_(b), r_(r) {}
  bool read(std::uint32_t type);

 private:
  bool poly(std::uint32_t type);
  bool poly_poly(std::uint32_t type);
  bool box(std::uint32_t type);
  bool mapping(std::uint32_t type);
  bool world(std::uint32_t type);
  bool create(std::uint32_t type);
  bool font();
  bool text(bool wide);

  Metafile_Builder& b_;
  const Emf_Record& r_;
};

bool Emf_Reader::poly(std::uint32_t type) {
  // The remap in the switch relies on the five 16-bit types having the same order as the five
  // 32-bit ones. read() only sends these ten types here.
  const bool small = type >= U_EMR_POLYBEZIER16;
  std::vector<Point> points;
  // The point count sits at 24 and the points at 28, after the type, size and 16-byte bounds.
  if (!r_.points(28, r_.u32(24), small, points)) return false;
  // The whole record is a single figure holding every point.
  const std::uint32_t counts[] = {static_cast<std::uint32_t>(points.size())};
  switch (small ? type - U_EMR_POLYBEZIER16 + U_EMR_POLYBEZIER : type) {
    case U_EMR_POLYBEZIER:
      b_.beziers(points, false);
      break;
    case U_EMR_POLYGON:
      b_.polygons(points, counts);
      break;
    case U_EMR_POLYLINE:
      b_.polylines(points, counts);
      break;
    case U_EMR_POLYBEZIERTO:
      b_.beziers(points, true);
      break;
    case U_EMR_POLYLINETO:
      b_.polyline_to(points);
      break;
    default:
      break;
  }
  return true;
}

bool Emf_Reader::poly_poly(std::uint32_t type) {
  // Only the polyline and polygon variants reach here; the 16-bit ones store 4-byte points.
  const bool small = type == U_EMR_POLYPOLYLINE16 || type == U_EMR_POLYPOLYGON16;
  // The figure count is at 24 and the point total at 28; the per-figure counts start at 32.
  const std::uint64_t polys = r_.u32(24), total = r_.u32(28);
  // The counts array must fit in the record after offset 32; dividing avoids wrapping when polys
  // is large.
  if (polys > (r_.size() - 32) / 4) return false;
  std::vector<std::uint32_t> counts(static_cast<std::size_t>(polys));
  // Summed in 64 bits, so many counts near 2^32 cannot wrap into a small total.
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    counts[i] = r_.u32(32 + 4 * i);
    sum += counts[i];
  }
  std::vector<Point> points;
  // Counts asking for more points than the total are rejected; a smaller sum is let through with
  // all `total` points. The points follow the counts: with two figures, counts at 32 and 36 and
  // points from 40.
  if (sum > total || !r_.points(32 + 4 * counts.size(), total, small, points)) return false;
  if (type == U_EMR_POLYPOLYLINE || type == U_EMR_POLYPOLYLINE16)
    b_.polylines(points, counts);
  else
    b_.polygons(points, counts);
  return true;
}

bool Emf_Reader::box(std::uint32_t type) {
  // rclBox sits at offset 8.
  U_RECTL box{};
  if (!r_.get(8, box)) return false;
  // Corners are passed as stored, top-left then bottom-right, with no reordering when the box is
  // inverted.
  const Point a{double(box.left), double(box.top)}, c{double(box.right), double(box.bottom)};
  if (type == U_EMR_RECTANGLE) {
    b_.rectangle(a, c);
  } else if (type == U_EMR_ELLIPSE) {
    b_.ellipse(a, c);
  } else if (type == U_EMR_ROUNDRECT) {
    U_SIZEL corner{};
    // The corner ellipse's width and height follow the box at offset 24.
    if (!r_.get(24, corner)) return false;
    b_.round_rect(a, c, corner.cx, corner.cy);
  } else {
    U_POINTL start{}, end{};
    // The radial start and end points follow the box, at 24 and 32.
    if (!r_.get(24, start) || !r_.get(32, end)) return false;
    // Any type that is neither ARC nor PIE is drawn as a chord; read() only sends CHORD here
    // besides the others.
    b_.arc(type == U_EMR_ARC   ? Metafile_Builder::Arc_Kind::kArc
           : type == U_EMR_PIE ? Metafile_Builder::Arc_Kind::kPie
                               : Metafile_Builder::Arc_Kind::kChord,
           a, c, {double(start.x), double(start.y)}, {double(end.x), double(end.y)});
  }
  return true;
}

bool Emf_Reader::mapping(std::uint32_t type) {
  // Changes the builder's live mapping directly, so the next drawing record uses it.
  Metafile_Mapping& m = b_.mapping();
  std::int32_t x = 0, y = 0;
  // For the two SCALE records these are the x numerator and denominator.
  if (!r_.get(8, x) || !r_.get(12, y)) return false;
  switch (type) {
    case U_EMR_SETWINDOWEXTEX:
      m.win_ext_x = x;
      m.win_ext_y = y;
      break;
    case U_EMR_SETWINDOWORGEX:
      m.win_org_x = x;
      m.win_org_y = y;
      break;
    case U_EMR_SETVIEWPORTEXTEX:
      m.vp_ext_x = x;
      m.vp_ext_y = y;
      break;
    case U_EMR_SETVIEWPORTORGEX:
      m.vp_org_x = x;
      m.vp_org_y = y;
      break;
    default: {  // the two scalings: x numerator and denominator, then y's
      std::int32_t y_num = 0, y_den = 0;
      if (!r_.get(16, y_num) || !r_.get(20, y_den)) return false;
      // A zero denominator leaves both extents unchanged. Otherwise, with extents 100 by 100, x
      // 2/1 and y 3/4 give 200 by 75.
      if (y == 0 || y_den == 0) break;
      double& ex = type == U_EMR_SCALEWINDOWEXTEX ? m.win_ext_x : m.vp_ext_x;
      double& ey = type == U_EMR_SCALEWINDOWEXTEX ? m.win_ext_y : m.vp_ext_y;
      ex = ex * x / y;
      ey = ey * y_num / y_den;
      break;
    }
  }
  return true;
}

bool Emf_Reader::world(std::uint32_t type) {
  U_XFORM x{};
  if (!r_.get(8, x)) return false;
  // A non-finite transform is dropped, but the record still counts as read.
  if (!finite_xform(x)) return true;  // a transform no device could take
  Metafile_Affine& w = b_.mapping().world;
  if (type == U_EMR_SETWORLDTRANSFORM) {
    w = affine_of(x);
    return true;
  }
  // The mode follows the 24-byte XFORM at 8. Values outside 1 to 4 leave the transform unchanged.
  switch (r_.u32(32)) {
    case 1:  // identity
      w = Metafile_Affine{};
      break;
    case 2:  // the new transform first
      // then() applies the left transform first, so the record's transform acts on coordinates
      // before the existing one.
      w = affine_of(x).then(w);
      break;
    case 3:
      w = w.then(affine_of(x));
      break;
    case 4:
      w = affine_of(x);
      break;
    default:
      break;
  }
  return true;
}

bool Emf_Reader::create(std::uint32_t type) {
  // Each create record keeps its table index at offset 8.
  const std::uint32_t index = r_.u32(8);
  Metafile_Object o;
  switch (type) {
    case U_EMR_CREATEPEN: {
      U_LOGPEN pen{};
      if (!r_.get(12, pen)) return false;
      o.kind = Metafile_Object::Kind::kPen;
      // Only the low four style bits are kept, and a negative width is clamped to 0, which means
      // one device pixel.
      o.pen = {static_cast<int>(pen.lopnStyle & 0x0F), double(std::max(pen.lopnWidth.x, 0)),
               colour_of(pen.lopnColor)};
      break;
    }
    case U_EMR_EXTCREATEPEN: {
      // The EXTLOGPEN fields start at 28, after the index and the four bitmap offset and size
      // fields.
      std::uint32_t style = 0, width = 0, brush_style = 0;
      U_COLORREF colour{};
      if (!r_.get(28, style) || !r_.get(32, width) || !r_.get(36, brush_style) ||
          !r_.get(40, colour))
        return false;
      o.kind = Metafile_Object::Kind::kPen;
      // A cosmetic pen (this bit clear) gets width 0, one device pixel, whatever width the record
      // holds.
      const bool geometric = (style & 0x00010000) != 0;
      // A brush style of 1 makes the pen draw nothing.
      o.pen = {brush_style == 1 ? PS_NULL : static_cast<int>(style & 0x0F),
               geometric ? double(width) : 0.0, colour_of(colour)};
      break;
    }
    case U_EMR_CREATEBRUSHINDIRECT: {
      U_LOGBRUSH lb{};
      if (!r_.get(12, lb)) return false;
      o.kind = Metafile_Object::Kind::kBrush;
      // Only styles 1 and 2 are kept; any other style becomes 0 and is drawn solid in lbColor.
      o.brush = {lb.lbStyle == 1 || lb.lbStyle == 2 ? static_cast<int>(lb.lbStyle) : 0,
                 colour_of(lb.lbColor), static_cast<int>(lb.lbHatch)};
      break;
    }
    // An entry of kind kOther still fills its slot, so later select and delete records find the
    // index taken.
    default:  // palettes and bitmap brushes: not drawn, but they hold their entry
      o.kind = Metafile_Object::Kind::kOther;
      break;
  }
  // When the index is outside the table put_object returns false, and the object is dropped
  // without failing the record.
  b_.put_object(index, o);
  return true;
}

bool Emf_Reader::font() {
  U_LOGFONT lf{};
  // The LOGFONTW follows the index at 12; fields of the extended font structure after it are not
  // read.
  if (!r_.get(12, lf)) return false;
  Metafile_Object o;
  o.kind = Metafile_Object::Kind::kFont;
  o.font.height = lf.lfHeight;
  o.font.width = lf.lfWidth;
  o.font.escapement = lf.lfEscapement;
  o.font.weight = lf.lfWeight;
  o.font.italic = lf.lfItalic != 0;
  o.font.charset = lf.lfCharSet;
  std::size_t length = 0;
  while (length < U_LF_FACESIZE && lf.lfFaceName[length] != 0) ++length;
  o.font.face = platform::Utf8FromCodePage(
      std::string_view(reinterpret_cast<const char*>(lf.lfFaceName), 2 * length), 1200);
  b_.put_object(r_.u32(8), o);
  return true;
}

bool Emf_Reader::text(bool wide) {
  U_EMRTEXT t{};
  // The EMRTEXT follows the bounds, graphics mode and two scale fields; offString is counted from
  // the start of the record.
  if (!r_.get(36, t)) return false;
  // Computed in 64 bits so that nChars * 2 cannot wrap before the bound test.
  const std::uint64_t bytes = std::uint64_t{t.nChars} * (wide ? 2 : 1);
  if (t.offString > r_.size() || bytes > r_.size() - t.offString) return false;
  const std::string_view raw(reinterpret_cast<const char*>(r_.at(t.offString)),
                             static_cast<std::size_t>(bytes));
  b_.text({double(t.ptlReference.x), double(t.ptlReference.y)},
          platform::Utf8FromCodePage(raw, wide ? 1200 : b_.text_code_page()));
  return true;
}

bool Emf_Reader::read(std::uint32_t type) {
  switch (type) {
    case U_EMR_POLYBEZIER:
    case U_EMR_POLYGON:
    case U_EMR_POLYLINE:
    case U_EMR_POLYBEZIERTO:
    case U_EMR_POLYLINETO:
    case U_EMR_POLYBEZIER16:
    case U_EMR_POLYGON16:
    case U_EMR_POLYLINE16:
    case U_EMR_POLYBEZIERTO16:
    case U_EMR_POLYLINETO16:
      return poly(type);
    case U_EMR_POLYPOLYLINE:
    case U_EMR_POLYPOLYGON:
    case U_EMR_POLYPOLYLINE16:
    case U_EMR_POLYPOLYGON16:
      return poly_poly(type);
    case U_EMR_RECTANGLE:
    case U_EMR_ELLIPSE:
    case U_EMR_ROUNDRECT:
    case U_EMR_ARC:
    case U_EMR_CHORD:
    case U_EMR_PIE:
      return box(type);
    case U_EMR_SETWINDOWEXTEX:
    case U_EMR_SETWINDOWORGEX:
    case U_EMR_SETVIEWPORTEXTEX:
    case U_EMR_SETVIEWPORTORGEX:
    case U_EMR_SCALEVIEWPORTEXTEX:
    case U_EMR_SCALEWINDOWEXTEX:
      return mapping(type);
    case U_EMR_SETWORLDTRANSFORM:
    case U_EMR_MODIFYWORLDTRANSFORM:
      return world(type);
    case U_EMR_CREATEPEN:
    case U_EMR_EXTCREATEPEN:
    case U_EMR_CREATEBRUSHINDIRECT:
    case U_EMR_CREATEPALETTE:
    case U_EMR_CREATEMONOBRUSH:
    case U_EMR_CREATEDIBPATTERNBRUSHPT:
      return create(type);
    case U_EMR_EXTCREATEFONTINDIRECTW:
      return font();
    case U_EMR_EXTTEXTOUTA:
    case U_EMR_EXTTEXTOUTW:
      return text(type == U_EMR_EXTTEXTOUTW);
    default:
      break;
  }
  // Types handled in neither switch, including listed ones with no case below, still succeed so
  // the loop moves on.
  if (!acted_on(type)) return true;  // records that draw nothing here are passed over
  // The records of one value at offset 8.
  std::uint32_t value = 0;
  U_POINTL point{};
  U_COLORREF colour{};
  switch (type) {
    case U_EMR_SETMAPMODE:
      if (!r_.get(8, value)) return false;
      // Map modes outside 1 to 8 are ignored, keeping the previous mode.
      if (value >= 1 && value <= 8) b_.mapping().mode = static_cast<int>(value);
      return true;
    case U_EMR_SETBKMODE:
      if (!r_.get(8, value)) return false;
      b_.set_bk_mode(static_cast<int>(value));
      return true;
    case U_EMR_SETPOLYFILLMODE:
      if (!r_.get(8, value)) return false;
      b_.set_fill_mode(static_cast<int>(value));
      return true;
    case U_EMR_SETROP2:
      if (!r_.get(8, value)) return false;
      b_.set_rop2(static_cast<int>(value));
      return true;
    case U_EMR_SETTEXTALIGN:
      if (!r_.get(8, value)) return false;
      // Only the low 16 bits of the alignment are kept.
      b_.set_text_align(static_cast<int>(value & 0xFFFF));
      return true;
    case U_EMR_SETARCDIRECTION:
      if (!r_.get(8, value)) return false;
      b_.set_arc_direction(static_cast<int>(value));
      return true;
    case U_EMR_SETTEXTCOLOR:
    case U_EMR_SETBKCOLOR:
      if (!r_.get(8, colour)) return false;
      if (type == U_EMR_SETTEXTCOLOR)
        b_.set_text_color(colour_of(colour));
      else
        b_.set_bk_color(colour_of(colour));
      return true;
    case U_EMR_MOVETOEX:
    case U_EMR_LINETO:
      if (!r_.get(8, point)) return false;
      if (type == U_EMR_MOVETOEX)
        b_.move_to({double(point.x), double(point.y)});
      else
        b_.line_to({double(point.x), double(point.y)});
      return true;
    case U_EMR_SETPIXELV:
      if (!r_.get(8, point) || !r_.get(16, colour)) return false;
      b_.pixel({double(point.x), double(point.y)}, colour_of(colour));
      return true;
    case U_EMR_SAVEDC:
      b_.save();
      return true;
    case U_EMR_RESTOREDC:
      if (!r_.get(8, value)) return false;
      // Reinterpreted as signed, so 0xFFFFFFFF becomes -1, the newest saved state.
      b_.restore(static_cast<std::int32_t>(value));
      return true;
    case U_EMR_SELECTOBJECT:
    case U_EMR_DELETEOBJECT:
      if (!r_.get(8, value)) return false;
      if (type == U_EMR_DELETEOBJECT)
        b_.delete_object(value);
      else if (value & kStockBit)
        b_.select_stock(value & ~kStockBit);
      else
        b_.select_object(value);
      return true;
    case U_EMR_BEGINPATH:
      b_.begin_path();
      return true;
    case U_EMR_ENDPATH:
      b_.end_path();
      return true;
    case U_EMR_CLOSEFIGURE:
      b_.close_figure();
      return true;
    case U_EMR_ABORTPATH:
      b_.abort_path();
      return true;
    case U_EMR_FILLPATH:
      b_.draw_path(Metafile_Builder::Path_Use::kFill);
      return true;
    case U_EMR_STROKEPATH:
      b_.draw_path(Metafile_Builder::Path_Use::kStroke);
      return true;
    case U_EMR_STROKEANDFILLPATH:
      b_.draw_path(Metafile_Builder::Path_Use::kStrokeAndFill);
      return true;
    default:
      return true;
  }
}

// Records the reader acts on; only these go through the library's check,
// which answers for some others with no more than a warning printed.
bool acted_on(std::uint32_t type) {
  // read_emf runs U_emf_record_safe only on the types listed here, so a type that read() parses
  // must also appear in this list.
  switch (type) {
    case U_EMR_POLYBEZIER:
    case U_EMR_POLYGON:
    case U_EMR_POLYLINE:
    case U_EMR_POLYBEZIERTO:
    case U_EMR_POLYLINETO:
    case U_EMR_POLYPOLYLINE:
    case U_EMR_POLYPOLYGON:
    case U_EMR_SETWINDOWEXTEX:
    case U_EMR_SETWINDOWORGEX:
    case U_EMR_SETVIEWPORTEXTEX:
    case U_EMR_SETVIEWPORTORGEX:
    case U_EMR_SETPIXELV:
    case U_EMR_SETMAPMODE:
    case U_EMR_SETBKMODE:
    case U_EMR_SETPOLYFILLMODE:
    case U_EMR_SETROP2:
    case U_EMR_SETTEXTALIGN:
    case U_EMR_SETTEXTCOLOR:
    case U_EMR_SETBKCOLOR:
    case U_EMR_MOVETOEX:
    case U_EMR_SCALEVIEWPORTEXTEX:
    case U_EMR_SCALEWINDOWEXTEX:
    case U_EMR_SAVEDC:
    case U_EMR_RESTOREDC:
    case U_EMR_SETWORLDTRANSFORM:
    case U_EMR_MODIFYWORLDTRANSFORM:
    case U_EMR_SELECTOBJECT:
    case U_EMR_CREATEPEN:
    case U_EMR_CREATEBRUSHINDIRECT:
    case U_EMR_DELETEOBJECT:
    case U_EMR_ELLIPSE:
    case U_EMR_RECTANGLE:
    case U_EMR_ROUNDRECT:
    case U_EMR_ARC:
    case U_EMR_CHORD:
    case U_EMR_PIE:
    case U_EMR_CREATEPALETTE:
    case U_EMR_LINETO:
    case U_EMR_SETARCDIRECTION:
    case U_EMR_BEGINPATH:
    case U_EMR_ENDPATH:
    case U_EMR_CLOSEFIGURE:
    case U_EMR_FILLPATH:
    case U_EMR_STROKEANDFILLPATH:
    case U_EMR_STROKEPATH:
    case U_EMR_ABORTPATH:
    case U_EMR_EXTCREATEFONTINDIRECTW:
    case U_EMR_EXTTEXTOUTA:
    case U_EMR_EXTTEXTOUTW:
    case U_EMR_POLYBEZIER16:
    case U_EMR_POLYGON16:
    case U_EMR_POLYLINE16:
    case U_EMR_POLYBEZIERTO16:
    case U_EMR_POLYLINETO16:
    case U_EMR_POLYPOLYLINE16:
    case U_EMR_POLYPOLYGON16:
    case U_EMR_CREATEMONOBRUSH:
    case U_EMR_CREATEDIBPATTERNBRUSHPT:
    case U_EMR_EXTCREATEPEN:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Checks the header, sets the mapping from the reference device to the frame, then feeds each
// record to a fresh Emf_Reader. It returns true only on reaching an EOF record; in every other
// case it returns false with `error` set.
bool read_emf(const BYTE* data, std::size_t size, Metafile_Program& out, std::string& error) {
  U_EMRHEADER h{};
  // Tested before the copy, so the fields up to kHeaderBase are real bytes of the input.
  if (size < kHeaderBase) {
    error = "too short for a metafile";
    return false;
  }
  // Copies at most the header structure; anything shorter leaves the remaining fields at zero from
  // h{}.
  std::memcpy(&h, data, std::min(size, sizeof h));
  if (h.emr.iType != U_EMR_HEADER || h.emr.nSize < kHeaderBase || h.emr.nSize % 4 != 0 ||
      h.emr.nSize > size || h.dSignature != kSignature || h.nBytes < h.emr.nSize) {
    error = "damaged metafile header";
    return false;
  }
  // Kept apart from the damage test so that a truncated file gets its own message.
  if (h.nBytes > size) {
    error = "the metafile is cut short";
    return false;
  }
  // The extensions of later headers are there only when the record holds them.
  if (h.emr.nSize < sizeof h)
    std::memset(reinterpret_cast<char*>(&h) + h.emr.nSize, 0, sizeof h - h.emr.nSize);
  // Worked in double so that right minus left cannot overflow 32 bits.
  const double frame_w = double(h.rclFrame.right) - h.rclFrame.left;
  const double frame_h = double(h.rclFrame.bottom) - h.rclFrame.top;
  // A zero frame size or a non-positive device size would divide by zero in the mapping below.
  if (frame_w == 0 || frame_h == 0 || h.szlDevice.cx <= 0 || h.szlDevice.cy <= 0 ||
      h.szlMillimeters.cx <= 0 || h.szlMillimeters.cy <= 0) {
    error = "the metafile's frame is empty";
    return false;
  }
  if (h.nHandles > metafile_limits().max_objects) {
    error = "too many objects";
    return false;
  }
  out.enhanced = true;
  // The absolute value is used because the frame may be stored flipped.
  out.width_himetric = static_cast<long>(std::fabs(frame_w));
  out.height_himetric = static_cast<long>(std::fabs(frame_h));
  Metafile_Builder b(out, h.nHandles);
  Metafile_Mapping& m = b.mapping();
  // Device pixels per millimetre: 1000 pixels over 250 mm gives 4.
  m.dpmm_x = double(h.szlDevice.cx) / h.szlMillimeters.cx;
  m.dpmm_y = double(h.szlDevice.cy) / h.szlMillimeters.cy;
  // The frame, in hundredths of a millimetre, in reference-device pixels.
  const double fl = h.rclFrame.left / 100.0 * m.dpmm_x, ft = h.rclFrame.top / 100.0 * m.dpmm_y;
  const double fw = frame_w / 100.0 * m.dpmm_x, fh = frame_h / 100.0 * m.dpmm_y;
  m.device_to_frame = Metafile_Affine{1 / fw, 0, 0, 1 / fh, -fl / fw, -ft / fh};

  const std::size_t end = h.nBytes;
  // Records start right after the header record, whose length is nSize.
  for (std::size_t at = h.emr.nSize; at < end;) {
    std::uint32_t type = 0, length = 0;
    // Fewer than 8 bytes left for a record's type and size ends the loop with "damaged record".
    if (end - at < 8) break;
    std::memcpy(&type, data + at, 4);
    std::memcpy(&length, data + at + 4, 4);
    // A record must be at least its 8-byte prefix, a multiple of 4 bytes, and within nBytes.
    if (length < 8 || length % 4 != 0 || length > end - at) break;
    // Counted before the EOF test, so the EOF record also uses up one of the records allowed.
    if (!b.count_record()) break;
    // This is the only successful exit; a file that runs out of records without an EOF record
    // fails.
    if (type == U_EMR_EOF) return true;
    // The library reads the record in place: it sits on a 4-byte boundary
    // of a buffer that starts on one.
    if (acted_on(type) && U_emf_record_safe(reinterpret_cast<const char*>(data + at)) == 0) break;
    const Emf_Record record(data + at, length);
    Emf_Reader reader(b, record);
    // A builder failure, such as going past a limit, stops the loop just as a malformed record
    // does.
    if (!reader.read(type) || b.failed()) break;
    at += length;
  }
  // The builder's message wins; otherwise the loop stopped on a record it could not use.
  error = b.failed() ? b.error() : "damaged record";
  return false;
}
