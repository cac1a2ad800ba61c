// WMF records into drawing steps. libuemf checks each record against the
// end of the file and reads its fields; the sizes a record's own counts
// claim are checked here before anything behind them is read.
#include <algorithm>
#include <cstring>
#include <vector>

#include "metafile_builder.h"
#include "platform/text/text_codec.h"

extern "C" {
#include <uwmf.h>
}

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;

using Point = Metafile_Logical_Point;

// Coordinates stay in the file's logical units; the builder's mapping, which the window records
// below change, is what places them in the frame.
Point from16(U_POINT16 p) {
  return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

COLORREF wmf_colour(U_COLORREF c) {
  return RGB(c.Red, c.Green, c.Blue);
}

// The record's points, `n` of them from `data`, when they lie within the record.
bool points16(const char* record, std::size_t size, const char* data, std::size_t n,
              std::vector<Point>& out) {
  // A pointer outside the record fails here. The offset is tested before `size - offset` so that
  // difference cannot wrap, and `n` is compared by division so `4 * n` cannot overflow. For
  // example, size 20 and offset 8 leave 12 bytes, so at most 3 points.
  if (data == nullptr || data < record) return false;
  const auto offset = static_cast<std::size_t>(data - record);
  if (offset > size || n > (size - offset) / 4) return false;
  out.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    U_POINT16 p;
    // Each point is copied byte-wise because a point in the record need not be aligned.
    std::memcpy(&p, data + 4 * i, 4);
    out[i] = from16(p);
  }
  return true;
}

// Built afresh for each record by read_wmf, over that record's `size_` bytes, which were already
// checked against the file's end. Each handler checks its fields against `size_`, reads them and
// passes them to the shared builder.
class Wmf_Reader {
 public:
  Wmf_Reader(Metafile_Builder& b, const char* record, std::size_t size)
      : b_(b), r_(record), size_(size) {}
  // One record; false when it is damaged.
  bool read(int type);

 private:
  // Holds when the record's own length covers `bytes`; the library's getters take only a pointer,
  // so this is what bounds their fixed fields.
  bool need(std::size_t bytes) const { return size_ >= bytes; }
  bool create(const Metafile_Object& object);
  bool create_pen();
  bool create_brush();
  bool create_font();
  bool polygon(bool closed);
  bool poly_polygon();
  bool text_out();
  bool ext_text_out();
  bool box(int type);
  std::string text(const char* bytes, std::size_t n) const;

  Metafile_Builder& b_;
  const char* r_;
  std::size_t size_;
};

bool Wmf_Reader::create(const Metafile_Object& object) {
  // The object takes the lowest free entry; with none free GDI makes
  // nothing, and later indices stay as the file counts them.
  b_.put_object(b_.free_slot(), object);
  return true;
}

bool Wmf_Reader::create_pen() {
  if (!need(U_SIZE_WMRCREATEPENINDIRECT)) return false;
  U_PEN pen{};
  if (U_WMRCREATEPENINDIRECT_get(r_, &pen) == 0) return false;
  Metafile_Object o;
  o.kind = Metafile_Object::Kind::kPen;
  // Only the low four bits of the style are kept, and the width is the first of the two width
  // words.
  o.pen.style = pen.Style & 0x0F;
  o.pen.width = pen.Widthw[0];
  o.pen.colour = wmf_colour(pen.Color);
  return create(o);
}

bool Wmf_Reader::create_brush() {
  if (!need(U_SIZE_WMRCREATEBRUSHINDIRECT)) return false;
  const char* data = nullptr;
  if (U_WMRCREATEBRUSHINDIRECT_get(r_, &data) == 0 || data == nullptr) return false;
  U_WLOGBRUSH lb{};
  // Copied out because the logical brush inside the record may be unaligned; the size check above
  // covers its bytes.
  std::memcpy(&lb, data, sizeof lb);
  Metafile_Object o;
  o.kind = Metafile_Object::Kind::kBrush;
  // Pattern brushes have no colour here: they paint as solid brushes.
  o.brush.style = lb.Style == 1 || lb.Style == 2 ? lb.Style : 0;
  o.brush.colour = wmf_colour(lb.Color);
  o.brush.hatch = lb.Hatch;
  return create(o);
}

