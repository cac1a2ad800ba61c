/*
 * Names, checks, logs and confirms controller firmware upgrade files. FirmwareFileName builds the
 * name expected for a controller. CheckFirmwareFile accepts a regular, non-empty file within
 * kFirmwareFileLimit, hashes it with libsodium's generic hash (BLAKE2b) and compares its file name
 * with the expected one, ignoring case. LogFirmwareFile writes the path, size and digest to the
 * message output. ConfirmFirmwareFile runs these for the state's controller and asks the user
 * before a file named for another controller is used.
 */
#include "shell/app/firmware_file.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "geomkit/library/library_utils.h"
#include "platform/dialogs/message_box.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"

namespace {

bool IsTagCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Each character is cast to unsigned char because tolower is undefined for negative
           // char values.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The digest of the whole file read in pieces; false when it cannot be read
// to the end.
bool DigestOf(const std::filesystem::path& path, std::string& hex) {
  // sodium_init may be called repeatedly; only a negative result means failure.
  if (sodium_init() < 0) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  crypto_generichash_state state;
  // The hash is unkeyed and uses the default 32-byte output.
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
  std::array<char, 65536> buffer;
  // The last, short read still has a positive gcount, so it is hashed before the loop ends.
  while (in) {
    in.read(buffer.data(), buffer.size());
    const std::streamsize n = in.gcount();
    if (n > 0)
      crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                                static_cast<unsigned long long>(n));
  }
  // Only reaching end of file without a hard error counts as reading the whole file.
  if (in.bad() || !in.eof()) return false;
  std::array<unsigned char, crypto_generichash_BYTES> digest{};
  crypto_generichash_final(&state, digest.data(), digest.size());
  // Each byte takes two hex characters plus a terminator, so 32 bytes need 65 characters.
  std::array<char, crypto_generichash_BYTES * 2 + 1> text{};
  sodium_bin2hex(text.data(), text.size(), digest.data(), digest.size());
  hex = text.data();
  return true;
}

}  // namespace

std::string FirmwareFileName(const char magic[2], int card_type, int board_revision) {
  if (!IsTagCharacter(magic[0]) || !IsTagCharacter(magic[1])) return {};
  return std::string{magic[0], magic[1]} + std::to_string(card_type) +
         std::to_string(board_revision) + "V2.upd";
}

FirmwareFileCheck CheckFirmwareFile(const std::string& path, const std::string& expected_name) {
  namespace fs = std::filesystem;
  FirmwareFileCheck check;
  std::error_code ec;
  const fs::path file(path);
  // The error_code overloads do not throw; a missing file returns the check with its defaults.
  if (!fs::is_regular_file(file, ec)) return check;
  check.size = fs::file_size(file, ec);
  if (ec || check.size == 0 || check.size > kFirmwareFileLimit) return check;
  // The digest is cleared so that a partial value is never logged.
  if (!DigestOf(file, check.digest)) {
    check.digest.clear();
    return check;
  }
  const std::string name = file.filename().string();
  // An empty expected name, from bad magic characters, can never give kFine.
  check.verdict = !expected_name.empty() && SameName(name, expected_name)
                      ? FirmwareFileVerdict::kFine
                      : FirmwareFileVerdict::kOtherController;
  return check;
}

void LogFirmwareFile(const std::string& path, const FirmwareFileCheck& check) {
  const std::string entry = path + "  size " + std::to_string(check.size) + "  BLAKE2b " +
                            (check.digest.empty() ? std::string("-") : check.digest);
  message_out("firmware upgrade file", entry.c_str(), "\n", true);
}

bool ConfirmFirmwareFile(CAppState& state, const std::string& path, HWND owner) {
  const std::string expected =
      FirmwareFileName(state.m_sysParam.magic, state.m_iCardType, state.m_iCardSubType);
  const FirmwareFileCheck check = CheckFirmwareFile(path, expected);
  LogFirmwareFile(path, check);
  switch (check.verdict) {
    case FirmwareFileVerdict::kFine:
      return true;
    case FirmwareFileVerdict::kOtherController:
      // Sending it is the choice that can harm the controller: Enter keeps it.
      return MessageBox(owner, GetLangString(firmware_text::kOtherController), "",
                        MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) == IDOK;
    // kUnusable leaves the switch and ends in the warning below.
    case FirmwareFileVerdict::kUnusable:
      break;
  }
  MessageBox(owner, GetLangString(firmware_text::kUnusableFile), "", MB_OK | MB_ICONWARNING);
  return false;
}
