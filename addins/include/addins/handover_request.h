#pragma once
// The request a sender gives the running program over its single-instance
// socket when a drawing waits in the exchange folder: one text line
//   "QMHANDOVER 1 <kind> <download> <name>[ <shown>]\n"
// with the kind "dxf", "ai" or "show" (only bring the window to the front),
// the download flag "0" or "1" (only a DXF may ask for it), the bare name
// of the file in the exchange folder ("-" for "show") and, for a drawing,
// optionally the name the sender knows it by (its own file's name, UTF-8 in
// lower-case hexadecimal), which the program shows and never uses as a
// path. The parser takes nothing else: any other byte, field or spacing is
// refused with a reason.
#include <optional>
#include <string>
#include <string_view>

namespace addins {

enum class HandoverKind { kDxf, kAi, kShow };

struct HandoverRequest {
  HandoverKind kind = HandoverKind::kShow;
  bool download = false;
  std::string file;   // bare name inside the exchange folder; empty for kShow
  std::string shown;  // the sender's name of the drawing; empty when not given
};

inline constexpr std::string_view kHandoverMagic = "QMHANDOVER";
inline constexpr std::size_t kMaxExchangeName = 128;
// The longest name a sender may give its drawing, in bytes (a file name's).
inline constexpr std::size_t kMaxShownName = 255;

// True when `text` is meant as a hand-over (starts with the magic word and a
// blank), so the receiver parses it instead of reading it as a command line.
bool LooksLikeHandover(std::string_view text);

std::string FormatHandoverRequest(const HandoverRequest& request);

// The request, or nothing with the reason in `why`.
std::optional<HandoverRequest> ParseHandoverRequest(std::string_view text, std::string* why);

// A name a sender may give its drawing: 1..255 bytes of UTF-8, no control
// character and no '/'.
bool IsShownName(std::string_view name);

// A name the exchange folder may hold: 1..128 of [A-Za-z0-9._-], not
// starting with '.', no "..", and ending in the kind's extension.
bool IsExchangeName(std::string_view name, HandoverKind kind);

}  // namespace addins
