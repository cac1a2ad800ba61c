// Text out takes font sizes, angles and positions from drawings, settings
// and the user, and text bytes from anywhere: any of them, at any extreme,
// must draw without a crash or undefined behaviour, and the extent of a text
// must stay a size that fits an int.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

// Fields taken from the front of the input; missing bytes read as zero.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(u8()) << (8 * i);
    return v;
  }
  int i32() { return static_cast<int>(u32()); }
  std::uint8_t u8() { return used_ < size_ ? data_[used_++] : 0; }
  std::string_view rest(std::size_t most) {
    const std::size_t n = std::min(most, size_ - used_);
    std::string_view s(reinterpret_cast<const char*>(data_ + used_), n);
    used_ += n;
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t used_ = 0;
};

// A small surface of each depth, made once.
HDC Surface(int depth) {
  static std::vector<std::pair<int, HDC>> made;
  for (auto& [d, dc] : made)
    if (d == depth) return dc;
  std::vector<std::uint8_t> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = 48;
  info->bmiHeader.biHeight = 32;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = static_cast<WORD>(depth);
  info->bmiHeader.biCompression = depth == 16 ? BI_BITFIELDS : BI_RGB;
  auto* table = reinterpret_cast<std::uint32_t*>(block.data() + sizeof(BITMAPINFOHEADER));
  if (depth == 16) {
    table[0] = 0xF800, table[1] = 0x07E0, table[2] = 0x001F;
  } else {
    for (std::uint32_t i = 0; i < 256; ++i) table[i] = i * 0x010101;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  SelectObject(dc, CreateDIBSection(dc, info, DIB_RGB_COLORS, &bits, nullptr, 0));
  made.emplace_back(depth, dc);
  return dc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kFaces[] = {"Times New Roman", "宋体", "SimHei", "Arial", ""};
  static const int kDepths[] = {32, 24, 16, 8};
  Input in(data, size);
  const int height = in.i32(), width = in.i32(), escapement = in.i32();
  const int x = in.i32(), y = in.i32();
  const std::uint8_t flags = in.u8(), align = in.u8(), face = in.u8();
  const int weight = (flags & 0x10) ? 700 : 400;
  const std::string_view text = in.rest(48);

  HDC dc = Surface(kDepths[flags & 3]);
  HFONT font = CreateFontA(height, width, escapement, 0, weight, (flags >> 2) & 1, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH, kFaces[face % 5]);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, (flags & 0x20) ? OPAQUE : TRANSPARENT);
  SetTextAlign(dc, align & (TA_UPDATECP | TA_RIGHT | TA_CENTER | TA_BOTTOM | TA_BASELINE));
  MoveToEx(dc, x, y, nullptr);
  TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
  SIZE extent{};
  if (GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &extent) &&
      (extent.cx < 0 || extent.cy < 0))
    std::abort();
  SelectObject(dc, old);
  DeleteObject(font);
  return 0;
}
