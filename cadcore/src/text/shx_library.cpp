#include "cadcore/shx_library.h"

#include <cstring>
#include <memory>

#include "font_files.h"
#include "kernel/names.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr int kSignatureBytes = 34;

// Little-endian fields, read one by one.
bool read_u16(std::FILE* f, std::uint16_t& v) {
  unsigned char b[2];
  if (std::fread(b, 1, 2, f) != 2) return false;
  v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool read_u32(std::FILE* f, std::uint32_t& v) {
  unsigned char b[4];
  if (std::fread(b, 1, 4, f) != 4) return false;
  v = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
      (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return true;
}

bool read_bytes(std::FILE* f, std::vector<std::uint8_t>& out, size_t n) {
  out.resize(n);
  return n == 0 || std::fread(out.data(), 1, n, f) == n;
}

File open_font_file(char const* name) {
  if (name == nullptr) return nullptr;
  std::filesystem::path path = find_font_file(name);
  if (path.empty()) return nullptr;
  return File(std::fopen(path.c_str(), "rb"));
}

}  // namespace

int read_shx_signature(std::FILE* f) {
  char head[kSignatureBytes];
  if (f == nullptr || std::fread(head, 1, kSignatureBytes, f) != kSignatureBytes) return -1;
  int end = 0;
  while (end < kSignatureBytes && static_cast<signed char>(head[end]) >= 32) ++end;
  if (end == kSignatureBytes) return -1;
  std::string signature(head, static_cast<size_t>(end));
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

int get_shx_font_type(char const* name) {
  File f = open_font_file(name);
  if (!f) return 0;
  int kind = read_shx_signature(f.get());
  return kind < 0 ? 0 : kind;
}

Dw_Shx_Library::Dw_Shx_Library(char const* name) {
  this->name() = name;
  file_name(name);
  load_shx_file(name);
}

double Dw_Shx_Library::height() const {
  double h = above_ != 0 ? above_ : below_;
  if (std::strcmp(file_name(), "gbcbig.shx") == 0) h *= 1.4140625;
  return h;
}

Dw_Shx_Library::Shape const* Dw_Shx_Library::find_shape(std::uint32_t number) const {
  for (Shape const& s : shapes_)
    if (s.number == number) return &s;
  return nullptr;
}

bool Dw_Shx_Library::load_shx_file(char const* name) {
  if (name == nullptr || name[0] == 0) return false;
  File f = open_font_file(name);
  if (!f) return false;
  switch (read_shx_signature(f.get())) {
    case 0:
      return read_shapes_layout(f.get());
    case 1:
      return read_bigfont_layout(f.get());
    case 2:
      return true;  // a kind without readable shapes
    case 3:
      return read_unifont_layout(f.get());
    default:
      return false;
  }
}

bool Dw_Shx_Library::read_shapes_layout(std::FILE* f) {
  std::uint16_t first = 0, last = 0, count = 0;
  if (std::fseek(f, 24, SEEK_SET) != 0 || !read_u16(f, first) || !read_u16(f, last) ||
      !read_u16(f, count))
    return true;
  struct Entry {
    std::uint16_t number, length;
  };
  std::vector<Entry> index;
  for (int i = 0; i < count; ++i) {
    Entry e{};
    if (!read_u16(f, e.number) || !read_u16(f, e.length)) break;  // a short index ends early
    index.push_back(e);
  }
  for (Entry const& e : index) {
    std::vector<std::uint8_t> def;
    if (!read_bytes(f, def, e.length)) break;  // a truncated file keeps what was read
    if (e.number == 0) {
      if (def.size() >= 4) {
        above_ = def[def.size() - 4];
        below_ = def[def.size() - 3];
        modes_ = def[def.size() - 2];
      }
      continue;
    }
    shapes_.push_back({e.number, std::move(def)});
  }
  return true;
}

bool Dw_Shx_Library::read_bigfont_layout(std::FILE* f) {
  std::uint16_t entry_size = 0, count = 0, ranges = 0;
  if (std::fseek(f, 25, SEEK_SET) != 0 || !read_u16(f, entry_size)) return false;
  if (entry_size != 8) return false;
  if (!read_u16(f, count) || !read_u16(f, ranges)) return true;
  if (std::fseek(f, 4L * ranges, SEEK_CUR) != 0) return true;
  bool info_read = false;
  for (int i = 0; i < count; ++i) {
    std::uint16_t number = 0, length = 0;
    std::uint32_t offset = 0;
    if (!read_u16(f, number) || !read_u16(f, length) || !read_u32(f, offset)) break;
    if (length == 0) continue;
    long next_entry = std::ftell(f);
    std::vector<std::uint8_t> def;
    bool ok = std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 && read_bytes(f, def, length);
    if (std::fseek(f, next_entry, SEEK_SET) != 0) break;
    if (!ok) continue;  // a definition outside the file makes no shape
    size_t name_end = 0;
    while (name_end < def.size() && def[name_end] != 0) ++name_end;
    size_t body = name_end + 1;  // after the name's terminating zero
    if (!info_read) {
      info_read = true;
      if (body + 3 <= def.size()) {
        above_ = def[body];
        below_ = def[body + 1];
        modes_ = def[body + 2];
      }
    }
    Shape shape{number, std::vector<std::uint8_t>(length, 0)};
    if (body < def.size())
      std::copy(def.begin() + static_cast<long>(body), def.end(), shape.bytes.begin());
    shapes_.push_back(std::move(shape));
  }
  return true;
}

bool Dw_Shx_Library::read_unifont_layout(std::FILE* f) {
  std::uint32_t shape_count = 0;
  std::uint16_t info_length = 0;
  if (std::fseek(f, 25, SEEK_SET) != 0 || !read_u32(f, shape_count) || !read_u16(f, info_length))
    return true;
  std::vector<std::uint8_t> info;
  if (!read_bytes(f, info, info_length)) return true;
  if (info.size() >= 6) {
    above_ = info[info.size() - 6];
    below_ = info[info.size() - 5];
    modes_ = info[info.size() - 4];
  }
  for (;;) {
    std::uint16_t number = 0, length = 0;
    if (!read_u16(f, number) || !read_u16(f, length) || length == 0) break;
    std::vector<std::uint8_t> def;
    if (!read_bytes(f, def, length)) break;
    shapes_.push_back({number, std::vector<std::uint8_t>(def.begin() + 1, def.end())});
  }
  return true;
}
