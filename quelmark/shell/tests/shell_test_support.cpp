/*
 * Strips the values of the three password keys from an ini text, line by line. It first expects
 * each stored value to be a hash, then keeps the rest of the text unchanged.
 */
#include "shell_test_support.h"

#include <cstring>

#include "shell/state/passwords.h"

namespace shell_test {

std::string EmptyPasswords(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(at, end - at);
    for (const char* key : {"sPassWord=", "VPassWord=", "MPassWord="}) {
      if (line.rfind(key, 0) != 0) continue;
      const std::size_t eol = line.find_first_of("\r\n");
      const std::string value = line.substr(std::strlen(key), eol - std::strlen(key));
      EXPECT_TRUE(IsHashedPassword(value)) << line;
      // The key is kept and the line ending is preserved.
      line = key + line.substr(eol);
    }
    out += line;
    at = end;
  }
  return out;
}

}  // namespace shell_test
