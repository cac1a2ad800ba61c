/*
 * Keeps up to kRecentFileCount paths, newest first and without duplicates, and mirrors them into a
 * profile section and the File menu. Load reads File1 onward and skips empty and repeated paths.
 * Save writes every slot, with blanks as empty strings, so stale keys are overwritten. ShowIn
 * removes old entries and their separator, then inserts numbered items with ids from
 * kFirstRecentFile above a given command.
 */
#include "shell/frame/recent_files.h"

#include <algorithm>

#include "platform/files/ini_file.h"
#include "platform/menus/menu.h"

namespace {

std::string RecentKey(int index) {
  // Index 0 maps to the key File1.
  return "File" + std::to_string(index + 1);
}

bool IsRecentItem(UINT command) {
  return command >= kFirstRecentFile && command < kFirstRecentFile + kRecentFileCount;
}

// Takes the list's items, and the separator set before them, out of the
// menu.
void RemoveRecentItems(HMENU menu) {
  int first = -1;
  // Walks backwards so that deleting by position does not shift items still to be checked. At the
  // end, first holds the lowest removed position.
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
    if (!IsRecentItem(GetMenuItemID(menu, i))) continue;
    DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    first = i;
  }
  // A separator has id 0. Only the separator directly above the first removed item is deleted.
  if (first > 0 && GetMenuItemID(menu, first - 1) == 0)
    DeleteMenu(menu, static_cast<UINT>(first - 1), MF_BYPOSITION);
}

}  // namespace

void CRecentFileList::Load(IniFile& profile) {
  paths_.clear();
  for (int i = 0; i < kRecentFileCount; ++i) {
    std::string path;
    profile.ReadString(kRecentFileSection, RecentKey(i).c_str(), path);
    if (!path.empty() && std::find(paths_.begin(), paths_.end(), path) == paths_.end())
      paths_.push_back(path);
  }
}

void CRecentFileList::Save(IniFile& profile) const {
  for (int i = 0; i < kRecentFileCount; ++i)
    profile.WriteString(kRecentFileSection, RecentKey(i).c_str(), Path(i).c_str());
}

void CRecentFileList::Add(const std::string& path) {
  if (path.empty()) return;
  // An existing entry moves to the front instead of appearing twice. For example, adding b to [a,
  // b, c] gives [b, a, c].
  std::erase(paths_, path);
  paths_.insert(paths_.begin(), path);
  if (paths_.size() > static_cast<std::size_t>(kRecentFileCount))
    paths_.resize(static_cast<std::size_t>(kRecentFileCount));
}

void CRecentFileList::Remove(int index) {
  if (index >= 0 && index < Size()) paths_.erase(paths_.begin() + index);
}

std::string CRecentFileList::Path(int index) const {
  return index >= 0 && index < Size() ? paths_[static_cast<std::size_t>(index)] : std::string();
}

void CRecentFileList::ShowIn(HMENU file_menu, UINT before) const {
  if (file_menu == nullptr) return;
  RemoveRecentItems(file_menu);
  int at = -1;
  // When before occurs more than once, its last position wins.
  for (int i = 0; i < GetMenuItemCount(file_menu); ++i)
    if (GetMenuItemID(file_menu, i) == before) at = i;
  if (at < 0 || paths_.empty()) return;
  // Above the separator that sets the exit item apart, when there is one,
  // with a separator of their own before them.
  if (at > 0 && GetMenuItemID(file_menu, at - 1) == 0) --at;
  // Inserting each item at the same position in reverse order leaves item 1 on top. For example,
  // with two paths, &2 goes in first, then &1 above it, then the separator above both.
  for (int i = Size() - 1; i >= 0; --i) {
    // An "&" of the path is shown as itself, not taken for a menu key.
    std::string shown;
    for (const char c : paths_[static_cast<std::size_t>(i)]) {
      if (c == '&') shown += '&';
      shown += c;
    }
    // The leading &N makes the digit the item's access key.
    const std::string text = "&" + std::to_string(i + 1) + " " + shown;
    InsertMenu(file_menu, static_cast<UINT>(at), MF_BYPOSITION | MF_STRING,
               kFirstRecentFile + static_cast<UINT>(i), text.c_str());
  }
  InsertMenu(file_menu, static_cast<UINT>(at), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
}
