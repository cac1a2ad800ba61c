#include "shell/state/passwords.h"

#include <sodium.h>

#include <mutex>
#include <vector>

#include "platform/files/ini_file.h"

namespace {

// Argon2id at the strength recommended for interactive logins (19 MiB,
// two passes): a check costs a few tens of milliseconds.
constexpr unsigned long long kOpsLimit = 2;
constexpr std::size_t kMemLimit = 19u * 1024u * 1024u;
constexpr std::string_view kPrefix = "$argon2id$";

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Equal texts in a time that does not depend on where they differ.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string HashPassword(std::string_view password) {
  if (!SodiumReady()) return {};
  std::vector<char> out(crypto_pwhash_STRBYTES);
  if (crypto_pwhash_str(out.data(), password.data(), password.size(), kOpsLimit, kMemLimit) != 0)
    return {};
  return std::string(out.data());
}

bool IsHashedPassword(std::string_view stored) {
  return stored.substr(0, kPrefix.size()) == kPrefix;
}

bool PasswordMatches(std::string_view stored, std::string_view typed) {
  if (!IsHashedPassword(stored)) return SameText(stored, typed);
  if (!SodiumReady() || stored.size() >= crypto_pwhash_STRBYTES) return false;
  const std::string terminated(stored);
  return crypto_pwhash_str_verify(terminated.c_str(), typed.data(), typed.size()) == 0;
}

bool SettingPasswordMatches(std::string& stored, std::string_view default_password,
                            std::string_view typed) {
  if (stored.empty()) stored = HashPassword(default_password);
  // An empty form left by a failed hash would match an empty typed text.
  return !stored.empty() && PasswordMatches(stored, typed);
}

std::string LoadPasswordSetting(IniFile& ini, const char* section, const char* key) {
  std::string stored;
  const bool found = ini.ReadString(section, key, stored) == 1;  // an empty text is not written
  if (!found || IsHashedPassword(stored)) return found ? stored : std::string();
  const std::string hashed = HashPassword(stored);
  if (hashed.empty()) return stored;
  ini.WriteString(section, key, hashed.c_str());
  return hashed;
}
