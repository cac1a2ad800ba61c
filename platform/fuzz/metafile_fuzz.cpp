// Metafiles come from customers' files: any bytes must load or be refused
// without a crash, undefined behaviour or a runaway allocation, and a
// loaded picture must play onto a surface, at an ordinary, a mirrored or a
// huge destination, within the play's work budget, and leave the surface's
// DC as it found it; drawn into 1-bit pixels of an odd width in bands of 8
// rows, it gives a picture of that size, the one drawn in a single band,
// or leaves the one it had.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/picture/metafile.h"
#include "platform/picture/metafile_pixels.h"

namespace {

HDC Surface() {
  static HDC dc = [] {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 48;
    info.bmiHeader.biHeight = 32;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC made = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    SelectObject(made, CreateDIBSection(made, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    return made;
  }();
  return dc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Small ceilings keep every input fast.
  Metafile_Limits& limits = metafile_limits();
  limits.max_input_bytes = 1 << 20;
  limits.max_records = 100000;
  limits.max_points = 200000;
  limits.max_text_bytes = 1 << 16;
  Metafile m;
  if (!m.Decode(data, size)) {
    if (m.IsValid() || m.GetWidth() != 0) std::abort();
    return 0;
  }
  if (m.GetWidth() <= 0 || m.GetHeight() <= 0) std::abort();
  // The destination comes from the input's length, so that the seeds stay
  // plain metafiles.
  struct Destination {
    long x, y, cx, cy;
  };
  static const Destination kDestinations[] = {
      {0, 0, 48, 32}, {0, 32, 48, -32}, {-1000000000, -1000000000, 2000000000, 2000000000},
      {5, 3, 1, 1}};
  const Destination& d = kDestinations[size % 4];
  HDC dc = Surface();
  HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN), brush = GetCurrentObject(dc, OBJ_BRUSH);
  HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
  Metafile_Work work;
  if (!m.Render(dc, d.x, d.y, d.cx, d.cy, 0, m.GetHeight(), m.GetWidth(), -m.GetHeight(), &work))
    std::abort();
  if (work.spent > work.budget) std::abort();
  if (GetCurrentObject(dc, OBJ_PEN) != pen || GetCurrentObject(dc, OBJ_BRUSH) != brush ||
      GetCurrentObject(dc, OBJ_FONT) != font)
    std::abort();
  constexpr long kColumns = 37, kRows = 29;
  CxImage pixels;
  if (DrawMetafilePixels(m, kColumns, kRows, pixels, kColumns * 8)) {
    if (pixels.GetWidth() != kColumns || pixels.GetHeight() != kRows || pixels.GetBpp() != 1)
      std::abort();
    // The bands hold the picture drawn in one.
    CxImage whole;
    if (DrawMetafilePixels(m, kColumns, kRows, whole) &&
        (whole.GetSize() != pixels.GetSize() ||
         std::memcmp(whole.GetDIB(), pixels.GetDIB(), whole.GetSize()) != 0))
      std::abort();
  } else if (pixels.IsValid()) {
    std::abort();
  }
  return 0;
}
