// File dialog sessions, the headless file-dialog driver and the folder browser.
#include "platform/dialogs/file_dialog.h"

#include <cstdlib>
#include <cstring>
#include <system_error>

#include "controls/control_procs.h"
#include "dialog_state.h"
#include "platform/dialogs/dialog_calls.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/ui_texts.h"

// Holds only the chosen folder's path; SHBrowseForFolder creates one with new and CoTaskMemFree
// deletes it, so a list from there must be released through CoTaskMemFree.
struct ITEMIDLIST {
  std::string path;
};

namespace platform {
namespace {

// Shifts only ASCII 'A' to 'Z' by 32, so "Plan.DXF" becomes "plan.dxf" while every other byte,
// non-ASCII included, passes through unchanged.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// Matches name from index n against pat from index p, where '?' takes exactly one character and
// '*' any run, empty included; callers lowercase both sides first, so no case folding happens
// here.
bool Glob(const std::string& name, std::size_t n, const std::string& pat, std::size_t p) {
  while (p < pat.size()) {
    if (pat[p] == '*') {
      // A star tries every split point by recursion, up to and including the end so it can match
      // an empty rest: "*.txt" against "a.txt" fails at k=0 and succeeds at k=1.
      for (std::size_t k = n; k <= name.size(); ++k)
        if (Glob(name, k, pat, p + 1)) return true;
      return false;
    }
    if (n >= name.size() || (pat[p] != '?' && pat[p] != name[n])) return false;
    ++n, ++p;
  }
  // A pattern that is used up matches only if the whole name is used up too, so "a?" fails on
  // "abc".
  return n == name.size();
}

// Forwards each action straight to the session, so a script meets the same validation,
// notifications and message boxes; the Shown readers report the session's own fields, and Panel
// drives the session's panel window by control id.
class HeadlessFileDriver final : public FileDialogDriver {
 public:
  explicit HeadlessFileDriver(FileDialogSession& s)
      : session_(s), panel_(MakeHeadlessDriver(s.panel)) {}
  FileDialogSession& Session() override { return session_; }
  void SelectFile(const std::string& name) override { session_.SelectFile(name); }
  void ChangeFolder(const std::filesystem::path& folder) override { session_.ChangeFolder(folder); }
  void ChangeType(int index) override { session_.ChangeType(index); }
  bool Accept() override { return session_.Accept(); }
  void Cancel() override { session_.Cancel(); }
  std::string ShownFileName() override { return session_.file_name; }
  std::filesystem::path ShownFolder() override { return session_.folder; }
  int ShownType() override { return session_.filter_index; }
  std::vector<std::string> ShownTypes() override {
    std::vector<std::string> out;
    for (const FileFilter& f : session_.filters) out.push_back(f.description);
    return out;
  }
  DialogDriver& Panel() override { return *panel_; }