std::string Wmf_Reader::text(const char* bytes, std::size_t n) const {
  // Decoded in the builder's current text code page, not the font's.
  return platform::Utf8FromCodePage(std::string_view(bytes, n), b_.text_code_page());
}

bool Wmf_Reader::create_font() {
  constexpr std::size_t kFixed = offsetof(U_FONT, FaceName);
  // Only the fixed part of the record is required up front; the face name is then bounded
  // separately by what the record actually holds.
  if (!need(U_SIZE_WMRCREATEFONTINDIRECT - 2)) return false;
  const char* data = nullptr;
  if (U_WMRCREATEFONTINDIRECT_get(r_, &data) == 0 || data == nullptr || data < r_) return false;
  const auto offset = static_cast<std::size_t>(data - r_);
  // The offset is checked before the subtraction so the remaining room cannot wrap.
  if (offset > size_ || size_ - offset < kFixed) return false;
  U_FONT f{};
  std::memcpy(&f, data, kFixed);
  Metafile_Object o;
  o.kind = Metafile_Object::Kind::kFont;
  o.font.height = f.Height;
  o.font.width = f.Width;
  o.font.escapement = f.Escapement;
  o.font.weight = f.Weight;
  o.font.italic = f.Italic != 0;
  o.font.charset = f.CharSet;
  // The face name ends at its NUL, at 32 bytes or at the record's end.
  const char* face = data + kFixed;
  // The room never passes the record's end, so `strnlen` cannot read beyond it even without a NUL.
  const std::size_t room = std::min<std::size_t>(size_ - offset - kFixed, 32);
  const std::size_t length = strnlen(face, room);
  o.font.face =
      platform::Utf8FromCodePage(std::string_view(face, length), metafile_code_page(f.CharSet));
  return create(o);
}

bool Wmf_Reader::polygon(bool closed) {
  if (!need(U_SIZE_WMRPOLYGON - 2)) return false;
  std::uint16_t n = 0;
  const char* data = nullptr;
  const int got = closed ? U_WMRPOLYGON_get(r_, &n, &data) : U_WMRPOLYLINE_get(r_, &n, &data);
  std::vector<Point> points;
  if (got == 0 || !points16(r_, size_, data, n, points)) return false;
  // A polygon or polyline record is one figure of all `n` points.
  const std::uint32_t counts[] = {n};
  if (closed)
    b_.polygons(points, counts);
  else
    b_.polylines(points, counts);
  return true;
}

bool Wmf_Reader::poly_polygon() {
  if (!need(U_SIZE_WMRPOLYPOLYGON - 2)) return false;
  std::uint16_t polys = 0;
  const std::uint16_t* counts16 = nullptr;
  const char* data = nullptr;
  if (U_WMRPOLYPOLYGON_get(r_, &polys, &counts16, &data) == 0 || counts16 == nullptr) return false;
  const auto* counts_at = reinterpret_cast<const char*>(counts16);
  // The counts array must start inside the record, and `polys` counts of 2 bytes each must fit in
  // what follows it.
  if (counts_at < r_ || static_cast<std::size_t>(counts_at - r_) > size_ ||
      polys > (size_ - static_cast<std::size_t>(counts_at - r_)) / 2)
    return false;
  std::vector<std::uint32_t> counts(polys);
  // Each count is at most 65535, so the sum fits. points16 then requires the points after the
  // counts: for example, counts 3 and 4 need 28 bytes after the 4 count bytes.
  std::size_t total = 0;
  for (std::size_t i = 0; i < polys; ++i) {
    std::uint16_t c;
    std::memcpy(&c, counts_at + 2 * i, 2);
    counts[i] = c;
    total += c;
  }
  std::vector<Point> points;
  if (!points16(r_, size_, counts_at + 2 * std::size_t{polys}, total, points)) return false;
  b_.polygons(points, counts);
  return true;
}

// The text records are read here, field by field: the library's getters
// read the coordinates behind a string at the offset its own length claims,
// before anything could check that length against the record.
bool Wmf_Reader::text_out() {
  // size(4) function(2) length(2) string, padded to a word, y(2) x(2)
  if (!need(8)) return false;
  std::int16_t length = 0;
  std::memcpy(&length, r_ + 6, 2);
  if (length < 0) return false;
  const auto n = static_cast<std::size_t>(length);
  // The string is padded to an even length, so 5 bytes occupy 6 and the coordinates sit at 14 and
  // 16, needing a record of at least 18 bytes.
  const std::size_t padded = (n + 1) / 2 * 2;
  // The earlier `need(8)` keeps `size_ - 8` from wrapping.
  if (padded + 4 > size_ - 8) return false;
  U_POINT16 at{};
  std::memcpy(&at.y, r_ + 8 + padded, 2);
  std::memcpy(&at.x, r_ + 8 + padded + 2, 2);
  b_.text(from16(at), text(r_ + 8, n));
  return true;
}

