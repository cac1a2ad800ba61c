#pragma once
// Access passwords are kept as salted one-way hashes (Argon2id through
// libsodium), encoded as text: "$argon2id$v=19$m=...,t=...,p=1$salt$hash".
// A stored value in any other form is a password written in clear text by an
// older program; it still matches itself and is replaced by its hash when it
// is read. A password that was never set has an empty stored form: its
// default applies, hashed when it is first checked (a hash takes tens of
// milliseconds, which a first start would otherwise pay three times).
#include <string>
#include <string_view>

// The defaults of the settings that hold the passwords.
inline constexpr std::string_view kDefaultUserPassword = "580274";
inline constexpr std::string_view kDefaultVendorPassword = "kq2741";
inline constexpr std::string_view kDefaultMasterPassword = "402913";

// The stored form of `password` with a fresh random salt; empty when the
// hash could not be made (out of memory).
std::string HashPassword(std::string_view password);
bool IsHashedPassword(std::string_view stored);
// Whether `typed` is the password `stored` holds (hashed or clear text).
bool PasswordMatches(std::string_view stored, std::string_view typed);
// Whether `typed` is the password of a setting: an empty `stored` is first
// replaced by the hash of `default_password`, which the check then reads.
bool SettingPasswordMatches(std::string& stored, std::string_view default_password,
                            std::string_view typed);

class IniFile;
// Reads a password setting and answers its stored form: a missing or empty
// key answers an empty form (the default, not hashed yet), a clear-text
// value is written back as its hash. The clear text never reaches the file.
std::string LoadPasswordSetting(IniFile& ini, const char* section, const char* key);
