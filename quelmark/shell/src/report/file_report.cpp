#include "shell/report/file_report.h"

#include <cstdint>

#include "platform/dialogs/message_box.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"

namespace {

// 4000000 as "4,000,000".
std::string Grouped(std::int64_t value) {
  std::string digits = std::to_string(value);
  const std::size_t sign = value < 0 ? 1 : 0;
  for (std::size_t at = digits.size(); at > sign + 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace

std::string FileReportText(const ReadReport& report, const std::string& file) {
  const bool language = report.text_id != 0 || report.detail_id != 0;
  // A save that left entities out says so too, though the file was written.
  if ((report.ok() && report.skipped == 0) || (!language && report.message.empty())) return {};
  if (!language) return report.message;
  std::string text = report.text_id != 0 ? GetLangString(report.text_id) : "";
  if (report.limit > 0) return FormatText(text, {file, Grouped(report.limit)});
  // What broke, looked up now: the reader wrote its log in its own words.
  if (report.detail_id != 0) {
    std::string detail = FormatText(GetLangString(report.detail_id), report.detail_args);
    for (const ReadReport::Line& line : report.lines)
      detail += "\n" + FormatText(GetLangString(line.text), line.args);
    return text.empty() ? detail : text + "\n" + detail;
  }
  if (!report.message.empty()) text += "\n" + report.message;
  return text;
}

void ShowFileReport(HWND owner, const ReadReport& report, const std::string& file) {
  const std::string text = FileReportText(report, file);
  if (!text.empty()) MessageBox(owner, text.c_str(), "", MB_OK | MB_ICONWARNING);
}
