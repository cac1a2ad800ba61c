/*
 * Builds the notice that tells how many gaps were left open when contours were closed, with the
 * tolerance and the largest such gap in millimetres. ClosingLeftOutText picks one of two language
 * templates by road: the import template also names the file, the command template does not. A
 * count of zero gives an empty text, and SayClosingLeftOut then shows no box at all.
 */
#include "shell/report/closing_report.h"

#include <charconv>
#include <cmath>

#include "platform/dialogs/message_box.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"

namespace {

// %1 file, %2 how many, %3 tolerance, %4 largest.
constexpr int kImportLeftOut = 35630;
// %1 how many, %2 closing gap, %3 largest.
constexpr int kCommandLeftOut = 35631;

// Millimetres to three decimals, without trailing zeros, whatever the
// locale; a size too small to show so is shown by its first digit.
std::string Millimetres(double value) {
  char text[64];
  // to_chars ignores the locale, so the point is always '.'; 0.25 gives "0.250", which is then
  // trimmed to "0.25", and 2.0 gives "2.000", trimmed to "2".
  auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
  // Fails only when the text overflows the 64 chars, as for very large values.
  if (error != std::errc()) return "?";
  std::string out(text, end);
  // The point check keeps the zeros of a text that has no point.
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  // 0.0004 gives "0.000", which is trimmed to "0", and one significant digit in general format
  // then brings back "0.0004".
  if (out == "0" && value > 0.0) {
    auto [small_end, small_error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 1);
    if (small_error == std::errc()) out.assign(text, small_end);
  }
  return out;
}

}  // namespace

std::string ClosingLeftOutText(const cleanup::ClosingLeftOut& left_out, double tolerance,
                               ClosingRoad road, const std::string& file) {
  // Nothing was left out, so there is nothing to say.
  if (left_out.count == 0) return {};
  const std::string count = std::to_string(left_out.count);
  const std::string largest = Millimetres(left_out.largest);
  if (road == ClosingRoad::kImport)
    return FormatText(GetLangString(kImportLeftOut),
                      {file, count, Millimetres(tolerance), largest});
  return FormatText(GetLangString(kCommandLeftOut), {count, Millimetres(tolerance), largest});
}

void SayClosingLeftOut(HWND owner, const cleanup::ClosingLeftOut& left_out, double tolerance,
                       ClosingRoad road, const std::string& file) {
  const std::string text = ClosingLeftOutText(left_out, tolerance, road, file);
  // An empty text shows no box.
  if (!text.empty()) MessageBox(owner, text.c_str(), "", MB_OK | MB_ICONINFORMATION);
}