bool Wmf_Reader::ext_text_out() {
  // size(4) function(2) y(2) x(2) length(2) options(2), a clipping or
  // opaque rectangle(8) when the options name one, the string, then widths.
  if (!need(14)) return false;
  U_POINT16 at{};
  std::int16_t length = 0;
  std::uint16_t options = 0;
  std::memcpy(&at.y, r_ + 6, 2);
  std::memcpy(&at.x, r_ + 8, 2);
  std::memcpy(&length, r_ + 10, 2);
  std::memcpy(&options, r_ + 12, 2);
  if (length < 0) return false;
  // 22 is the 14 fixed bytes plus the 8-byte rectangle. The rectangle and any widths after the
  // string are not used.
  const std::size_t offset = (options & (U_ETO_OPAQUE | U_ETO_CLIPPED)) != 0 ? 22 : 14;
  const auto n = static_cast<std::size_t>(length);
  // The offset is tested first so `size_ - offset` cannot wrap.
  if (offset > size_ || n > size_ - offset) return false;
  b_.text(from16(at), text(r_ + offset, n));
  return true;
}

bool Wmf_Reader::box(int type) {
  U_RECT16 rect{};
  U_POINT16 p1{}, p2{};
  std::int16_t w = 0, h = 0;
  switch (type) {
    case 0x18:  // ELLIPSE
      if (!need(U_SIZE_WMRELLIPSE) || U_WMRELLIPSE_get(r_, &rect) == 0) return false;
      break;
    case 0x1B:  // RECTANGLE
      if (!need(U_SIZE_WMRRECTANGLE) || U_WMRRECTANGLE_get(r_, &rect) == 0) return false;
      break;
    case 0x1C:  // ROUNDRECT
      if (!need(U_SIZE_WMRROUNDRECT) || U_WMRROUNDRECT_get(r_, &w, &h, &rect) == 0) return false;
      break;
    case 0x17:  // ARC
      if (!need(U_SIZE_WMRARC) || U_WMRARC_get(r_, &p1, &p2, &rect) == 0) return false;
      break;
    case 0x1A:  // PIE
      if (!need(U_SIZE_WMRPIE) || U_WMRPIE_get(r_, &p1, &p2, &rect) == 0) return false;
      break;
    case 0x30:  // CHORD
      if (!need(U_SIZE_WMRCHORD) || U_WMRCHORD_get(r_, &p1, &p2, &rect) == 0) return false;
      break;
    default:
      // Any record type not handled anywhere ends here and is skipped as undamaged.
      return true;
  }
  // The box is passed with its corners as the file orders them, without reordering.
  const Point a{double(rect.left), double(rect.top)}, c{double(rect.right), double(rect.bottom)};
  switch (type) {
    case 0x18:
      b_.ellipse(a, c);
      break;
    case 0x1B:
      b_.rectangle(a, c);
      break;
    case 0x1C:
      b_.round_rect(a, c, w, h);
      break;
    default:
      // Arcs, pies and chords share one builder call that differs only by kind; the two points are
      // the radial ends.
      b_.arc(type == 0x17   ? Metafile_Builder::Arc_Kind::kArc
             : type == 0x1A ? Metafile_Builder::Arc_Kind::kPie
                            : Metafile_Builder::Arc_Kind::kChord,
             a, c, from16(p1), from16(p2));
      break;
  }
  return true;
}

