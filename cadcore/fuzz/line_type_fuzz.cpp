// Line-type definitions ("A,0.5,-0.25,[...]") come from pattern files and
// drawings. Any text must parse without a crash, and a copy of the parsed
// type must equal its source element by element.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cadcore/text/line_type.h"

namespace {

bool same(double a, double b) {
  return a == b || (a != a && b != b);  // NaN fields copy as NaN
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Dw_Line_Type source;
  source.init_dec(text.c_str());
  source.init_data(text.c_str());
  // Every element comes from at least one field, so from at least one comma.
  const int elements = source.linetype_loop().count();
  if (elements > static_cast<int>(text.size()) + 1) std::abort();

  Dw_Line_Type copy;
  copy.init_data("A,1,-1");
  copy = source;
  if (copy.linetype_loop().count() != elements ||
      !same(copy.pattern_length(), source.pattern_length()) ||
      std::strcmp(copy.name(), source.name()) != 0 ||
      std::strcmp(copy.definition(), source.definition()) != 0)
    std::abort();
  Dw_Linetype_Node const* a = source.linetype_loop().head();
  Dw_Linetype_Node const* b = copy.linetype_loop().head();
  for (int i = 0; i < elements; ++i, a = a->next(), b = b->next()) {
    if (!same(a->val(), b->val()) || !same(a->scale(), b->scale()) ||
        !same(a->rotang(), b->rotang()) || !same(a->xoffset(), b->xoffset()) ||
        !same(a->yoffset(), b->yoffset()) || a->shape_flag() != b->shape_flag())
      std::abort();
  }
  return 0;
}
