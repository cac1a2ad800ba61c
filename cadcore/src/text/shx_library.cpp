/*
 * Loads compiled shape fonts from bytes and turns their shapes into scaled strokes. The leading
 * signature picks the plain, big font or unifont layout reader. Each reader appends shapes to a
 * list and sets the above, below and modes metrics, and a failed load rolls both back. A map then
 * points each shape number at its first entry. Characters are drawn by decoding a shape afresh
 * into stroke lists, or from a cache of decoded runs kept per code behind a mutex. Both paths
 * scale by requested height over font height and move the pen on.
 */
#include "cadcore/text/shx_library.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "font_files.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/shx/shx_char.h"
#include "geomkit/values/transform.h"
#include "kernel/names.h"

namespace {

// The signature text must end at a byte below 32, or above 127, within these bytes.
constexpr std::size_t kSignatureBytes = 34;

}  // namespace

// Little-endian fields read one by one from a file held in memory; a read
// past the end fails and leaves the position where it was.
class Dw_Shx_Library::Reader {
 public:
  // Keeps the bytes and a read position that starts at 0.
  explicit Reader(std::span<std::uint8_t const> data) : data_(data) {}

  std::size_t size() const { return data_.size(); }
  // A position past the end is kept: every later read then fails.
  void seek(std::size_t pos) { pos_ = pos; }
  // Skipping past the end sets the position one beyond it, so every later read fails, even one of
  // zero bytes.
  void skip(std::size_t n) {
    pos_ = (pos_ > data_.size() || n > data_.size() - pos_) ? data_.size() + 1 : pos_ + n;
  }

