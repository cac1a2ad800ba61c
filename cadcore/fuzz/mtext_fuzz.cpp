// Any formatted string through a multi-line text's parse and placement,
// with its frame values from the first bytes. Nothing may crash or hang,
// runs hold only bytes of the string, and the plain text is never longer
// than the string.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cadcore/annotation/mtext.h"
#include "cadcore/annotation/text.h"
#include "fuzz_fonts.h"

namespace {

constexpr std::size_t kHead = 5;
constexpr std::size_t kLongest = 4096;

}  // namespace

// TrueType runs ("\f") find their font files through fontconfig, whose
// caches are made on first use and kept for the process: not leaks.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  register_fuzz_fonts();
  if (size < kHead || size > kLongest) return 0;
  std::string const text(reinterpret_cast<char const*>(data + kHead), size - kHead);
  Dw_Mtext m(Gk_Pt(1, 1, 0), text.c_str());
  m.set_attachpt(static_cast<unsigned char>(1 + data[0] % 9));
  m.set_linespacing_style(1 + data[1] % 2);
  m.set_linespacing_factor(0.5 + (data[1] >> 1) % 4);
  m.set_width(data[2] % 4 == 0 ? 0 : data[2] / 8.0);
  m.set_boxwid(data[2] % 3);
  m.set_boxht(data[3] % 5 - 1.0);
  m.direction(Gk_Vec((data[4] % 5) - 2.0, ((data[4] >> 3) % 5) - 2.0, 0));
  m.build_draw();
  std::size_t const bytes = std::strlen(text.c_str());
  if (std::strlen(m.gettext()) > bytes) std::abort();
  if (m.runs().size() > bytes + 1) std::abort();
  for (auto const& run : m.runs())
    if (std::strlen(run->text()) > bytes) std::abort();
  m.build_draw();  // a second build starts afresh
  if (std::strlen(m.gettext()) > bytes) std::abort();
  return 0;
}
