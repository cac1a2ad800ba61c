// The diagnostic log "zbq.log" in the current folder. Entries keep the byte
// form the file has always had: it was written in text mode, so every line
// feed reaches the disk preceded by a carriage return (and "\r\n" in the
// texts becomes CR CR LF).
#include <cstdio>
#include <memory>
#include <string>

#include "geomkit/library/library_utils.h"
#include "number_text.h"
#include "platform/system/system_time.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string text_mode(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

std::string utc_stamp() {
  SYSTEMTIME t{};
  ::GetSystemTime(&t);
  return std::to_string(t.wYear) + "-" + std::to_string(t.wMonth) + "-" + std::to_string(t.wDay) +
         " " + std::to_string(t.wHour) + ":" + std::to_string(t.wMinute) + ":" +
         std::to_string(t.wSecond);
}

}  // namespace

void message_out(const char* a, const char* b, const char* c, bool stamp) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen("zbq.log", "ab"));
  if (!file) return;
  std::string entry;
  if (stamp) entry += "--------------" + utc_stamp();
  entry += "---------------\r\n";
  entry += a != nullptr ? a : "";
  entry += b != nullptr ? b : "";
  entry += c != nullptr ? c : "";
  entry += "\r\n";
  const std::string bytes = text_mode(entry);
  std::fwrite(bytes.data(), 1, bytes.size(), file.get());
}

void message_out(const char* a, const Gk_Pt& p, const char* c, bool stamp) {
  using gk_detail::fixed4;
  const std::string b = "x:" + fixed4(p.x()) + "  y:" + fixed4(p.y()) + "  z:" + fixed4(p.z());
  message_out(a, b.c_str(), c, stamp);
}
