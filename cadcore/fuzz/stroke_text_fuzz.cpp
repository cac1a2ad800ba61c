// Any bytes and style flags through the stroke road of text: the reading of
// escapes and double-byte characters, the side-by-side layout, slant, turn,
// alignment and mirrors. Nothing may crash, and what is drawn must lie in
// the rectangle handed back.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cadcore/annotation/text_converters.h"
#include "cadcore/display/draw_nodes.h"
#include "cadcore/text/text_style.h"
#include "fuzz_fonts.h"
#include "geomkit/lists/rect.h"

namespace {

constexpr long kAlignments[] = {0, 2, 32, 4096, 8192, 7};
constexpr std::size_t kHead = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  register_fuzz_fonts();
  if (size < kHead) return 0;
  Dw_Text_Style style;
  style.height(1 + data[0] % 16);
  style.width_scale(0.25 + (data[1] % 8) / 4.0);
  style.angle((data[2] - 128) / 20.0);
  style.oblique_angle((data[3] - 128) / 20.0);
  style.font_style((data[4] & 0x7) << 6);  // 0x40, 0x80, 0x100
  style.ali_flag(kAlignments[data[5] % std::size(kAlignments)]);
  if (data[4] & 0x80) style.big_font_lib(static_cast<Dw_Font_Library*>(nullptr));
  std::string const text(reinterpret_cast<char const*>(data + kHead), size - kHead);
  Gk_Pt const base(3, -2, 0);
  Dw_Draw_Lines_Sets node;
  Gk_Rect rect(base, base);
  Gk_Pt box[4];
  double space = -1;
  bool const made = shx_text_to_ptsets(text.c_str(), &base, &style, &node, &rect, box, &space);
  if (space < 0 || !std::isfinite(space)) std::abort();
  if (!made) return 0;
  if (node.pts_count() == 0) std::abort();
  Gk_Rect grown = rect;
  grown.offset(1e-6 * (1 + rect.max_len()));
  for (unsigned long i = 0; i < node.pts_count(); ++i)
    if (!grown.pt_in_rect(node.points()[i], 0)) std::abort();
  return 0;
}
