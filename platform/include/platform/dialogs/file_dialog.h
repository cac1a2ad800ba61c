#pragma once
// Open and save file dialogs and the folder browser. A dialog is a session
// (folder, file name, filter list, flags) that a person or a script works on;
// every step is told to the dialog's child panel as a CDN_* notification,
// and the panel may veto the accept.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/window_backend.h"

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
inline constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
inline constexpr DWORD OFN_NOVALIDATE = 0x00000100;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;

inline constexpr UINT CDN_INITDONE = static_cast<UINT>(-601);
inline constexpr UINT CDN_SELCHANGE = static_cast<UINT>(-602);
inline constexpr UINT CDN_FOLDERCHANGE = static_cast<UINT>(-603);
inline constexpr UINT CDN_FILEOK = static_cast<UINT>(-606);  // answer non-zero to veto
inline constexpr UINT CDN_TYPECHANGE = static_cast<UINT>(-607);
inline constexpr int MAX_PATH = 260;

struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  const char* lpstrFilter;  // pairs of description and pattern, each NUL-ended, then a NUL
  DWORD nFilterIndex;       // 1-based
  char* lpstrFile;
  DWORD nMaxFile;
  const char* lpstrInitialDir;
  const char* lpstrTitle;
  DWORD Flags;
  const char* lpstrDefExt;
  int nTemplateId;  // child panel template (OFN_ENABLETEMPLATE)
};
struct OFNOTIFY {
  NMHDR hdr;
  OPENFILENAME* lpOFN;
  const char* pszFile;
};

// Folder browser.
inline constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
inline constexpr UINT BIF_EDITBOX = 0x0010;
inline constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
struct BROWSEINFO {
  HWND hwndOwner;
  LPITEMIDLIST pidlRoot;
  char* pszDisplayName;  // MAX_PATH bytes: the chosen folder's name
  const char* lpszTitle;
  UINT ulFlags;
};
// Null when cancelled; free the answer with CoTaskMemFree.
LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* info);
BOOL SHGetPathFromIDList(LPITEMIDLIST list, char* path);  // MAX_PATH bytes
void CoTaskMemFree(void* memory);

namespace platform {

struct FileFilter {
  std::string description;
  std::string patterns;  // "*.a;*.b"
};
// "desc\0pat\0...\0\0" (Windows form) or "desc|pat|...||" (the class form).
std::vector<FileFilter> ParseNulFilter(const char* list);
std::vector<FileFilter> ParseBarFilter(const std::string& list);
// Whether `file_name` matches one of "*.a;*.b" (case ignored).
bool MatchesPatterns(const std::string& file_name, const std::string& patterns);

class FileDialogSession {
 public:
  bool open = true;
  std::string title;
  std::vector<FileFilter> filters;
  int filter_index = 0;  // 0-based
  std::string default_ext;
  std::filesystem::path folder;
  std::string file_name;  // the name box; may hold a full path
  DWORD flags = 0;
  HWND owner = nullptr;
  HWND panel = nullptr;  // the child panel that hears the notifications
  OPENFILENAME* ofn = nullptr;

  // What a person does. Each tells the panel (CDN_*).
  void SelectFile(const std::string& name);
  void ChangeFolder(const std::filesystem::path& folder);
  void ChangeType(int index);
  // Checks the name like the dialog does (folder, extension, must exist,
  // overwrite prompt) and asks the panel (CDN_FILEOK); false when the
  // dialog stays open. A name without an extension takes the chosen type's
  // when that names one, else the default extension.
  bool Accept();
  void Cancel();

  bool Ended() const { return ended_; }
  bool Accepted() const { return accepted_; }
  // The full path of the name box (default extension not yet added).
  std::filesystem::path CurrentPath() const;
  std::filesystem::path ChosenPath() const { return chosen_; }
  LRESULT Notify(UINT code);
  void Start();  // CDN_INITDONE

 private:
  bool ended_ = false;
  bool accepted_ = false;
  std::filesystem::path chosen_;
  std::string notified_path_;
};

class FileDialogDriver {
 public:
  virtual ~FileDialogDriver() = default;
  virtual FileDialogSession& Session() = 0;
  virtual void SelectFile(const std::string& name) = 0;
  virtual void ChangeFolder(const std::filesystem::path& folder) = 0;
  virtual void ChangeType(int index) = 0;
  virtual bool Accept() = 0;
  virtual void Cancel() = 0;
  // What the dialog shows.
  virtual std::string ShownFileName() = 0;
  virtual std::filesystem::path ShownFolder() = 0;
  virtual int ShownType() = 0;
  virtual std::vector<std::string> ShownTypes() = 0;
  // The controls of the child panel.
  virtual DialogDriver& Panel() = 0;
};

// Runs a session through the current backend: the panel hears CDN_INITDONE
// first; answers whether a file was accepted.
bool RunFileDialog(FileDialogSession& session);
std::optional<std::string> BrowseForFolder(const FolderRequest& request);

}  // namespace platform
