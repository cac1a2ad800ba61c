/*
 * Fills numbered place holders in message texts and turns byte counts into short size strings. The
 * smallest sizes go through a translated message; larger ones are formatted here as KB or MB.
 */
#include "shell/language/text_format.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "shell/language/language.h"

namespace {

constexpr int kBytesText = 34976;

}  // namespace

std::string FormatText(std::string text, std::initializer_list<std::string> arguments) {
  return FormatText(std::move(text), std::vector<std::string>(arguments));
}

std::string FormatText(std::string text, const std::vector<std::string>& args) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // One digit: the messages have fewer than ten place holders.
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      // %1 takes the first argument, so "%2 of %1" with {"a", "b"} gives "b of a"; a digit with no
      // argument, or a percent sign not followed by 1 to 9, is copied unchanged.
      const std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
      if (n < args.size()) {
        out += args[n];
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string FileSizeText(std::uintmax_t bytes) {
  if (bytes < 1024) return FormatText(GetLangString(kBytesText), {std::to_string(bytes)});
  char text[32];
  // 1536 bytes gives "1.5 KB"; 1048576 bytes makes kb exactly 1024 and gives "1.0 MB".
  const double kb = static_cast<double>(bytes) / 1024.0;
  if (kb < 1024.0) {
    std::snprintf(text, sizeof text, "%.1f KB", kb);
  } else {
    std::snprintf(text, sizeof text, "%.1f MB", kb / 1024.0);
  }
  return text;
}

std::string FileSizeText(const std::filesystem::path& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // A file whose size cannot be read shows as "?".
  return ec ? std::string("?") : FileSizeText(size);
}
