#pragma once
// Shortcuts as the Linux desktops know them: desktop entry files
// ("*.desktop") in the applications menu and on the desktop.
#include <string>

namespace setup {

// The marker key every entry the installer writes carries: the install
// folder it belongs to. The uninstaller removes only entries that name the
// folder it removes.
inline constexpr const char* kInstallMarkerKey = "X-Quelmark-Install";
// The uninstaller's own menu entry (from its file name "uninstall").
inline constexpr const char* kUninstallerEntryName = "uninstall.desktop";

// The entry's file name for `target`: its file name with every occurrence of
// its extension text replaced by "desktop" (".desktop" appended when it has
// none), then every occurrence of the product word "Quelmark" (in any letter
// case) replaced by `label`.
std::string ShortcutFileName(const std::string& target, const std::string& label);
// A label that can stand in a file name: '/' and control characters become
// '_'; an empty result, "." or ".." gives `fallback`.
std::string SafeLabel(const std::string& label, const std::string& fallback);

// Writes the entry `link` that starts `target` in the target's folder, with
// the shortcut description (text 1040), the icon (none when empty) and the
// install marker. Replaces an existing file; true when it was written.
bool CreateShortcut(const std::string& link, const std::string& target, const std::string& icon,
                    const std::string& install_folder);

// Walks the menu folder's tree: for each entry in it except the
// uninstaller's, the desktop's entry of the same name is deleted; every other
// file of the tree is deleted itself. Exactly read-only and exactly system
// files stay. The menu entries themselves stay.
void DeleteOldShortcuts(const std::string& folder, const std::string& desktop);

// The value of `key` in the entry file `path` (its [Desktop Entry] group,
// unescaped),
// empty when it has none; used to recognise the installer's own entries.
std::string DesktopEntryValue(const std::string& path, const std::string& key);

}  // namespace setup