bool Wmf_Reader::read(int type) {
  // The window records change this mapping in place and add no step; only the records read after
  // them see the change.
  Metafile_Mapping& m = b_.mapping();
  U_COLORREF colour{};
  U_POINT16 p{}, q{};
  std::uint16_t mode = 0;
  std::int16_t dc = 0;
  switch (type) {
    case 0x01:  // SETBKCOLOR
      if (!need(U_SIZE_WMRSETBKCOLOR) || U_WMRSETBKCOLOR_get(r_, &colour) == 0) return false;
      b_.set_bk_color(wmf_colour(colour));
      return true;
    case 0x09:  // SETTEXTCOLOR
      if (!need(U_SIZE_WMRSETTEXTCOLOR) || U_WMRSETTEXTCOLOR_get(r_, &colour) == 0) return false;
      b_.set_text_color(wmf_colour(colour));
      return true;
    case 0x02:  // SETBKMODE
      if (!need(U_SIZE_WMRSETBKMODE) || U_WMRSETBKMODE_get(r_, &mode) == 0) return false;
      b_.set_bk_mode(mode);
      return true;
    case 0x04:  // SETROP2
      if (!need(U_SIZE_WMRSETROP2) || U_WMRSETROP2_get(r_, &mode) == 0) return false;
      b_.set_rop2(mode);
      return true;
    case 0x06:  // SETPOLYFILLMODE
      if (!need(U_SIZE_WMRSETPOLYFILLMODE) || U_WMRSETPOLYFILLMODE_get(r_, &mode) == 0)
        return false;
      b_.set_fill_mode(mode);
      return true;
    case 0x2E:  // SETTEXTALIGN
      if (!need(U_SIZE_WMRSETTEXTALIGN) || U_WMRSETTEXTALIGN_get(r_, &mode) == 0) return false;
      b_.set_text_align(mode);
      return true;
    case 0x0B:  // SETWINDOWORG
      if (!need(U_SIZE_WMRSETWINDOWORG) || U_WMRSETWINDOWORG_get(r_, &p) == 0) return false;
      m.win_org_x = p.x;
      m.win_org_y = p.y;
      return true;
    case 0x0C:  // SETWINDOWEXT
      if (!need(U_SIZE_WMRSETWINDOWEXT) || U_WMRSETWINDOWEXT_get(r_, &p) == 0) return false;
      m.win_ext_x = p.x;
      m.win_ext_y = p.y;
      return true;
    case 0x0F:  // OFFSETWINDOWORG
      if (!need(U_SIZE_WMROFFSETWINDOWORG) || U_WMROFFSETWINDOWORG_get(r_, &p) == 0) return false;
      m.win_org_x += p.x;
      m.win_org_y += p.y;
      return true;
    case 0x10:  // SCALEWINDOWEXT
      if (!need(U_SIZE_WMRSCALEWINDOWEXT) || U_WMRSCALEWINDOWEXT_get(r_, &p, &q) == 0) return false;
      // A zero divisor leaves the extent unchanged. Integer division truncates, so an extent of
      // 1000 scaled by 3 over 2 gives 1500.
      if (p.x != 0 && p.y != 0) {
        m.win_ext_x = m.win_ext_x * q.x / p.x;
        m.win_ext_y = m.win_ext_y * q.y / p.y;
      }
      return true;
    case 0x14:  // MOVETO
      if (!need(U_SIZE_WMRMOVETO) || U_WMRMOVETO_get(r_, &p) == 0) return false;
      b_.move_to(from16(p));
      return true;
    case 0x13:  // LINETO
      if (!need(U_SIZE_WMRLINETO) || U_WMRLINETO_get(r_, &p) == 0) return false;
      b_.line_to(from16(p));
      return true;
    case 0x1F:  // SETPIXEL
      if (!need(U_SIZE_WMRSETPIXEL) || U_WMRSETPIXEL_get(r_, &colour, &p) == 0) return false;
      b_.pixel(from16(p), wmf_colour(colour));
      return true;
    // The record carries no fields to read.
    case 0x1E:  // SAVEDC
      b_.save();
      return true;
    case 0x27:  // RESTOREDC
      if (!need(U_SIZE_WMRRESTOREDC) || U_WMRRESTOREDC_get(r_, &dc) == 0) return false;
      b_.restore(dc);
      return true;
    case 0x2D:  // SELECTOBJECT
      if (!need(U_SIZE_WMRSELECTOBJECT) || U_WMRSELECTOBJECT_get(r_, &mode) == 0) return false;
      b_.select_object(mode);
      return true;
    case 0xF0:  // DELETEOBJECT
      if (!need(U_SIZE_WMRDELETEOBJECT) || U_WMRDELETEOBJECT_get(r_, &mode) == 0) return false;
      b_.delete_object(mode);
      return true;
    case 0xFA:
      return create_pen();
    case 0xFC:
      return create_brush();
    case 0xFB:
      return create_font();
    case 0xF7:  // CREATEPALETTE
    case 0xF9:  // CREATEPATTERNBRUSH
    case 0xFF:  // CREATEREGION
    case 0x42:  // DIBCREATEPATTERNBRUSH
      // Objects that are not drawn with still take their entry.
      return create(Metafile_Object{Metafile_Object::Kind::kOther, {}, {}, {}});
    case 0x24:
      return polygon(true);
    case 0x25:
      return polygon(false);
    case 0x38:
      return poly_polygon();
    case 0x21:
      return text_out();
    case 0x32:
      return ext_text_out();
    default:
      // Shapes and unknown types both go to box, which ignores types it does not draw.
      return box(type);
  }
}

}  // namespace

