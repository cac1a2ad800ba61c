// Cutting an Illustrator body into lines and telling body lines apart.
#include "cnc/illustrator/ai_lines.h"

#include "cnc/module/file_module.h"

namespace {

// Header lines looked at are this long (line break included).
constexpr long kHeaderLineMin = 10;
constexpr long kHeaderLineMax = 50;
constexpr std::string_view kLayerBegin = "_BeginLayer";

}  // namespace

// Returns -1 once the position is outside the body, otherwise 1. The position rests on the CR that
// ended the previous line, so the line runs from there to the next CR. Example: at 0 in
// "\r\n%%EndSetup\r\n", the CR is found at 12, the length is 12 and the text is "%%EndSetup".
long CFileModule::GetOneRowData(std::string_view body, AiLineCursor& cursor) {
  const auto end = static_cast<long>(body.size());
  const long p = cursor.position;
  if (p < 0 || p >= end) return -1;
  const std::size_t cr = body.find('\r', static_cast<std::size_t>(p) + 1);
  const long i = cr == std::string_view::npos ? end : static_cast<long>(cr);
  const long length = i - p;
  cursor.text = {};
  if (!cursor.body) {
    // Header lines shorter than 10 or longer than 50 bytes give empty text but are still passed
    // over.
    if (length >= kHeaderLineMin && length <= kHeaderLineMax) {
      // Header lines are taken to end in CR LF.
      const std::string_view text =
          body.substr(static_cast<std::size_t>(p) + 2, static_cast<std::size_t>(length - 2));
      cursor.text = text;
      if (text == "%%EndSetup") {
        cursor.body = true;
      } else if (text == "%AI5_BeginRaster") {
        cursor.body = true;
        cursor.raster_pending = true;
      } else if (length > 13 && body.substr(static_cast<std::size_t>(i) - kLayerBegin.size(),
                                            kLayerBegin.size()) == kLayerBegin) {
        cursor.body = true;
      }
    }
  } else if (length < kAiLongLine) {
    std::size_t start = static_cast<std::size_t>(p);
    if (body[start] == '\r') {
      ++start;
      if (start < static_cast<std::size_t>(i) && body[start] == '\n') ++start;
    }
    const std::string_view text = body.substr(start, static_cast<std::size_t>(i) - start);
    cursor.text = text;
    if (text == "%AI5_BeginRaster")
      cursor.raster_pending = true;
    else if (text.starts_with("%AI5_EndLayer"))
      cursor.body = false;
  }
  // Past the line in every case: a layer end or a raster begin is the line
  // handled, never one to read again.
  cursor.length = length;
  cursor.position = i;
  return 1;
}

// Returns 0 only for a line it does not recognise. Flags are set here and never cleared, so
// callers reset the ones they test. Empty, "%" and painting lines such as "s" return 1 with no
// flag set.
long CFileModule::AI_AnalyseString_new(std::string_view line, AiLineKind& kind) {
  if (line.empty() || line[0] == '%') return 1;
  const char last = line.back();
  switch (last) {
    case 'l':
    case 'L':
    case 'c':
    case 'C':
    case 'v':
    case 'V':
    case 'y':
    case 'Y':
      kind.segment = true;
      return 1;
    // The group flag stays until a "Q" line; callers never reset it.
    case 'q':
      kind.group = true;
      return 1;
    case 'Q':
      kind.group = false;
      return 1;
    case 'k':
    case 'K':
      kind.colour = true;
      return 1;
    default:
      break;
  }
  if (line.ends_with("Xa") || line.ends_with("XA")) {
    kind.colour = true;
    return 1;
  }
  if (line.ends_with(" m")) {
    kind.move_to = true;
    return 1;
  }
  switch (line[0]) {
    case 'b':
    case 'f':
    case 's':
    case 'B':
    case 'F':
    case 'H':
    case 'M':
    case 'N':
    case 'S':
    case 'W':
    case 'h':
    case 'n':
    case 'w':
    case '*':
    case '(':
      return 1;
    default:
      return 0;
  }
}
