/*
 * Converts text between UTF-8 and a few Windows code pages through iconv, and holds the code page
 * the program treats as its own. Code page numbers are mapped to iconv names; a number with no
 * name, or 65001, passes the bytes through unchanged. The program code page is atomic and starts
 * at 936, so any thread may read or set it.
 */
#include "platform/text/text_codec.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>

namespace platform {
namespace {

const char* CodeSetName(int code_page) {
  switch (code_page) {
    case 936:
      return "GBK";
    case 950:
      return "BIG5";
    case 1251:
      return "CP1251";
    case 1252:
      return "CP1252";
    case 1200:
      return "UTF-16LE";
    case 1201:
      return "UTF-16BE";
    case 65001:
      return "UTF-8";
    default:
      return nullptr;
  }
}

// Converts through iconv; an input byte that cannot be converted is replaced
// by `bad` and skipped.
std::string Convert(std::string_view in, const char* to, const char* from, std::string_view bad) {
  iconv_t cd = iconv_open(to, from);
  // If iconv cannot open this pair, the input comes back unconverted.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  char buffer[256];
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  while (left > 0) {
    char* dst = buffer;
    std::size_t room = sizeof(buffer);
    const std::size_t rc = iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    // E2BIG only means the 256-byte buffer filled; its contents are already appended and the loop
    // goes on. Any other error skips one input byte and resets the conversion state.
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out.append(bad);
      ++src, --left;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Utf8FromCodePage(std::string_view bytes, int code_page) {
  const char* name = CodeSetName(code_page);
  if (name == nullptr || code_page == 65001) return std::string(bytes);
  return Convert(bytes, "UTF-8", name, "\xEF\xBF\xBD");
}

std::string CodePageFromUtf8(std::string_view text, int code_page) {
  const char* name = CodeSetName(code_page);
  if (name == nullptr || code_page == 65001) return std::string(text);
  return Convert(text, name, "UTF-8", "?");
}

namespace {
std::atomic<int> g_program_code_page{936};
}

int ProgramCodePage() {
  return g_program_code_page.load();
}

void SetProgramCodePage(int code_page) {
  g_program_code_page.store(code_page);
}

}  // namespace platform