bool read_wmf(const BYTE* data, std::size_t size, Metafile_Program& out, std::string& error) {
  const auto* begin = reinterpret_cast<const char*>(data);
  const char* end = begin + size;
  // Even a file with no records must hold both headers.
  if (size < U_SIZE_WMRPLACEABLE + U_SIZE_WMRHEADER) {
    error = "too short for a metafile";
    return false;
  }
  U_WMRPLACEABLE placeable{};
  U_WMRHEADER header{};
  const int offset = wmfheader_get(begin, end, &placeable, &header);
  // The offset of the first record must be positive and inside the data, or the loop below would
  // start outside it.
  if (offset <= 0 || static_cast<std::size_t>(offset) > size) {
    error = "damaged metafile header";
    return false;
  }
  // Files without this key are refused, since only the placeable header gives the picture a size.
  if (placeable.Key != kPlaceableKey) {
    error = "a metafile without its placeable header has no size";
    return false;
  }
  // The frame's width and height may be negative; only zero is refused here, and the absolute
  // value is used for the size.
  const int frame_w = placeable.Dst.right - placeable.Dst.left;
  const int frame_h = placeable.Dst.bottom - placeable.Dst.top;
  if (placeable.Inch == 0 || frame_w == 0 || frame_h == 0) {
    error = "the metafile's frame is empty";
    return false;
  }
  // Checked before the builder is given the count of object entries to hold.
  if (header.nObjects > metafile_limits().max_objects) {
    error = "too many objects";
    return false;
  }
  out.enhanced = false;
  // Hundredths of a millimetre, as a picture object reports them.
  out.width_himetric = (std::abs(frame_w) * 2540L + placeable.Inch / 2) / placeable.Inch;
  out.height_himetric = (std::abs(frame_h) * 2540L + placeable.Inch / 2) / placeable.Inch;
  if (out.width_himetric == 0 || out.height_himetric == 0) {
    error = "the metafile's frame is empty";
    return false;
  }
  Metafile_Builder b(out, header.nObjects);
  // The frame is the window until the file sets its own; the viewport is
  // the whole frame.
  Metafile_Mapping& m = b.mapping();
  m.mode = 8;  // MM_ANISOTROPIC
  // The default window maps the placeable rectangle onto the frame, so a file that never sets a
  // window still fills it.
  m.win_org_x = placeable.Dst.left;
  m.win_org_y = placeable.Dst.top;
  m.win_ext_x = frame_w;
  m.win_ext_y = frame_h;
  for (const char* p = begin + offset; p < end;) {
    const std::size_t length = U_WMRRECSAFE_get(p, end);
    // A length of at least an end record guarantees the loop advances, and a length within the
    // remaining bytes keeps every record inside the data.
    if (length < U_SIZE_WMREOF || length > static_cast<std::size_t>(end - p)) {
      error = "damaged record";
      return false;
    }
    // Once the builder stops counting records, reading ends and the builder's error or the
    // missing-end error is reported.
    if (!b.count_record()) break;
    // Only the low byte of the function word selects the handler; the high byte is ignored.
    const int type = static_cast<unsigned char>(p[4]);
    // Reaching the end record is the only way this function returns true.
    if (type == 0x00) return true;  // EOF
    Wmf_Reader reader(b, p, length);
    if (!reader.read(type)) {
      error = "damaged record";
      return false;
    }
    // A builder failure, such as passing one of its limits, ends reading with the builder's error.
    if (b.failed()) break;
    p += length;
  }
  error = b.failed() ? b.error() : "the metafile has no end record";
  return false;
}
