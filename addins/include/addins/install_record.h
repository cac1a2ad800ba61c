#pragma once
// The installation record through which senders find the program:
// "<config home>/quelmark/install.ini", section [AppPaths], key "Path" = the
// program folder (written by the installer and by the program's own add-in
// installation commands).
#include <string>

namespace addins {

enum class RecordState { kMissing, kUnreadable, kFound };

struct InstallRecord {
  RecordState state = RecordState::kMissing;
  int error = 0;       // errno of an unreadable record
  std::string folder;  // the program folder when found
};

// Empty when there is no usable config home.
std::string InstallRecordPath();
InstallRecord ReadInstallRecord(const std::string& path);
// Writes the folder (without a trailing '/'), making the record's folder.
bool WriteInstallRecord(const std::string& path, const std::string& folder);

}  // namespace addins
