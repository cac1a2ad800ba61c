#pragma once
// What the read or write of a drawing file came to, told to the person.
// Every road a file takes (open, import, the open dialog's preview, the
// drawing another program hands over, save and export) tells it the same
// way: a read refused for making more than the program allows names the
// file and the limit in the language text the report gives; any other
// report shows its language texts (a heading, what broke, or both) in the
// language in use, else its own words.
#include <string>

#include "cnc/base/read_report.h"
#include "platform/base/win_types.h"

// The text for `report` about `file` (the name the person knows it by);
// empty when there is nothing to say.
std::string FileReportText(const ReadReport& report, const std::string& file);

// That text in a warning box owned by `owner`; nothing when it is empty.
void ShowFileReport(HWND owner, const ReadReport& report, const std::string& file);
