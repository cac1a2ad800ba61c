// Settings files come from users and other programs: any bytes must look up
// and take a new value without a crash, a value written must read back, and a
// write must leave every other key as it was. The settings class reads and
// rewrites whole files through these two rules; they run here in memory so
// that the fuzzer spends its time on the parser, not on the file system.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/ini_text.h"

namespace {

// A name of up to `most` bytes taken from the front of the input, so that the
// fuzzer can reach the names that stand in the file.
std::string_view take(std::string_view& input, std::size_t most) {
  if (input.empty()) return {};
  std::size_t n =
      std::min<std::size_t>(static_cast<unsigned char>(input[0]) % (most + 1), input.size() - 1);
  std::string_view name = input.substr(1, n);
  input.remove_prefix(n + 1);
  return name;
}

// Names and values the format keeps as they are: no blanks at the ends, no
// line breaks, no '=', brackets or comment mark.
bool plain(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
  });
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::detail::IniLookUp;
  using platform::detail::IniStore;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view section = take(input, 12);
  std::string_view key = take(input, 12);
  std::string_view other = take(input, 12);
  std::string_view value = take(input, 12);
  std::string_view text = input;

  auto other_before = IniLookUp(text, section, other);
  // The look-up that walks the text in place answers as the parsed document.
  if (other_before != platform::detail::IniDocument(text).LookUp(section, other)) std::abort();
  std::string written = IniStore(text, section, key, value);
  // A document that was read before the store answers after it as its text.
  platform::detail::IniDocument document(text);
  (void)document.LookUp(section, key);
  document.Store(section, key, value);
  if (document.Text() != written) std::abort();
  for (std::string_view name : {key, other})
    if (document.LookUp(section, name) != IniLookUp(written, section, name)) std::abort();
  if (plain(section) && plain(key) && (value.empty() || plain(value))) {
    if (IniLookUp(written, section, key) != std::string(value)) std::abort();
    // Writing the same value again changes nothing.
    if (IniStore(written, section, key, value) != written) std::abort();
    if (plain(other) && !same_name(key, other) &&
        IniLookUp(written, section, other) != other_before)
      std::abort();
  }
  return 0;
}
