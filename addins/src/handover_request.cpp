#include "addins/handover_request.h"

#include <vector>

namespace addins {
namespace {

constexpr std::string_view kVersion = "1";

std::string_view ExtensionOf(HandoverKind kind) {
  return kind == HandoverKind::kDxf ? ".dxf" : ".ai";
}

// Fields split on single blanks; an empty field (two blanks, a leading or
// trailing blank) makes the split fail.
bool SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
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

}  // namespace

bool LooksLikeHandover(std::string_view text) {
  return text.size() > kHandoverMagic.size() && text.substr(0, kHandoverMagic.size()) == kHandoverMagic &&
         text[kHandoverMagic.size()] == ' ';
}

bool IsExchangeName(std::string_view name, HandoverKind kind) {
  if (kind == HandoverKind::kShow) return false;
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
  line += request.kind == HandoverKind::kShow ? std::string("-") : request.file;
  line += '\n';
  return line;
}

std::optional<HandoverRequest> ParseHandoverRequest(std::string_view text, std::string* why) {
  if (text.size() > kHandoverMagic.size() + kMaxExchangeName + 16)
    return Refuse(why, "request too long");
  if (text.empty() || text.back() != '\n') return Refuse(why, "request not one whole line");
  const std::string_view line = text.substr(0, text.size() - 1);
  for (const char c : line)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
      return Refuse(why, "request holds a control or non-ASCII byte");
  std::vector<std::string_view> fields;
  if (!SplitFields(line, fields) || fields.size() != 5) return Refuse(why, "request has not five fields");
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
    if (fields[4] != "-") return Refuse(why, "a window request names no file");
    return request;
  }
  if (!IsExchangeName(fields[4], request.kind)) return Refuse(why, "file name refused");
  request.file = std::string(fields[4]);
  return request;
}

}  // namespace addins
