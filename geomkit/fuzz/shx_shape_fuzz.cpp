// SHX shape programs come from font files. Any bytes must decode without a
// crash or a hang, and a decoding must stay within its work budget: it adds
// at most one point per unit of work. The input is a small font: its first
// byte gives the number of shapes (1 to 8, numbered from 0 so that code 7
// reaches them), then each shape is a length byte and that many bytes (the
// last one may be cut short).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "geomkit/lists/void_list.h"
#include "geomkit/shx/shx_char.h"

namespace {

long count_and_free(Gk_Void_List& out) {
  long points = 0;
  for (Gk_Void_Node* n = out.head(); n != nullptr; n = n->next()) {
    auto* stroke = static_cast<Gk_Pt_List*>(n->entity());
    if (stroke->count() == 0) std::abort();  // empty strokes are dropped
    points += stroke->count();
    delete stroke;
  }
  out.clear();
  return points;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int shapes = data[0] % 8 + 1;
  std::span<const std::uint8_t> rest(data + 1, size - 1);
  Gk_Shx_Char_List font;
  for (int k = 0; k < shapes && !rest.empty(); ++k) {
    const std::size_t n = std::min<std::size_t>(rest[0], rest.size() - 1);
    Gk_Shx_Char* c = Gk_Shx_Char_List::create_shx_char(k, static_cast<unsigned short>(n));
    std::copy_n(rest.begin() + 1, n, c->buffer());
    font.add_shx_char(c);
    rest = rest.subspan(n + 1);
  }
  Gk_Void_List out;
  for (Gk_Shx_Char* c = font.head(); c != nullptr; c = c->next()) {
    Gk_Pt advance;
    c->add_shx_char_to_list(out, advance, font);
    if (count_and_free(out) > Gk_Shx_Char::kMaxSteps) std::abort();
    if (c->pen() || c->scale() != 1.0) std::abort();  // the state is reset afterwards
  }
  font.kill_all();
  return 0;
}
