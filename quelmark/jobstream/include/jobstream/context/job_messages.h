// What a job shows the user: a language-text id and, where the text needs it,
// a detail (the value or layer concerned) shown after it. The job code never
// shows anything itself; its owner turns each message into a message box.
#pragma once

#include <string>

namespace job_text {
inline constexpr int kOrderBeyondWorkArea = 32852;  // the drawing leaves the table (ordering)
inline constexpr int kFileCreateError = 32895;      // a job file cannot be created
// The job frame leaves the table. A number of its own: the language files
// hold the template-group command's label under 32904.
inline constexpr int kBeyondWorkArea = 34810;
inline constexpr int kNoData = 32924;               // a fill has no scan lines
inline constexpr int kNotWithHeadsOrContinuous = 32956;
inline constexpr int kBeyondMachineRange = 33063;  // the frame is wider or higher than the table
inline constexpr int kTinyData = 33066;            // a group member the planner refuses
inline constexpr int kSimulationTooLarge = 33090;
// Texts of this program's own checks.
inline constexpr int kWrongSetting = 33400;       // detail: the setting, its layer and value
inline constexpr int kRasterNotAvailable = 33401;  // pictures and fills cannot be output yet
inline constexpr int kPathPlanningFailed = 33402;  // detail: the entity's place in the order
inline constexpr int kJobDataError = 33403;        // detail: the stream's own message
inline constexpr int kModeNotAvailable = 33404;    // detail: the head mode or continuous cut
// Two heads on one beam.
inline constexpr int kHeadsCutOnly = 32975;            // a layer that is neither cut nor dot
inline constexpr int kNoLayoutTemplate = 33062;        // layout copies without their template
inline constexpr int kNoGroupsInHeadDivision = 33430;  // a free group cannot be divided
// Continuous cut.
inline constexpr int kDrawFirst = 33450;      // the drawing holds nothing to cut
inline constexpr int kNotContinuous = 33451;  // pictures, fills or a layer that is neither cut nor dot
// A metafile picture whose pixels at the layer's STEP pass the picture limits.
inline constexpr int kMetafileTooLarge = 35240;  // detail: its pixels and the step
}  // namespace job_text

// A number as a message detail shows it (shortest form, C locale).
std::string JobNumberText(double v);

struct JobMessage {
  int text_id = 0;
  std::string detail;
  bool operator==(const JobMessage&) const = default;
};

// What a message box shows: the language text of the id, then the detail
// (after a blank when the text ends in a Latin colon).
std::string ComposeJobMessage(const std::string& text, const JobMessage& message);
