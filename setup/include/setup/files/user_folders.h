#pragma once
// The user's folders as the desktop standards name them: the home folder,
// the settings and data homes, the applications menu and the desktop.
#include <filesystem>
#include <optional>
#include <string>

namespace setup {

// $HOME, else the password database's entry; nullopt when neither names one.
std::optional<std::filesystem::path> HomeFolder();
// $XDG_CONFIG_HOME when absolute, else <home>/.config.
std::optional<std::filesystem::path> ConfigHome();
// $XDG_DATA_HOME when absolute, else <home>/.local/share.
std::optional<std::filesystem::path> DataHome();
// <data home>/applications: where menu entries live.
std::optional<std::filesystem::path> ProgramsMenuFolder();
// XDG_DESKTOP_DIR of <config home>/user-dirs.dirs, else <home>/Desktop.
std::optional<std::filesystem::path> DesktopFolder();
// <config home>/quelmark: the suite's own records.
std::optional<std::filesystem::path> SuiteConfigFolder();

// The folder installations go below when no language file names one:
// /opt for the superuser, <home>/.local/opt for everybody else.
std::string DefaultInstallBase();

}  // namespace setup
