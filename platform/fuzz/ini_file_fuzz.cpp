// Settings files come from users and other programs: any bytes must read and
// write back without a crash, and a write must leave a file that reads again.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ini_file.h"

namespace {

const std::string& scratch_path() {
  static const std::string path = [] {
    char name[] = "/tmp/ini_fuzz_XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return std::string(name);
  }();
  return path;
}

// Section and key names taken from the input, so the fuzzer can reach the
// names that stand in the file.
std::string take(const std::uint8_t*& data, std::size_t& size, std::size_t most) {
  std::size_t n = size == 0 ? 0 : std::min<std::size_t>(data[0] % (most + 1), size - 1);
  std::string s(reinterpret_cast<const char*>(data + (size ? 1 : 0)), n);
  std::size_t used = size ? n + 1 : 0;
  data += used;
  size -= used;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string section = take(data, size, 12);
  std::string key = take(data, size, 12);
  const std::string& path = scratch_path();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  IniFile ini(path.c_str());
  char buffer[64];
  ini.ReadRaw(section.c_str(), key.c_str(), buffer, sizeof buffer);
  ini.ReadInt(section.c_str(), key.c_str(), 7);
  ini.ReadDouble(section.c_str(), (key + "d").c_str(), 2.5);
  std::string text = "default";
  ini.ReadString(section.c_str(), (key + "s").c_str(), text);
  ini.WriteString(section.c_str(), key.c_str(), "value");
  ini.WriteInt("Other", key.c_str(), -3);
  // What was written must read back, whatever else the file holds.
  std::string back;
  bool plain_key = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
  });
  if (plain_key && (ini.ReadString("Other", key.c_str(), back) != 1 || back != "-3")) std::abort();
  return 0;
}
