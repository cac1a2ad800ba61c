#pragma once
// Where the program's files live: the program folder (the folder of the
// executable) with "Config.ini", "lng", "logo.ico" and "updatefile" in it,
// and the per-user folder that keeps the window layout.
#include <filesystem>
#include <string>

// The program folder without a trailing separator.
std::string GetExeDir();
// "Config.ini" in the program folder.
std::filesystem::path ConfigIniPath();
// A first start begins from the factory settings: when "Config.ini" is
// missing and "Config.bak" lies beside it, the copy becomes "Config.ini".
// Keys neither holds are still written with their defaults by their readers.
// Must run before anything holds the settings in memory (an IniWriteBatch).
// True when it made "Config.ini".
bool StartFromFactorySettings();
// The company file "<name>.ini" in the program folder, from the base name of
// `name` (a language text): the text never leads out of the folder. Empty
// when the base name is empty, "." or "..".
std::filesystem::path CompanyFilePath(const std::string& name);
// The per-user settings file of the window layout (the framework's profile):
// "profile.ini" in $XDG_CONFIG_HOME/quelmark (~/.config/quelmark).
std::filesystem::path UserProfilePath();
