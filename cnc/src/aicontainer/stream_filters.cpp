// The stream filters of PDF-based Illustrator files: ASCIIHex, ASCII85 and
// Flate, applied in that order whatever order a stream names them in.
#include <cstdint>

#include "cnc/aicontainer/container_limits.h"
#include "cnc/base/abort_flag.h"
#include "cnc/module/file_module.h"
#include "inflate_content.h"

namespace {

enum class Decoded { kOk, kBroken, kTooLarge, kAborted };

// Pairs of hexadecimal digits up to ">" or the end of the input; white
// space between and inside the pairs is skipped, a lone last digit dropped.
Decoded DecodeAsciiHex(std::string_view in, std::string& out, const bool& abort,
                       std::size_t limit) {
  out.reserve(in.size() / 2);
  std::size_t i = 0;
  const auto skip_white = [&] {
    while (i < in.size() && CFileModule::iswhite(static_cast<unsigned char>(in[i]))) ++i;
  };
  for (;;) {
    if (AbortRequested(abort)) return Decoded::kAborted;
    skip_white();
    if (i >= in.size() || in[i] == '>') break;
    const int high = CFileModule::GetHexValue(static_cast<unsigned char>(in[i++]));
    skip_white();
    if (i >= in.size() || in[i] == '>') break;
    const int low = CFileModule::GetHexValue(static_cast<unsigned char>(in[i++]));
    if (out.size() >= limit) return Decoded::kTooLarge;
    out.push_back(static_cast<char>(high * 16 + low));
  }
  return Decoded::kOk;
}

bool Ascii85Skipped(unsigned char c) {
  return c == 0 || c == 8 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32 || c == 127;
}

void AppendGroup(std::string& out, std::uint64_t group, int bytes) {
  for (int b = 0; b < bytes; ++b) out.push_back(static_cast<char>((group >> (24 - 8 * b)) & 0xFF));
}

// Groups of five base-85 digits ("!".."u") as four bytes, "z" for four
// zeros, up to "~>" or the end of the input; a group above 2^32 - 1, a "z"
// inside a group, a "~" without ">" and any other byte break the stream.
Decoded DecodeAscii85(std::string_view in, std::string& out, const bool& abort, std::size_t limit) {
  constexpr std::uint64_t kMaxGroup = 0xFFFFFFFFu;
  constexpr std::uint64_t kPow85[] = {1, 85, 85 * 85, 85 * 85 * 85, 85ull * 85 * 85 * 85};
  std::uint64_t group = 0;
  int digits = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (AbortRequested(abort)) return Decoded::kAborted;
    const auto c = static_cast<unsigned char>(in[i]);
    if (Ascii85Skipped(c)) continue;
    if (c == 'z') {
      if (digits != 0) return Decoded::kBroken;
      if (out.size() + 4 > limit) return Decoded::kTooLarge;
      out.append(4, '\0');
      continue;
    }
    if (c == '~') {
      if (i + 1 >= in.size() || in[i + 1] != '>') return Decoded::kBroken;
      break;
    }
    if (c < '!' || c > 'u') return Decoded::kBroken;
    group = group * 85 + (c - '!');
    if (++digits < 5) continue;
    if (group > kMaxGroup) return Decoded::kBroken;
    if (out.size() + 4 > limit) return Decoded::kTooLarge;
    AppendGroup(out, group, 4);
    group = 0;
    digits = 0;
  }
  if (digits >= 2) {
    // A last group of k digits stands for k - 1 bytes.
    group = group * kPow85[5 - digits] + kPow85[5 - digits];
    if (group > kMaxGroup) return Decoded::kBroken;
    AppendGroup(out, group, digits - 1);
  }
  return Decoded::kOk;
}

bool Finish(Decoded d, bool* too_large) {
  if (too_large != nullptr) *too_large = d == Decoded::kTooLarge;
  return d == Decoded::kOk;
}

}  // namespace

int CFileModule::GetHexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

bool CFileModule::iswhite(unsigned char c) {
  return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
}

bool CFileModule::FiterStream(std::string_view data, bool ascii_hex, bool ascii85, bool lzw,
                              bool flate, bool& abort, std::string& out, bool* too_large) {
  const std::size_t limit = illustrator_limits().max_body_bytes;
  const std::size_t room = out.size() < limit ? limit - out.size() : 0;
  if (!ascii_hex && !ascii85 && !lzw && !flate) {
    if (data.size() > room) return Finish(Decoded::kTooLarge, too_large);
    out.append(data);
    return Finish(Decoded::kOk, too_large);
  }
  std::string hex_out;
  std::string a85_out;
  std::string_view stage = data;
  if (ascii_hex) {
    const Decoded d = DecodeAsciiHex(stage, hex_out, abort, room);
    if (d != Decoded::kOk) return Finish(d, too_large);
    stage = hex_out;
  }
  if (ascii85) {
    const Decoded d = DecodeAscii85(stage, a85_out, abort, room);
    if (d != Decoded::kOk) return Finish(d, too_large);
    stage = a85_out;
  }
  // LZW is known, but never applied: a stream naming it alone adds nothing.
  if (flate) {
    switch (InflateInto(stage, out, abort, limit)) {
      case InflateResult::kDone:
        return Finish(Decoded::kOk, too_large);
      case InflateResult::kTooLarge:
        return Finish(Decoded::kTooLarge, too_large);
      case InflateResult::kAborted:
        return Finish(Decoded::kAborted, too_large);
      case InflateResult::kDamaged:
        break;
    }
    return Finish(Decoded::kBroken, too_large);
  }
  if (ascii_hex || ascii85) out.append(stage);
  return Finish(Decoded::kOk, too_large);
}
