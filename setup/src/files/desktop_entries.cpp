/*
 * Writes, reads and clears the desktop entry files used as the installer's shortcuts.
 * ShortcutFileName and SafeLabel derive the entry's file name. CreateShortcut builds the entry
 * text, with every string value escaped by EscapeValue, and hands it to ReplaceFileWith.
 * DeleteOldShortcuts walks a folder tree by descriptor and removes old entries from it and from
 * the desktop folder. DesktopEntryValue reads one key back, undoing the escaping with
 * UnescapeValue.
 */
#include "setup/files/desktop_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "setup/files/folder_routines.h"
#include "setup/package/file_io.h"
#include "setup/package/payload_paths.h"
#include "setup/texts/setup_texts.h"

namespace setup {
namespace {

// Scans left to right and resumes after each hit, so replacements never overlap and inserted text
// is never rescanned: "aaa" with "aa" → "b" gives "ba". An empty `what` returns the text
// unchanged, which also keeps the loop from never advancing.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with,
                       bool any_case) {
  if (what.empty()) return text;
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    // The length test comes first, so neither comparison reads past the end of the text.
    const bool hit = text.size() - at >= what.size() &&
                     (any_case ? strncasecmp(text.c_str() + at, what.c_str(), what.size()) == 0
                               : text.compare(at, what.size(), what) == 0);
    if (hit) {
      out += with;
      at += what.size();
    } else {
      out += text[at++];
    }
  }
  return out;
}

// A string value of a desktop entry: backslashes and line breaks escaped.
std::string EscapeValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  // The desktop entry format writes a leading space as \s, so " a" becomes "\sa".
  if (!out.empty() && out.front() == ' ') out = "\\s" + out.substr(1);
  return out;
}

std::string UnescapeValue(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash that is the last character has nothing after it to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (text[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      // An unknown escape keeps only the character after the backslash, so "\;" gives ";".
      default: out += text[i];
    }
  }
  return out;
}

// The Exec value: the program's path as one quoted argument; '%' is not a
// field code here.
std::string ExecValue(const std::string& program) {
  // Inside the quotes, '"', '`', '$' and '\' get a backslash and '%' is doubled. EscapeValue then
  // doubles every backslash again, because Exec is also a string value: /a$b becomes "/a\$b" and
  // is written as "/a\\$b".
  std::string quoted = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return EscapeValue(quoted);
}

// Everything before the last '/'. It is empty when there is no slash and also for "/prog", where
// the slash is at 0, so CreateShortcut then writes no Path line.
std::string WorkingFolderOf(const std::string& path) {
  const std::size_t at = path.find_last_of('/');
  return at == std::string::npos ? std::string() : path.substr(0, at);
}

// Only a name longer than ".desktop" loses the suffix, so ".desktop" alone stays whole. The match
// is case-sensitive, and StemOf(name) != name serves as the test for an entry name.
std::string StemOf(const std::string& name) {
  const std::string suffix = ".desktop";
  if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    return name.substr(0, name.size() - suffix.size());
  return name;
}

// Looks at `name` in the open folder `dir` without following a link. It is left when it cannot be
// looked at or when its attributes test as read-only or system, and is unlinked otherwise.
void DeleteUnlessProtected(int dir, const char* name) {
  struct stat st {};
  if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  const FileAttributes a = AttributesOf(st);
  if (a.ExactlyReadOnly() || a.ExactlySystem()) return;
  unlinkat(dir, name, 0);
}

// A sub-folder is opened with O_NOFOLLOW and entered only below depth 64. A name ending in
// .desktop is deleted under that name in the desktop folder, never in the walked tree, and never
// for the uninstaller's entry. Any other file is deleted where it lies.
void WalkOldShortcuts(int dir, int desktop, int depth) {
  for (const std::string& name : FolderEntries(dir)) {
    struct stat st {};
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      const int sub = depth < 64 ? openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
      if (sub >= 0) {
        WalkOldShortcuts(sub, desktop, depth + 1);
        close(sub);
      }
    } else if (StemOf(name) != name) {
      if (name != kUninstallerEntryName && desktop >= 0) DeleteUnlessProtected(desktop, name.c_str());
    } else {
      DeleteUnlessProtected(dir, name.c_str());
    }
  }
}

}  // namespace

// The target's last part gets its extension replaced by "desktop", or ".desktop" appended when it
// has no dot or ends with one: "tool.bin" gives "tool.desktop". Each occurrence of the fixed word,
// in any case, then becomes the label.
std::string ShortcutFileName(const std::string& target, const std::string& label) {
  std::string name = LastPathPart(target);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot + 1 == name.size()) {
    name += ".desktop";
  } else {
    name = ReplaceAll(name, name.substr(dot + 1), "desktop", false);
  }
  return ReplaceAll(name, "Quelmark", label, true);
}

// Turns '/', control bytes and DEL into '_', so the label stays a single name part: "a/b" gives
// "a_b". An empty result, "." or ".." gives the fallback.
std::string SafeLabel(const std::string& label, const std::string& fallback) {
  std::string out = label;
  for (char& c : out)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  if (out.empty() || out == "." || out == "..") return fallback;
  return out;
}

bool CreateShortcut(const std::string& link, const std::string& target, const std::string& icon,
                    const std::string& install_folder) {
  std::ostringstream text;
  text << "[Desktop Entry]\n"
       << "Type=Application\n"
       << "Version=1.0\n"
       << "Name=" << EscapeValue(StemOf(LastPathPart(link))) << "\n";
  // Name comes from the link's own file name without ".desktop". Comment is written only when text
  // 1040 is not empty, and Path and Icon only when they have a value.
  if (const std::string comment = SetupText(1040); !comment.empty())
    text << "Comment=" << EscapeValue(comment) << "\n";
  text << "Exec=" << ExecValue(target) << "\n";
  if (const std::string folder = WorkingFolderOf(target); !folder.empty())
    text << "Path=" << EscapeValue(folder) << "\n";
  if (!icon.empty()) text << "Icon=" << EscapeValue(icon) << "\n";
  // The marker is the install folder without trailing slashes, a lone "/" kept: "/opt/x//" is
  // written as "/opt/x".
  std::string marker = install_folder;
  while (marker.size() > 1 && marker.back() == '/') marker.pop_back();
  text << "Terminal=false\n" << kInstallMarkerKey << "=" << EscapeValue(marker) << "\n";

  // Desktops start a launcher on the desktop only when it may be executed.
  return ReplaceFileWith(link, text.str(), 0755);
}

// The folder is opened without following a link, and nothing happens if that fails. The desktop
// folder may be a link; when it cannot be opened, entry names are skipped during the walk.
void DeleteOldShortcuts(const std::string& folder, const std::string& desktop) {
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return;
  const int desk = open(desktop.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  WalkOldShortcuts(dir, desk, 0);
  if (desk >= 0) close(desk);
  close(dir);
}

// Only lines inside the [Desktop Entry] group count, and the key must be followed directly by '='.
// The first match is returned unescaped. A missing key and an unreadable file both give an empty
// string, as an empty value does.
std::string DesktopEntryValue(const std::string& path, const std::string& key) {
  std::ifstream in(path);
  std::string line;
  bool in_group = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.front() == '[') {
      in_group = line == "[Desktop Entry]";
      continue;
    }
    if (in_group && line.rfind(key + "=", 0) == 0) return UnescapeValue(line.substr(key.size() + 1));
  }
  return {};
}

}  // namespace setup
