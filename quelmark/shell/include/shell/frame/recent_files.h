#pragma once
// The four most recently opened or saved drawings: kept in the user's
// profile (section "Recent File List", keys "File1".."File4"), shown as the
// file menu's items 57616..57619 above its exit item, newest first.
#include <string>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/window/window_tree.h"

class IniFile;

inline constexpr UINT kFirstRecentFile = 57616;
inline constexpr int kRecentFileCount = 4;
inline constexpr const char* kRecentFileSection = "Recent File List";

class CRecentFileList {
 public:
  void Load(IniFile& profile);
  // Writes every entry (emptied keys for the places not used).
  void Save(IniFile& profile) const;
  // `path` first; the same path further down moves up, the oldest of more
  // than four drops out. An empty path changes nothing.
  void Add(const std::string& path);
  void Remove(int index);
  int Size() const { return static_cast<int>(paths_.size()); }
  // The entry at `index`; empty outside the list.
  std::string Path(int index) const;
  // The menu items of the list in `file_menu`, before its item `before`
  // (the exit command), with a separator after them while there is one.
  void ShowIn(HMENU file_menu, UINT before) const;

 private:
  std::vector<std::string> paths_;
};
