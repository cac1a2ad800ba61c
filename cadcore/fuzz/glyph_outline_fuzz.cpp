// Glyph outline buffers (GGO_NATIVE) come from the system's font code, which
// reads font files. Any buffer must turn into contours without a crash, and
// the contours can hold no more than the buffer's points give.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cadcore/text/ttf_outline.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An unaligned copy, as a buffer from anywhere may be.
  std::vector<std::uint8_t> bytes(data, data + size);
  bytes.insert(bytes.begin(), 0);
  auto const* outline = reinterpret_cast<TTPOLYGONHEADER const*>(bytes.data() + 1);
  Dw_TTF_Outline o;
  if (o.Create(outline, static_cast<unsigned long>(size)) != 1) std::abort();
  std::size_t const headers = size / sizeof(TTPOLYGONHEADER);
  if (static_cast<std::size_t>(o.GetContourCount()) > headers) std::abort();
  std::size_t points = 0;
  for (int i = 0; i < o.GetContourCount(); ++i) points += o.GetContour(i)->size();
  // A start and a closing cubic per contour, three points per point read.
  if (points > 4 * headers + 3 * (size / sizeof(POINTFX))) std::abort();
  Gk_Void_List strokes;
  Gk_Pt extent;
  ttfrender_to_ptsets(nullptr, &o, strokes, extent);
  for (Gk_Void_Node* n = strokes.head(); n != nullptr; n = n->next())
    delete static_cast<Gk_Pt_List*>(n->entity());
  return 0;
}
