// The metafile picture: which reader a file goes to, and where its frame
// lands when it is rendered.
#include "platform/picture/metafile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "picture/file_bytes.h"
#include "picture/metafile_program.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kEmfSignature = 0x464D4520;

// Copies four bytes in host byte order; the caller must ensure `offset + 4` lies within the data.
std::uint32_t u32_at(const BYTE* data, std::size_t offset) {
  std::uint32_t v;
  std::memcpy(&v, data + offset, 4);
  return v;
}

}  // namespace

Metafile_Limits& metafile_limits() {
  static Metafile_Limits limits;
  return limits;
}

std::uint64_t metafile_play_budget(long long columns, long long rows) {
  constexpr std::uint64_t kWorkPerPixel = 256;
  constexpr std::uint64_t kAllowance = std::uint64_t{1} << 30;
  // A device that reports no size gets the flat allowance alone.
  if (columns <= 0 || rows <= 0) return kAllowance;
  // Past 2^40 pixels no surface exists; the product stays well within 64 bits.
  constexpr long long kSide = 1LL << 20;
  // For example, 1920 x 1080 gives 2,073,600 pixels, so the budget is 2^30 + 256 x 2,073,600 =
  // 1,604,583,424.
  const auto pixels = static_cast<std::uint64_t>(std::min(columns, kSide)) *
                      static_cast<std::uint64_t>(std::min(rows, kSide));
  return kAllowance + kWorkPerPixel * pixels;
}

Metafile_Placement metafile_placement(const Metafile_Program& program, long x, long y, long cx,
                                      long cy, long x_src, long y_src, long cx_src, long cy_src) {
  // Frame point (u, v) is (u W, (1 - v) H) in the source's HIMETRIC units.
  const double w = double(program.width_himetric), h = double(program.height_himetric);
  // Callers must pass non-zero source extents; Render checks that first. For example, W = 1000, H
  // = 500, destination (10, 20, 200, 100) and source (0, 0, 1000, 500) give kx = ky = 0.2, so x0 =
  // 10, sx = 200, y0 = 120, sy = -100: frame (0, 0) lands at (10, 120).
  const double kx = double(cx) / double(cx_src), ky = double(cy) / double(cy_src);
  Metafile_Placement at;
  at.x0 = double(x) - double(x_src) * kx;
  at.sx = w * kx;
  at.y0 = double(y) + (h - double(y_src)) * ky;
  at.sy = -h * ky;
  return at;
}

Metafile::Metafile() = default;
Metafile::~Metafile() = default;
Metafile::Metafile(Metafile&&) noexcept = default;
Metafile& Metafile::operator=(Metafile&&) noexcept = default;

bool Metafile::Load(const char* file) {
  std::vector<BYTE> bytes;
  std::string error;
  // The ceiling is applied while reading, so an oversized file is refused before its bytes are
  // allocated.
  if (!read_file_bytes(file, metafile_limits().max_input_bytes, bytes, error)) {
    error_ = error;
    return false;
  }
  return Decode(bytes.data(), bytes.size());
}

bool Metafile::Decode(const BYTE* data, std::size_t size) {
  // Eight bytes is the least that both header tests below can read from.
  if (data == nullptr || size < 8) {
    error_ = "not a metafile";
    return false;
  }
  // Checked again here for callers that pass bytes without going through Load.
  if (size > metafile_limits().max_input_bytes) {
    error_ = "the metafile is too large";
    return false;
  }
  // The records are read on 4-byte boundaries of a copy that starts on one.
  std::vector<std::uint32_t> aligned((size + 3) / 4);
  std::memcpy(aligned.data(), data, size);
  const auto* bytes = reinterpret_cast<const BYTE*>(aligned.data());
  auto program = std::make_unique<Metafile_Program>();
  std::string error;
  bool read = false;
  // The EMF test reads offset 40, hence the 44-byte minimum.
  if (size >= 44 && u32_at(bytes, 0) == 1 && u32_at(bytes, 40) == kEmfSignature) {
    read = read_emf(bytes, size, *program, error);
  } else if (u32_at(bytes, 0) == kPlaceableKey) {
    read = read_wmf(bytes, size, *program, error);
  } else {
    error = "not a metafile with a size (WMF with its placeable header, or EMF)";
  }
  // On failure the previously decoded program is kept, so IsValid and the sizes still describe the
  // earlier picture while GetLastError reports this one.
  if (!read) {
    error_ = error;
    return false;
  }
  program->file_bytes = size;
  program_ = std::move(program);
  error_.clear();
  return true;
}

bool Metafile::IsValid() const {
  return program_ != nullptr;
}

bool Metafile::IsEnhanced() const {
  return program_ != nullptr && program_->enhanced;
}

long Metafile::GetWidth() const {
  return program_ != nullptr ? program_->width_himetric : 0;
}

long Metafile::GetHeight() const {
  return program_ != nullptr ? program_->height_himetric : 0;
}

const std::string& Metafile::GetLastError() const {
  return error_;
}

bool Metafile::Render(HDC dc, long x, long y, long cx, long cy, long x_src, long y_src, long cx_src,
                      long cy_src, Metafile_Work* work) const {
  // Zero source extents would divide by zero in metafile_placement.
  if (program_ == nullptr || cx_src == 0 || cy_src == 0) return false;
  if (dc == nullptr || GetDeviceCaps(dc, BITSPIXEL) == 0) return false;  // no live DC
  const Metafile_Placement at =
      metafile_placement(*program_, x, y, cx, cy, x_src, y_src, cx_src, cy_src);
  Metafile_Work own;
  // A caller-supplied work record lets several Render calls draw against one shared budget;
  // otherwise each call starts from a fresh local one.
  Metafile_Work& counted = work != nullptr ? *work : own;
  // A budget of zero means none has been set yet, so it is sized from the device's resolution.
  if (counted.budget == 0)
    counted.budget = metafile_play_budget(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
  play_metafile(*program_, dc, at, counted);
  return true;
}
