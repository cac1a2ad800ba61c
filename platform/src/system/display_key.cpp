#include "platform/system/display_key.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

// The first platform of a list ("xcb;wayland") without its options
// ("vnc:size=800x600").
std::string_view PlatformAskedFor() {
  std::string_view p = Env("QT_QPA_PLATFORM");
  p = p.substr(0, p.find(';'));
  return p.substr(0, p.find(':'));
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Whether `host` (lower case) names this machine: the X server a program
// reaches through it is the one it reaches through the local socket.
bool NamesThisMachine(const std::string& host) {
  if (host.empty() || host == "localhost" || host == "localhost.localdomain" ||
      host == "localhost6" || host == "ip6-localhost" || host == "::1" || host == "[::1]")
    return true;
  if (host.rfind("127.", 0) == 0 && host.find_first_not_of("0123456789.") == std::string::npos)
    return true;
  char own[256] = {};
  if (gethostname(own, sizeof own - 1) != 0 || own[0] == '\0') return false;
  const std::string name = Lower(own);
  return host == name || host == name.substr(0, name.find('.'));
}

// "[protocol/][host]:number[.screen]" without the screen and the protocol,
// and without a host that names this machine ("unix", "localhost", its
// loopback addresses and its own name): one X server, one key.
std::string XDisplay(std::string_view display) {
  const std::size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return Lower(display);
  std::string_view host = display.substr(0, colon);
  if (const std::size_t slash = host.find('/'); slash != std::string_view::npos)
    host = host.substr(slash + 1);
  // "unix" is a word of the display syntax, taken as written; host names
  // are the same in any case.
  std::string lower = Lower(host);
  if (host == "unix" || NamesThisMachine(lower)) lower.clear();
  std::string_view number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  return "x" + lower + ":" + std::string(number);
}

std::string Sanitised(const std::string& key) {
  std::string out;
  for (const char c : key) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == ':' || c == '_' || c == '-';
    out += kept ? c : '_';
  }
  constexpr std::size_t kLongest = 48;
  if (out.size() <= kLongest) return out;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the whole key
  for (const unsigned char c : key) hash = (hash ^ c) * 1099511628211ull;
  char text[20];
  std::snprintf(text, sizeof text, "h%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace

std::string DisplayKey() {
  const std::string_view asked = PlatformAskedFor();
  const bool wayland = asked.substr(0, 7) == "wayland";
  if (!asked.empty() && asked != "xcb" && !wayland) return Sanitised(std::string(asked));
  if (const std::string_view x = Env("DISPLAY"); !x.empty() && !wayland)
    return Sanitised(XDisplay(x));
  if (const std::string_view w = Env("WAYLAND_DISPLAY"); !w.empty() && asked != "xcb")
    return Sanitised("wl:" + std::string(w));
  if (wayland) return "wl:wayland-0";
  return "nodisplay";
}

}  // namespace platform
