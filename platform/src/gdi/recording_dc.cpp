/*
 * Formats recorded GDI calls as text and attaches a call log to a device context. Each call prints
 * its name, numeric arguments and optional text, plus pen, brush, raster op and clip state when
 * asked; the log prints every call or only the drawing ones. RecordingDC creates a recording DC
 * whose log is its own member.
 */
#include "platform/gdi/recording_dc.h"

#include <cstdio>
#include <string_view>

#include "device_context.h"
#include "platform/gdi/gdi.h"

namespace platform {
namespace {

// Prints "0x" and at least six upper-case hex digits; the 16-byte buffer fits any 32-bit value.
std::string Hex(COLORREF c) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%06X", static_cast<unsigned>(c));
  return text;
}

// Drops the four state calls and any name starting with "Set", so SetROP2 is left out.
bool IsDrawing(std::string_view name) {
  for (std::string_view state : {"SelectObject", "SelectClipRgn", "GetDC", "ReleaseDC"})
    if (name == state) return false;
  return !name.starts_with("Set");
}

}  // namespace

std::string GdiCall::ToString(bool with_state) const {
  std::string out = name + "(";
  bool first = true;
  for (long a : args) {
    if (!first) out += ",";
    out += std::to_string(a);
    first = false;
  }
  if (!text.empty()) {
    // A comma precedes the text only when numbers came first, giving f(1,2,"t") or f("t").
    if (!first) out += ",";
    // Object descriptions stand as they are; texts are quoted.
    out += name == "SelectObject" || name == "FillRect" || name == "SelectClipRgn"
               ? text
               : "\"" + text + "\"";
  }
  out += ")";
  if (with_state) {
    out += " pen(" + std::to_string(pen.style) + "," + std::to_string(pen.width) + "," +
           Hex(pen.color) + ")";
    out += " " + detail::DescribeBrush(brush);
    out += " rop=" + std::to_string(rop2);
    if (clipped) out += " clipped";
  }
  return out;
}

std::vector<std::string> GdiCallLog::Lines(bool with_state) const {
  std::vector<std::string> lines;
  lines.reserve(calls_.size());
  for (const GdiCall& c : calls_) lines.push_back(c.ToString(with_state));
  return lines;
}

std::vector<std::string> GdiCallLog::DrawingLines(bool with_state) const {
  std::vector<std::string> lines;
  for (const GdiCall& c : calls_)
    if (IsDrawing(c.name)) lines.push_back(c.ToString(with_state));
  return lines;
}

void SetCallLog(HDC dc, GdiCallLog* log) {
  // A handle FindDC does not know leaves every log unchanged.
  if (HDC__* d = detail::FindDC(dc)) d->log = log;
}

RecordingDC::RecordingDC() : dc_(detail::NewDC(HDC__::Kind::kRecording, nullptr)) {
  SetCallLog(dc_, &log_);
}

RecordingDC::~RecordingDC() {
  detail::DestroyDC(dc_);
}

}  // namespace platform
