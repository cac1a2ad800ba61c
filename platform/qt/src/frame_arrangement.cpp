/*
 * Encoding joins format, names hash, state hash and base64 state with commas. Decoding splits them
 * back and checks each field in that order, so text saved for other bars and docks, or altered
 * text, yields nullopt.
 */
#include "frame_arrangement.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace platform::qt::detail {
namespace {

constexpr std::string_view kFormat = "1";

std::uint64_t Hash(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// Always 16 digits: to_chars writes lowercase hex without leading zeros, so 0xab gives "ab" and
// gets 14 zeros in front.
std::string Hex(std::uint64_t value) {
  char text[17] = {};
  auto [end, ec] = std::to_chars(text, text + 16, value, 16);
  return std::string(16 - static_cast<std::size_t>(end - text), '0') + std::string(text, end);
}

// Empty fields are kept, so "1,,x" gives "1", "" and "x". Base64 has no commas, so a good value
// splits into four.
std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t comma = text.find(',');
    parts.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return parts;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

std::string EncodeArrangement(const QByteArray& state, const std::string& names) {
  const std::string_view bytes(state.constData(), static_cast<std::size_t>(state.size()));
  return std::string(kFormat) + "," + Hex(Hash(names)) + "," + Hex(Hash(bytes)) + "," +
         state.toBase64().toStdString();
}

std::optional<QByteArray> DecodeArrangement(std::string_view text, const std::string& names) {
  const std::vector<std::string_view> parts = Split(text);
  if (parts.size() != 4 || parts[0] != kFormat || parts[1] != Hex(Hash(names))) return std::nullopt;
  const auto decoded = QByteArray::fromBase64Encoding(
      QByteArray(parts[3].data(), static_cast<qsizetype>(parts[3].size())),
      QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  // Malformed base64 or an empty state is refused before hashing.
  if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
  const QByteArray& state = decoded.decoded;
  const std::string_view bytes(state.constData(), static_cast<std::size_t>(state.size()));
  // Hashed over the decoded bytes, as the encoder hashed them.
  if (parts[2] != Hex(Hash(bytes))) return std::nullopt;
  return state;
}

}  // namespace platform::qt::detail
