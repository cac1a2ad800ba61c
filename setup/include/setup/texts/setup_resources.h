#pragma once
// The setup programs' dialog templates and string tables, built into them
// (they run from a single file, with no resource folder beside them). Each
// program registers its own set when it starts; the installer and the
// uninstaller use the same template numbers for different pages.
#include <string>

namespace setup {

bool LoadInstallerResources(std::string* error = nullptr);
bool LoadUninstallerResources(std::string* error = nullptr);

// A message of the uninstaller by its string-table number: its own (Chinese)
// text for a user whose language is Chinese, else the English text built in;
// empty for a number it does not have.
std::string UninstallerMessage(int id);

}  // namespace setup
