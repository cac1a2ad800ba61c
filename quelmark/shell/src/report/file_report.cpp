#include "shell/report/file_report.h"

#include <cstdint>

#include "platform/dialogs/message_box.h"
#include "shell/language/language.h"

namespace {

// 4000000 as "4,000,000".
std::string Grouped(std::int64_t value) {
  std::string digits = std::to_string(value);
  const std::size_t sign = value < 0 ? 1 : 0;
  for (std::size_t at = digits.size(); at > sign + 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// `text` with every `mark` replaced by `value`. The language file is text
// from outside: its marks are replaced as text, never used as a format.
std::string Replaced(std::string text, const std::string& mark, const std::string& value) {
  for (std::size_t at = text.find(mark); at != std::string::npos;
       at = text.find(mark, at + value.size()))
    text.replace(at, mark.size(), value);
  return text;
}

}  // namespace

std::string FileReportText(const ReadReport& report, const std::string& file) {
  // A save that left entities out says so too, though the file was written.
  if ((report.ok() && report.skipped == 0) || (report.text_id == 0 && report.message.empty()))
    return {};
  if (report.text_id == 0) return report.message;
  std::string text = GetLangString(report.text_id);
  // The name last: it may hold a mark of its own.
  if (report.limit > 0) return Replaced(Replaced(text, "%2", Grouped(report.limit)), "%1", file);
  if (!report.message.empty()) text += "\n" + report.message;
  return text;
}

void ShowFileReport(HWND owner, const ReadReport& report, const std::string& file) {
  const std::string text = FileReportText(report, file);
  if (!text.empty()) MessageBox(owner, text.c_str(), "", MB_OK | MB_ICONWARNING);
}