 private:
  FileDialogSession& session_;
  std::unique_ptr<DialogDriver> panel_;
};

// The extension a name typed without one takes: the chosen type's, when it
// names one ("*.dxf" for a person who picked DXF), else the default one. A
// dialog without a default extension adds none.
std::string ExtensionToAdd(const FileDialogSession& s) {
  if (s.default_ext.empty()) return {};
  if (s.filter_index >= 0 && s.filter_index < static_cast<int>(s.filters.size())) {
    const std::string& patterns = s.filters[static_cast<std::size_t>(s.filter_index)].patterns;
    // Only the first pattern counts: "*.dxf; *.dwg" gives "*.dxf", whose extension is taken only
    // if nothing after "*." holds a wildcard or dot, so "*.*" and "*.tar.gz" fall back to the
    // default.
    std::string first = patterns.substr(0, patterns.find(';'));
    while (!first.empty() && first.front() == ' ') first.erase(first.begin());
    while (!first.empty() && first.back() == ' ') first.pop_back();
    // The default's own spelling stands for its type ("CUT" for "*.cut").
    if (first.size() > 2 && first.compare(0, 2, "*.") == 0 &&
        first.find_first_of("*?.", 2) == std::string::npos &&
        Lower(first.substr(2)) != Lower(s.default_ext))
      return first.substr(2);
  }
  return s.default_ext;
}

}  // namespace

// Reads NUL-terminated description and pattern pairs until an empty string, so "Text\0*.txt\0\0"
// yields one filter; a description with no pattern after it ends the list and is dropped, and a
// null list gives none.
std::vector<FileFilter> ParseNulFilter(const char* list) {
  std::vector<FileFilter> out;
  if (list == nullptr) return out;
  while (*list != '\0') {
    FileFilter f;
    f.description = list;
    list += f.description.size() + 1;
    if (*list == '\0') break;
    f.patterns = list;
    list += f.patterns.size() + 1;
    out.push_back(std::move(f));
  }
  return out;
}

// Reads "desc|patterns|" pairs, so "Text|*.txt|All|*.*||" gives two filters; it stops at an empty
// description, such as the closing "||", or at a pair missing its last bar, which is then dropped.
std::vector<FileFilter> ParseBarFilter(const std::string& list) {
  std::vector<FileFilter> out;
  std::size_t at = 0;
  while (at < list.size()) {
    const std::size_t bar = list.find('|', at);
    if (bar == std::string::npos || bar == at) break;
    const std::size_t end = list.find('|', bar + 1);
    if (end == std::string::npos) break;
    out.push_back(FileFilter{list.substr(at, bar - at), list.substr(bar + 1, end - bar - 1)});
    at = end + 1;
  }
  return out;
}

// Splits on ';', trims leading spaces and lowercases both sides, so "Report.TXT" matches the
// second piece of "*.doc; *.txt"; "*.*" is taken as any name, even one without a dot, which Glob
// alone would reject.
bool MatchesPatterns(const std::string& file_name, const std::string& patterns) {
  const std::string name = Lower(file_name);
  std::size_t at = 0;
  // Uses <= so that an empty piece after a trailing ';' is still visited; it is then skipped as
  // empty.
  while (at <= patterns.size()) {
    std::size_t semi = patterns.find(';', at);
    std::string pat = Lower(patterns.substr(at, semi == std::string::npos ? semi : semi - at));
    while (!pat.empty() && pat.front() == ' ') pat.erase(pat.begin());
    if (!pat.empty() && (pat == "*.*" || Glob(name, 0, pat, 0))) return true;
    if (semi == std::string::npos) break;
    at = semi + 1;
  }
  return false;
}

std::filesystem::path FileDialogSession::CurrentPath() const {
  // With no name there is no path, and Notify then sends an empty pszFile.
  if (file_name.empty()) return {};
  std::filesystem::path name(file_name);
  return name.is_absolute() ? name : folder / name;
}

// Sends the panel an OFNOTIFY as if from its parent frame, carrying the full current path, and
// returns the panel's answer, or 0 when the panel is no window.
LRESULT FileDialogSession::Notify(UINT code) {
  if (!IsWindow(panel)) return 0;
  const std::string path = CurrentPath().string();
  OFNOTIFY nm{};
  nm.hdr.hwndFrom = GetParent(panel);
  nm.hdr.idFrom = 0;
  nm.hdr.code = code;
  nm.lpOFN = ofn;
  // pszFile points into a local string, so it is valid only for the duration of this SendMessage.
  nm.pszFile = path.c_str();
  return SendMessage(panel, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
}

void FileDialogSession::Start() {
  Notify(CDN_INITDONE);
}

void FileDialogSession::SelectFile(const std::string& name) {
  if (ended_) return;
  std::filesystem::path p(name);
  // An absolute name moves the folder as well, without a CDN_FOLDERCHANGE; a relative name keeps
  // the folder.
  if (p.is_absolute()) {
    folder = p.parent_path();
    file_name = p.filename().string();
  } else {
    file_name = name;
  }
  // The list tells its selection only when it changes.
  const std::string now = CurrentPath().string();
  if (now == notified_path_) return;
  notified_path_ = now;
  Notify(CDN_SELCHANGE);
}

void FileDialogSession::ChangeFolder(const std::filesystem::path& to) {
  // Nothing is sent when the folder is unchanged.
  if (ended_ || to == folder) return;
  folder = to;
  Notify(CDN_FOLDERCHANGE);
}

void FileDialogSession::ChangeType(int index) {
  if (ended_ || index < 0 || index >= static_cast<int>(filters.size()) || index == filter_index)
    return;
  filter_index = index;
  // OPENFILENAME counts types from 1, so session index 2 is stored as 3.
  if (ofn) ofn->nFilterIndex = static_cast<DWORD>(index + 1);
  Notify(CDN_TYPECHANGE);
}

// Returns true only when the session ends accepted; a folder name, a failed check, a refused
// overwrite or a panel veto each return false and leave the session open for another try.
bool FileDialogSession::Accept() {
  if (ended_ || file_name.empty()) return false;
  std::filesystem::path path = CurrentPath();
  std::error_code ec;
  // A name that is a folder opens it instead; the name is cleared first, so the CDN_FOLDERCHANGE
  // carries an empty path.
  if (std::filesystem::is_directory(path, ec)) {
    file_name.clear();
    ChangeFolder(path);
    return false;
  }
  // An extension is added only when the name has none: "plan" becomes "plan.dxf", while "plan.v2"
  // stays as typed.
  if (const std::string ext = ExtensionToAdd(*this); !ext.empty() && !path.has_extension())
    path += "." + ext;
  // Checked after the extension is added, so the checks below see the final name; an error reads
  // as not existing.
  const bool exists = std::filesystem::exists(path, ec);
  HWND box_owner = GetParent(panel);
  // OFN_NOVALIDATE skips all three checks below at once.
  if (!(flags & OFN_NOVALIDATE)) {
    if ((flags & OFN_PATHMUSTEXIST) && !std::filesystem::is_directory(path.parent_path(), ec)) {
      const std::string text = path.string() + "\n" + UiText(kUiFolderMissing);
      MessageBox(box_owner, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
      return false;
    }
    if (open && (flags & OFN_FILEMUSTEXIST) && !exists) {
      const std::string text = path.string() + "\n" + UiText(kUiFileMissing);
      MessageBox(box_owner, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
      return false;
    }
    if (!open && (flags & OFN_OVERWRITEPROMPT) && exists) {
      const std::string text = UiText(kUiFileExists, {path.string()}) + "\n" + UiText(kUiReplaceFile);
      if (MessageBox(box_owner, text.c_str(), title.c_str(), MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    }
  }
  chosen_ = path;
  // If the panel vetoes, chosen_ keeps this path but the session stays open.
  if (Notify(CDN_FILEOK) != 0) return false;  // the panel vetoed
  if (ofn && ofn->lpstrFile && ofn->nMaxFile > 0)
    detail::CopyText(chosen_.string(), ofn->lpstrFile, static_cast<int>(ofn->nMaxFile));
  ended_ = true;
  accepted_ = true;
  return true;
}

void FileDialogSession::Cancel() {
  ended_ = true;
  accepted_ = false;
}

// Start may let the panel end the session during CDN_INITDONE, in which case the backend never
// runs; a session the backend leaves open is cancelled, so the result is final on return.
bool RunFileDialog(FileDialogSession& session) {
  // Modal as a dialog is, though it is no dialog window of the model.
  const ModalRun running;
  session.Start();
  if (!session.Ended()) CurrentWindowBackend().RunFileDialog(session);
  if (!session.Ended()) session.Cancel();
  return session.Accepted();
}

std::optional<std::string> BrowseForFolder(const FolderRequest& request) {
  const ModalRun running;
  return CurrentWindowBackend().BrowseForFolder(request);
}

namespace detail {

// With no ScriptedUi or no queued file-dialog script, this returns at once and leaves the session
// open, which RunFileDialog then cancels.
void RunScriptedFileDialog(FileDialogSession& session) {
  ScriptedUi* ui = ScriptedUi::Current();
  std::optional<FileDialogScript> script;
  if (ui != nullptr) script = ui->TakeFileDialog();
  if (!script) return;
  HeadlessFileDriver driver(session);
  (*script)(driver);
}

}  // namespace detail
}  // namespace platform

// Passes only the owner and title on; the display name gets the last path component, so a chosen
// "C:/maps/north" yields "north".
LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* info) {
  if (info == nullptr) return nullptr;
  platform::FolderRequest request;
  request.owner = info->hwndOwner;
  request.title = info->lpszTitle ? info->lpszTitle : "";
  std::optional<std::string> chosen = platform::BrowseForFolder(request);
  if (!chosen) return nullptr;
  if (info->pszDisplayName != nullptr)
    platform::detail::CopyText(std::filesystem::path(*chosen).filename().string(),
                               info->pszDisplayName, MAX_PATH);
  return new ITEMIDLIST{*chosen};
}

BOOL SHGetPathFromIDList(LPITEMIDLIST list, char* path) {
  if (list == nullptr || path == nullptr) return FALSE;
  // A path of MAX_PATH characters or more is refused rather than cut, leaving room for the
  // terminator.
  if (list->path.size() >= static_cast<std::size_t>(MAX_PATH)) return FALSE;
  platform::detail::CopyText(list->path, path, MAX_PATH);
  return TRUE;
}

void CoTaskMemFree(void* memory) {
  delete static_cast<ITEMIDLIST*>(memory);
}
