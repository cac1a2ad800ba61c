#pragma once
// An update package replaces files of the recorded installation: each file
// where a file of its name already lies below the install folder, else in
// the install folder itself. Every file's data is written beside its place
// first; only when all of it has arrived are the files renamed into place,
// so an update that fails on the way changes nothing. Kept settings files
// are not replaced, and a new uninstaller takes the installed one's
// uninstall list along.
#include <string>
#include <vector>

#include "setup/package/setup_package.h"

namespace setup {

enum class UpdateOutcome {
  kUpdated,   // text 1049
  kNotFound,  // no recorded installation: text 1047
  kFailed,    // reading or writing failed: text 1048
};

struct UpdateRecord {
  std::string install_path;
  std::vector<std::string> replaced;  // in directory order
  std::vector<std::string> run_list;
};

UpdateOutcome RunUpdate(const SetupPackage& package, const std::string& soft_type,
                        UpdateRecord* record = nullptr);

// The full path of a regular file named exactly `name` (letter case counts)
// somewhere below `folder`, searched depth first in the listing order
// without following links; empty when there is none.
std::string FindInstalledFile(const std::string& folder, const std::string& name);

}  // namespace setup
