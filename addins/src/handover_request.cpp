/*
 * Builds and checks the one text line that hands a drawing request over: a magic word, a version,
 * the kind, a download flag, a file name in the exchange folder and an optional shown name.
 * FormatHandoverRequest writes the line. ParseHandoverRequest checks its bytes, splits it with
 * SplitFields, then checks each field in turn, stopping at the first failure through Refuse. The
 * shown name travels as lower-case hexadecimal, so the line stays printable ASCII while the name
 * may be any UTF-8.
 */
#include "addins/handover_request.h"

#include <vector>

#include "platform/text/text_codec.h"

namespace addins {
namespace {

constexpr std::string_view kVersion = "1";

std::string_view ExtensionOf(HandoverKind kind) {
  return kind == HandoverKind::kDxf ? ".dxf" : ".ai";
}

// Fields split on single blanks; an empty field (two blanks, a leading or
// trailing blank) makes the split fail.
bool SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
  // Fields are appended to the caller's vector; with npos as the count, substr takes the rest of
  // the line, so "1 dxf" gives "1" then "dxf".
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = line.find(' ', start);
    const std::string_view field = line.substr(start, blank == std::string_view::npos ? blank : blank - start);
    if (field.empty()) return false;
    fields.push_back(field);
    if (blank == std::string_view::npos) return true;
    start = blank + 1;
  }
}

std::optional<HandoverRequest> Refuse(std::string* why, const char* reason) {
  if (why != nullptr) *why = reason;
  return std::nullopt;
}

constexpr char kHexDigits[] = "0123456789abcdef";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Lower-case hexadecimal of an even count of digits, or nothing.
std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexValue(hex[i]);
    const int low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // The first digit is the high half: "61" gives 6*16+1 = 97, the byte 'a'; any digit outside
    // 0-9 and a-f, such as 'A', refuses the whole field.
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

}  // namespace

bool LooksLikeHandover(std::string_view text) {
  // The magic word must open the text and be followed by a blank, so "/tmp/QMHANDOVER ..." and a
  // longer word starting with it are both turned away.
  return text.size() > kHandoverMagic.size() && text.substr(0, kHandoverMagic.size()) == kHandoverMagic &&
         text[kHandoverMagic.size()] == ' ';
}

bool IsShownName(std::string_view name) {
  // Bytes of 0x80 and above pass only because the whole name passed the UTF-8 check; the cast
  // stops them reading as negative and failing the control-byte test.
  if (name.empty() || name.size() > kMaxShownName || !platform::IsUtf8(name)) return false;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '/') return false;
  return true;
}

bool IsExchangeName(std::string_view name, HandoverKind kind) {
  if (kind == HandoverKind::kShow) return false;
  // A leading dot keeps hidden, half-written files out; ".." is refused and '/' is outside the
  // allowed set, so the name cannot leave the folder.
  if (name.empty() || name.size() > kMaxExchangeName || name.front() == '.') return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  const std::string_view ext = ExtensionOf(kind);
  return name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext;
}

std::string FormatHandoverRequest(const HandoverRequest& request) {
  std::string line(kHandoverMagic);
  line += ' ';
  line += kVersion;
  switch (request.kind) {
    case HandoverKind::kDxf: line += " dxf "; break;
    case HandoverKind::kAi: line += " ai "; break;
    case HandoverKind::kShow: line += " show "; break;
  }
  line += request.download ? '1' : '0';
  line += ' ';
  // A show request always carries "-" and never a sixth field, which is exactly what the parser
  // demands; nothing here is validated, so a bad name is refused only on parsing.
  line += request.kind == HandoverKind::kShow ? std::string("-") : request.file;
  if (request.kind != HandoverKind::kShow && !request.shown.empty()) {
    line += ' ';
    for (const char c : request.shown) {
      line += kHexDigits[static_cast<unsigned char>(c) >> 4];
      line += kHexDigits[static_cast<unsigned char>(c) & 0x0F];
    }
  }
  line += '\n';
  return line;
}

std::optional<HandoverRequest> ParseHandoverRequest(std::string_view text, std::string* why) {
  // This bound is checked before any scan; it leaves room for the longest file name, a longest
  // shown name at two digits per byte, and the fixed fields.
  if (text.size() > kHandoverMagic.size() + kMaxExchangeName + 2 * kMaxShownName + 17)
    return Refuse(why, "request too long");
  if (text.empty() || text.back() != '\n') return Refuse(why, "request not one whole line");
  const std::string_view line = text.substr(0, text.size() - 1);
  // This also refuses a second line end, since '\n' is a control byte.
  for (const char c : line)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
      return Refuse(why, "request holds a control or non-ASCII byte");
  std::vector<std::string_view> fields;
  if (!SplitFields(line, fields) || (fields.size() != 5 && fields.size() != 6))
    return Refuse(why, "request has not five or six fields");
  if (fields[0] != kHandoverMagic) return Refuse(why, "not a hand-over request");
  if (fields[1] != kVersion) return Refuse(why, "unknown request version");
  HandoverRequest request;
  if (fields[2] == "dxf") {
    request.kind = HandoverKind::kDxf;
  } else if (fields[2] == "ai") {
    request.kind = HandoverKind::kAi;
  } else if (fields[2] == "show") {
    request.kind = HandoverKind::kShow;
  } else {
    return Refuse(why, "unknown drawing kind");
  }
  if (fields[3] != "0" && fields[3] != "1") return Refuse(why, "download flag not 0 or 1");
  request.download = fields[3] == "1";
  if (request.download && request.kind != HandoverKind::kDxf)
    return Refuse(why, "only a DXF drawing may ask for a download");
  if (request.kind == HandoverKind::kShow) {
    if (fields[4] != "-" || fields.size() != 5) return Refuse(why, "a window request names no file");
    return request;
  }
  if (!IsExchangeName(fields[4], request.kind)) return Refuse(why, "file name refused");
  request.file = std::string(fields[4]);
  if (fields.size() == 6) {
    // The shown name is decoded before it is checked, so the UTF-8, '/' and control-byte rules
    // apply to its bytes, not to the digits.
    const std::optional<std::string> shown = FromHex(fields[5]);
    if (!shown || !IsShownName(*shown)) return Refuse(why, "shown name refused");
    request.shown = *shown;
  }
  return request;
}

}  // namespace addins
