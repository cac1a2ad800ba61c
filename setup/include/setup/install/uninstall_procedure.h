#pragma once
// Removing an installation from its uninstall list and key: the running
// main program is ended, the key goes, then each listed path, but only what
// the installer made: in the recorded install folder the files its record
// names and those the suite writes there itself (files of the person's own
// stay, and so does the folder while it holds any; the running uninstaller
// stays too), the menu folder of its machine type, and desktop entries that
// name the install folder. Any other record is refused with text 104. An
// install folder that is a link is refused before anything is touched: its
// target is an installation of its own, which keeps its record, its key and
// its uninstaller.
#include <string>

#include "setup/files/uninstall_list.h"

namespace setup {

enum class UninstallPhase { kReady, kRemoving, kDone };

class UninstallUi {
 public:
  virtual ~UninstallUi() = default;
  virtual void Status(UninstallPhase phase) = 0;
  virtual void SetRange(int range, int step) = 0;
  virtual void StepProgress() = 0;
  virtual void SetProgress(int position) = 0;
  virtual void Message(const std::string& text) = 0;
  // The install folder stays: it holds files the installation did not put
  // there.
  virtual void FolderKept(const std::string& folder) = 0;
  // Nothing was removed: the install folder is a link.
  virtual void FolderIsLink(const std::string& folder) = 0;
  virtual void Done() = 0;
};

enum class UninstallOutcome {
  kRemoved,
  kNoKey,          // no key for the list's suffix: nothing is done
  kKeyNotDeleted,  // "error218"
  kNoOwnPath,      // "error89"
  kFolderIsLink,   // nothing is done
};

UninstallOutcome RunUninstall(const UninstallList& list, UninstallUi& ui);

// Ends the first process (other than this one) whose executable is exactly
// `program`; "error188" or "error212" in `message` when the process list
// cannot be read or the process cannot be ended.
void EndMainProgram(const std::string& program, std::string* message);

// Deletes the running uninstaller's own file, then its folder when that is
// now empty; the message to show ("error88", "error105") or empty.
std::string SelfDelete();

}  // namespace setup
