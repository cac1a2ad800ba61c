#pragma once
// What the controller's file list and a stored job's information record
// look like to a person: names decoded from their 16-byte fields, and the
// record's values in millimetres and percent with the checks on the way back.
#include <cstdint>
#include <string>
#include <vector>

struct _WORK_INFO_V0;

inline constexpr long kControllerNameCapacity = 1000;
inline constexpr int kControllerNameBytes = 16;

// The names of a name-list reply: `count` entries (never more than
// `capacity`), each up to its first zero byte or all 16 bytes, in the
// program's code page; an empty name ends the list.
std::vector<std::string> ControllerFileNames(const unsigned char (*names)[16], long count,
                                             long capacity);

// A name of the list as the link takes it back to the controller: the
// program's text cut to its first `limit` characters (the link writes it in
// the controller's code page).
std::string ControllerFileName(const std::string& text, std::size_t limit);

// The information dialog's values of a record.
struct FileInfoValues {
  int start_mode = 0;
  double start_x = 0.0;  // mm
  double start_y = 0.0;
  int speed_ratio = 0;
  int power_mode = 0;
  double max_power = 0.0;  // percent, one decimal
  double min_power = 0.0;
  int total_count = 0;
  int done_count = 0;
  int interval_time = 0;
  int stop_mode = 0;
  double park_x = 0.0;  // mm
  double park_y = 0.0;
};

FileInfoValues FileInfoFromRecord(const _WORK_INFO_V0& record);

// Writes the values into the record (the other fields stay): millimetres as
// the nearest whole micrometres, powers as rounded tenths, the start point
// only in the custom start mode (3), the park point only in the custom stop
// mode (2), else zeros. False, the record untouched, when a value does not
// fit its field or a mode is outside its list.
bool FileInfoToRecord(const FileInfoValues& values, _WORK_INFO_V0& record);
