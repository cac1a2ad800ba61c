#include "machine/jobfile/job_name.h"

#include "platform/text/text_codec.h"

namespace {

constexpr int kControllerCodePage = 936;

// The length of the UTF-8 character that starts with `lead` (1 for a stray
// continuation byte, so that a broken text still advances).
std::size_t Utf8CharLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The controller bytes of one character; 0 when its code page has no such
// character (the converter would store a '?' in its place).
std::size_t CharBytes(std::string_view ch) {
  if (ch.size() == 1) return static_cast<unsigned char>(ch[0]) < 0x80 ? 1 : 0;
  // The converter writes '?' for what it cannot hold (one per byte).
  const std::string out = platform::CodePageFromUtf8(ch, kControllerCodePage);
  if (out.empty() || out.find('?') != std::string::npos) return 0;
  return out.size();
}

bool PathCharacter(char c) { return c == '.' || c == '/' || c == '\\'; }

template <class Visit>
void ForEachChar(std::string_view text, Visit visit) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = Utf8CharLength(static_cast<unsigned char>(text[i]));
    if (i + n > text.size()) n = text.size() - i;
    visit(text.substr(i, n));
    i += n;
  }
}

}  // namespace

std::size_t JobNameBytes(std::string_view name) {
  return platform::CodePageFromUtf8(name, kControllerCodePage).size();
}

int CheckJobName(std::string_view name) {
  if (name.empty()) return kJobNameEmptyText;
  if (name.find(' ') != std::string_view::npos) return kJobNameSpaceText;
  bool illegal = false;
  std::size_t bytes = 0;
  ForEachChar(name, [&](std::string_view ch) {
    const std::size_t n = CharBytes(ch);
    illegal = illegal || n == 0 || (ch.size() == 1 && PathCharacter(ch[0]));
    bytes += n;
  });
  if (illegal) return kJobNameIllegalText;
  if (bytes > kJobNameBytes) return kJobNameTooLongText;
  return 0;
}

std::string AutoJobName(std::string_view typed) {
  std::string name;
  std::size_t bytes = 0;
  bool full = false;
  ForEachChar(typed, [&](std::string_view ch) {
    if (full) return;
    if (ch.size() == 1 && (ch[0] == ' ' || PathCharacter(ch[0]))) return;
    const std::size_t n = CharBytes(ch);
    if (n == 0) return;
    // A character that would not fit whole ends the name.
    if (bytes + n > kJobNameBytes) {
      full = true;
      return;
    }
    name.append(ch);
    bytes += n;
  });
  return name.empty() ? std::string(kDefaultJobName) : name;
}