  // Bytes 0x34 0x12 give 0x1234.
  bool u16(std::uint16_t& v) {
    std::span<std::uint8_t const> b;
    if (!bytes(2, b)) return false;
    v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool u32(std::uint32_t& v) {
    std::span<std::uint8_t const> b;
    if (!bytes(4, b)) return false;
    v = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
        (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
  }
  bool bytes(std::size_t n, std::span<std::uint8_t const>& out) {
    // The test is written as n > size - pos so that a huge n cannot overflow pos + n.
    if (pos_ > data_.size() || n > data_.size() - pos_) return false;
    out = data_.subspan(pos_, n);
    pos_ += n;
    return true;
  }
  // The n bytes at an absolute offset, without moving.
  bool at(std::size_t offset, std::size_t n, std::span<std::uint8_t const>& out) const {
    if (offset > data_.size() || n > data_.size() - offset) return false;
    out = data_.subspan(offset, n);
    return true;
  }

 private:
  std::span<std::uint8_t const> data_;
  std::size_t pos_ = 0;
};

namespace {

using Definition = std::shared_ptr<std::vector<std::uint8_t> const>;

// Copies the bytes so the shape can outlive the file buffer. The copy is shared so that several
// entries can point at one copy.
Definition make_definition(std::span<std::uint8_t const> bytes) {
  return std::make_shared<std::vector<std::uint8_t> const>(bytes.begin(), bytes.end());
}

}  // namespace

// Returns the layout kind for the first 34 bytes: 0 for plain shapes, 1 for a big font, 2 for a
// kind that load_shx_data accepts without reading, and 3 for a unifont. It returns -1 when there
// are fewer bytes, when no terminator is found, or when no signature matches by same_name. The
// signature text must be all of the text before the terminator.
int read_shx_signature(std::span<std::uint8_t const> head) {
  if (head.size() < kSignatureBytes) return -1;
  std::size_t end = 0;
  while (end < kSignatureBytes && static_cast<signed char>(head[end]) >= 32) ++end;
  if (end == kSignatureBytes) return -1;
  std::string signature(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(end));
  static constexpr struct {
    char const* text;
    int kind;
  } kKinds[] = {
      {"AutoCAD-86 unifont 1.0", 3}, {"AutoCAD-86 shapes 1.1", 0},  {"AutoCAD-86 shapes 1.0", 0},
      {"QCAD-Font 1.0", 0},          {"AutoCAD-86 bigfont 1.0", 1}, {"QUICKCAD BigFonts  1.0", 1},
      {"FCAD-Font 1.0", 2},
  };
  for (auto const& k : kKinds)
    if (same_name(signature.c_str(), k.text)) return k.kind;
  return -1;
}

// Reads exactly 34 bytes from the current position, so the stream is left just after them; a short
// read gives -1.
int read_shx_signature(std::FILE* f) {
  std::uint8_t head[kSignatureBytes];
  if (f == nullptr || std::fread(head, 1, kSignatureBytes, f) != kSignatureBytes) return -1;
  return read_shx_signature(std::span<std::uint8_t const>(head));
}

// Unlike read_shx_signature, every failure gives 0 here (null name, no file, no open, unknown
// signature), which is the same value as the plain shapes kind.
int get_shx_font_type(char const* name) {
  if (name == nullptr) return 0;
  std::filesystem::path path = find_font_file(name);
  if (path.empty()) return 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  int kind = read_shx_signature(f);
  std::fclose(f);
  return kind < 0 ? 0 : kind;
}

// A shape with no definition reads as empty bytes, never as null.
std::vector<std::uint8_t> const& Dw_Shx_Library::Shape::bytes() const {
  static std::vector<std::uint8_t> const kNone;
  return definition ? *definition : kNone;
}

// A failed load leaves the library without shapes and is not reported.
Dw_Shx_Library::Dw_Shx_Library(char const* name) {
  this->name() = name;
  file_name(name);
  load_shx_file(name);
}

// The font height is the above metric, or the below metric when above is 0. A file name exactly
// equal to "gbcbig.shx" under strcmp is scaled by 1.4140625.
double Dw_Shx_Library::height() const {
  double h = above_ != 0 ? above_ : below_;
  if (std::strcmp(file_name(), "gbcbig.shx") == 0) h *= 1.4140625;
  return h;
}

namespace {

// Decodes a shape from the origin at the font's own size into strokes (owned
// Gk_Pt_List*) and the pen's end.
void decode_shape(Dw_Shx_Library& lib, Dw_Shx_Library::Shape const& shape, Gk_Void_List& drawn,
                  Gk_Pt& advance) {
  // The callback gives the decoder a sub-shape's bytes by number. Numbers beyond 32 bits, or with
  // no shape, give empty bytes.
  Gk_Shx_Char decoder;
  decoder.decode(shape.bytes(), drawn, advance,
                 [&lib](unsigned long n) -> std::span<const unsigned char> {
                   Dw_Shx_Library::Shape const* sub =
                       n <= UINT32_MAX ? lib.find_shape(static_cast<std::uint32_t>(n)) : nullptr;
                   if (sub == nullptr) return {};
                   return sub->bytes();
                 });
}

// The pen after a character of `drawn_any` strokes placed by `place`.
void advance_pen(Gk_Pt& pen, bool drawn_any, Gk_Pt const& advance, Gk_Tran const& place,
                 double height, double width, bool vertical) {
  // Vertical text moves down 1.2 heights after a drawn character and one height after a blank one.
  // A blank horizontal character moves right by height times width. Otherwise x goes to the
  // shape's end point placed like its strokes, and y is kept.
  if (vertical)
    pen.set_y(pen.y() - (drawn_any ? 1.2 * height : height));
  else if (!drawn_any)
    pen.set_x(pen.x() + height * width);
  else
    pen.set_x((advance * place).x());
}

}  // namespace

// Converts font units to the requested height: height 2.5 on a font of height 10 gives 0.25. A
// zero font height counts as 1. A library whose name matches "GBCBIG.SHX" by same_name gets a
// further factor of 11.3.
double Dw_Shx_Library::scale_of(double height) {
  double const font_height = this->height();
  double s = height / (font_height != 0.0 ? font_height : 1.0);
  if (same_name(name().ascii(), "GBCBIG.SHX")) s *= 11.3;
  return s;
}

// Decodes the shape again on each call, scales it by s·width across and s up, and shifts it to the
// pen. The stroke lists are then handed to strokes. An unknown code returns false, adds nothing
// and leaves the pen where it was.
bool Dw_Shx_Library::char_2_ptlist(unsigned long code, Gk_Void_List& strokes, Gk_Pt& pen,
                                   double height, double width, bool vertical) {
  Shape const* shape = code <= UINT32_MAX ? find_shape(static_cast<std::uint32_t>(code)) : nullptr;
  if (shape == nullptr) return false;
  Gk_Void_List drawn;
  Gk_Pt advance;
  decode_shape(*this, *shape, drawn, advance);
  double const s = scale_of(height);
  // advance_pen gets this same transform, so the pen's end point is placed like the strokes.
  Gk_Tran const place = scale_transf(s * width, s, 1.0) * translate_transf(pen - Gk_Pt());
  for (Gk_Void_Node* n = drawn.head(); n != nullptr; n = n->next()) {
    auto* stroke = static_cast<Gk_Pt_List*>(n->entity());
    stroke->translate(place);
    strokes.add(stroke);
  }
  advance_pen(pen, !drawn.is_empty(), advance, place, height, width, vertical);
  return true;
}

// Decodes a code once and keeps its strokes as flat runs: all points in order, with one count per
// stroke. Strokes of 3 and 2 points give counts {3,2} and five points. An unknown code is not
// cached and gives null each time. The returned pointer stays valid while the cache exists.
Dw_Shx_Library::Decoded const* Dw_Shx_Library::decoded(std::uint32_t code) {
  std::lock_guard lock(decoded_mutex_);
  if (auto it = decoded_.find(code); it != decoded_.end()) return &it->second;
  Shape const* shape = find_shape(code);
  if (shape == nullptr) return nullptr;
  Gk_Void_List drawn;
  Decoded d;
  decode_shape(*this, *shape, drawn, d.advance);
  for (Gk_Void_Node* n = drawn.head(); n != nullptr; n = n->next()) {
    // Each decoded list is taken over here and freed once its points are copied.
    std::unique_ptr<Gk_Pt_List> stroke(static_cast<Gk_Pt_List*>(n->entity()));
    for (Gk_Pt_Node* p = stroke->head(); p != nullptr; p = p->next())
      d.runs.points.push_back(p->point());
    d.runs.counts.push_back(static_cast<unsigned long>(stroke->count()));
  }
  // Entries never move: the map's nodes are stable.
  return &decoded_.emplace(code, std::move(d)).first->second;
}

// Scales the cached points directly, x by s·width and y by s, then adds the pen; z is only
// shifted. This matches place, which is still needed for the pen's advance. Results are appended
// to out, which is never cleared.
bool Dw_Shx_Library::char_2_runs(unsigned long code, Dw_Glyph_Runs& out, Gk_Pt& pen, double height,
                                 double width, bool vertical) {
  Decoded const* d = code <= UINT32_MAX ? decoded(static_cast<std::uint32_t>(code)) : nullptr;
  if (d == nullptr) return false;
  double const s = scale_of(height);
  Gk_Tran const place = scale_transf(s * width, s, 1.0) * translate_transf(pen - Gk_Pt());
  double const sx = s * width, sy = s;
  for (Gk_Pt const& p : d->runs.points)
    out.points.emplace_back(p.x() * sx + pen.x(), p.y() * sy + pen.y(), p.z() + pen.z());
  out.counts.insert(out.counts.end(), d->runs.counts.begin(), d->runs.counts.end());
  advance_pen(pen, !d->runs.counts.empty(), d->advance, place, height, width, vertical);
  return true;
}

// When a number occurs more than once, the first entry loaded wins, because index_shapes uses
// try_emplace.
Dw_Shx_Library::Shape const* Dw_Shx_Library::find_shape(std::uint32_t number) const {
  auto const it = first_of_number_.find(number);
  return it != first_of_number_.end() ? &shapes_[it->second] : nullptr;
}

// Only entries from `from` onward are indexed. Shapes from a later load fill in new numbers but
// never replace numbers already indexed.
void Dw_Shx_Library::index_shapes(std::size_t from) {
  for (std::size_t i = from; i < shapes_.size(); ++i)
    first_of_number_.try_emplace(shapes_[i].number, i);
}

bool Dw_Shx_Library::load_shx_file(char const* name) {
  if (name == nullptr || name[0] == 0) return false;
  std::filesystem::path path = find_font_file(name);
  if (path.empty()) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // The whole file is read into memory before parsing.
  std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  return load_shx_data(file);
}

// Appends the shapes of one font image to this library. When a layout reader returns false, the
// entries added since `before` are dropped and the three metrics are restored. Readers return true
// on a short file and keep what they read. An unknown signature returns false and changes nothing.
bool Dw_Shx_Library::load_shx_data(std::span<std::uint8_t const> file) {
  Reader in(file);
  std::size_t const before = shapes_.size();
  // Saved first, because readers set the metrics as they go.
  std::uint16_t const metrics[] = {above_, below_, modes_};
  bool loaded = false;
  switch (read_shx_signature(file)) {
    case 0:
      loaded = read_shapes_layout(in);
      break;
    case 1:
      loaded = read_bigfont_layout(in);
      break;
    case 2:
      return true;  // a kind without readable shapes
    case 3:
      loaded = read_unifont_layout(in);
      break;
    default:
      return false;
  }
  if (!loaded) {
    shapes_.resize(before);
    above_ = metrics[0];
    below_ = metrics[1];
    modes_ = metrics[2];
  }
  index_shapes(before);
  return loaded;
}

bool Dw_Shx_Library::read_shapes_layout(Reader& in) {
  std::uint16_t first = 0, last = 0, count = 0;
  // The header starts at offset 24: the first and last shape numbers, then the index entry count.
  // If the header is cut short, the load counts as successful with no shapes.
  in.seek(24);
  if (!in.u16(first) || !in.u16(last) || !in.u16(count)) return true;
  struct Entry {
    std::uint16_t number, length;
  };
  std::vector<Entry> index;
  // The index holds count pairs of shape number and length. The definitions follow, back to back,
  // in the same order.
  for (int i = 0; i < count; ++i) {
    Entry e{};
    if (!in.u16(e.number) || !in.u16(e.length)) break;  // a short index ends early
    index.push_back(e);
  }
  // The definitions follow one another, so they hold no more than the file.
  for (Entry const& e : index) {
    std::span<std::uint8_t const> def;
    if (!in.bytes(e.length, def)) break;  // a truncated file keeps what was read
    // Shape 0 holds the font information rather than a glyph. For a 10-byte definition, bytes 6, 7
    // and 8 give above, below and modes.
    if (e.number == 0) {
      if (def.size() >= 4) {
        above_ = def[def.size() - 4];
        below_ = def[def.size() - 3];
        modes_ = def[def.size() - 2];
      }
      continue;
    }
    shapes_.push_back({e.number, make_definition(def)});
  }
  return true;
}

bool Dw_Shx_Library::read_bigfont_layout(Reader& in) {
  std::uint16_t entry_size = 0, count = 0, ranges = 0;
  // The header starts at offset 25: an index entry size, which must be 8, then the entry count and
  // the range count. The 4-byte ranges are skipped. Each entry holds a shape number, a definition
  // length and an absolute offset.
  in.seek(25);
  if (!in.u16(entry_size) || entry_size != 8) return false;
  if (!in.u16(count) || !in.u16(ranges)) return true;
  in.skip(4u * ranges);
  // Index entries may point anywhere, so several can name one definition:
  // they share its bytes, and what they claim together is bounded.
  std::map<std::pair<std::uint32_t, std::uint16_t>, Definition> made;
  std::size_t kept = 0;
  // Definitions may overlap, so the distinct bytes kept can add up to more than the file. Once
  // they pass kMaxBytesPerFileByte times the file size, the whole load fails and is rolled back.
  std::size_t const budget = kMaxBytesPerFileByte * in.size();
  bool info_read = false;
  for (int i = 0; i < count; ++i) {
    std::uint16_t number = 0, length = 0;
    std::uint32_t offset = 0;
    if (!in.u16(number) || !in.u16(length) || !in.u32(offset)) break;
    if (length == 0) continue;
    std::span<std::uint8_t const> def;
    if (!in.at(offset, length, def)) continue;  // a definition outside the file makes no shape
    // A definition begins with a name ended by a zero byte; the shape bytes follow it.
    std::size_t name_end = 0;
    while (name_end < def.size() && def[name_end] != 0) ++name_end;
    std::size_t const body = name_end + 1;  // after the name's terminating zero
    // The metrics come from the three bytes after the name in the first entry whose definition
    // lies in the file. If those bytes are missing, the metrics stay as they were.
    if (!info_read) {
      info_read = true;
      if (body + 3 <= def.size()) {
        above_ = def[body];
        below_ = def[body + 1];
        modes_ = def[body + 2];
      }
    }
    // Entries with the same offset and length share one copy. Its bytes count once against the
    // budget.
    Definition& shared = made[{offset, length}];
    if (!shared) {
      kept += length;
      if (kept > budget) return false;
      // The definition without its name, padded with zeros to its length.
      std::vector<std::uint8_t> bytes(length, 0);
      // With length 10 and the name "AB", bytes 3 to 9 are copied and three zeros follow. A name
      // that fills the definition leaves all zeros.
      if (body < def.size())
        std::copy(def.begin() + static_cast<std::ptrdiff_t>(body), def.end(), bytes.begin());
      shared = std::make_shared<std::vector<std::uint8_t> const>(std::move(bytes));
    }
    shapes_.push_back({number, shared});
  }
  return true;
}

// The header starts at offset 25: a 32-bit shape count, then a 16-bit info length and the info
// bytes. The sixth, fifth and fourth info bytes from the end give above, below and modes.
bool Dw_Shx_Library::read_unifont_layout(Reader& in) {
  std::uint32_t shape_count = 0;
  std::uint16_t info_length = 0;
  in.seek(25);
  if (!in.u32(shape_count) || !in.u16(info_length)) return true;
  std::span<std::uint8_t const> info;
  if (!in.bytes(info_length, info)) return true;
  if (info.size() >= 6) {
    above_ = info[info.size() - 6];
    below_ = info[info.size() - 5];
    modes_ = info[info.size() - 4];
  }
  for (;;) {
    std::uint16_t number = 0, length = 0;
    std::span<std::uint8_t const> def;
    // Records of number, length and bytes are read until a read fails or a length is 0.
    if (!in.u16(number) || !in.u16(length) || length == 0 || !in.bytes(length, def)) break;
    // The first byte of each definition is dropped; a nonzero length ensures there is one.
    shapes_.push_back({number, make_definition(def.subspan(1))});
  }
  return true;
}
