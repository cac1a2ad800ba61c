/*
 * CFileDialog drives a file dialog session through an OPENFILENAME. The constructor fills that
 * structure and turns a bar-separated filter into NUL pairs. DoModal builds a session from it,
 * creates a hidden frame with the template panel inside it, and runs the session. While running,
 * the getters read the live session and the session's notifications reach the virtual handlers
 * through OnNotify; afterwards the getters read only the saved path.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/dialogs/common_dialogs.h"

// The name buffer holds MAX_PATH * 4 characters, and OFN_EXPLORER is always added to the caller's
// flags.
CFileDialog::CFileDialog(BOOL open, const char* default_ext, const char* file_name, DWORD flags,
                         const char* filter, CWnd* parent)
    : CDialog(0u, parent), m_bOpenFileDialog(open) {
  file_buffer_.assign(MAX_PATH * 4, '\0');
  m_ofn.lStructSize = sizeof(OPENFILENAME);
  m_ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
  m_ofn.Flags = flags | OFN_EXPLORER;
  m_ofn.lpstrFile = file_buffer_.data();
  m_ofn.nMaxFile = static_cast<DWORD>(file_buffer_.size());
  m_ofn.nFilterIndex = 1;
  if (file_name)
    file_buffer_.replace(0, std::min(file_buffer_.size() - 1, std::strlen(file_name)), file_name);
  if (default_ext) {
    default_ext_ = default_ext;
    m_ofn.lpstrDefExt = default_ext_.c_str();
  }
  // Turns "Text|*.txt|All|*.*||" into NUL-separated pairs plus a final NUL; filter_nul_ and
  // default_ext_ are members, so the pointers stored in m_ofn live as long as the object.
  if (filter) {
    for (const platform::FileFilter& f : platform::ParseBarFilter(filter)) {
      filter_nul_ += f.description;
      filter_nul_ += '\0';
      filter_nul_ += f.patterns;
      filter_nul_ += '\0';
    }
    filter_nul_ += '\0';
    m_ofn.lpstrFilter = filter_nul_.c_str();
  }
}

CFileDialog::~CFileDialog() = default;

BOOL CFileDialog::OnInitDialog() {
  return CDialog::OnInitDialog();
}

INT_PTR CFileDialog::DoModal() {
  // A dialog whose window already exists is refused with -1.
  if (m_hWnd != nullptr) return -1;
  platform::FileDialogSession session;
  session.open = m_bOpenFileDialog != FALSE;
  // Without a title of its own the backend names it, in the language of its
  // own texts.
  session.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "";
  session.filters = platform::ParseNulFilter(m_ofn.lpstrFilter);
  // Converts the 1-based index to 0-based; 0 is taken as the first type.
  session.filter_index = m_ofn.nFilterIndex > 0 ? static_cast<int>(m_ofn.nFilterIndex) - 1 : 0;
  session.default_ext = m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : "";
  std::error_code ec;
  // If the current directory cannot be read, ec takes the error and the folder is left empty.
  session.folder = m_ofn.lpstrInitialDir ? std::filesystem::path(m_ofn.lpstrInitialDir)
                                         : std::filesystem::current_path(ec);
  if (m_ofn.lpstrFile && m_ofn.lpstrFile[0]) session.SelectFile(m_ofn.lpstrFile);
  session.flags = m_ofn.Flags;
  session.owner = m_ofn.hwndOwner;
  session.ofn = &m_ofn;

  // The dialog's frame (a hidden top-level window) and the panel inside it.
  HWND frame =
      CreateWindowEx(0, WC_DIALOG, session.title.c_str(), WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0,
                     0, 0, m_ofn.hwndOwner, nullptr, nullptr, nullptr);
  platform::DialogTemplate panel;
  if (const platform::DialogTemplate* t = (m_ofn.Flags & OFN_ENABLETEMPLATE)
                                              ? platform::FindDialogTemplate(m_ofn.nTemplateId)
                                              : nullptr)
    panel = *t;
  // Whatever the template, the panel becomes a visible child control at 0,0 inside the frame;
  // without OFN_ENABLETEMPLATE it starts from a default-constructed template.
  panel.style = (panel.style & ~(WS_POPUP | WS_CAPTION)) | WS_CHILD | WS_VISIBLE | DS_CONTROL;
  panel.x = panel.y = 0;
  // Set before creation so that handlers run while the panel is created read the live session
  // through the getters.
  session_ = &session;
  if (!CreateFromTemplate(panel, frame, false)) {
    session_ = nullptr;
    ::DestroyWindow(frame);
    return -1;
  }
  session.panel = m_hWnd;
  const bool accepted = platform::RunFileDialog(session);
  // session is a local, so the accepted path is copied out before session_ is cleared.
  chosen_ = accepted ? session.ChosenPath().string() : std::string();
  session_ = nullptr;
  ::DestroyWindow(frame);  // and the panel with it
  return accepted ? IDOK : IDCANCEL;
}

std::string CFileDialog::GetPathName() const {
  if (session_ != nullptr) return session_->CurrentPath().string();
  return chosen_;
}

std::string CFileDialog::GetFileName() const {
  return std::filesystem::path(GetPathName()).filename().string();
}

std::string CFileDialog::GetFileExt() const {
  const std::string ext = std::filesystem::path(GetPathName()).extension().string();
  // Drops the dot: "plan.dxf" gives "dxf", and a name without an extension gives "".
  return ext.empty() ? ext : ext.substr(1);
}

std::string CFileDialog::GetFileTitle() const {
  return std::filesystem::path(GetPathName()).stem().string();
}

std::string CFileDialog::GetFolderPath() const {
  if (session_ != nullptr) return session_->folder.string();
  return std::filesystem::path(chosen_).parent_path().string();
}

// CDN_FILEOK reports a false OnFileNameOK as 1 in result, which Accept takes as a veto.
BOOL CFileDialog::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lparam);
  if (header == nullptr) return FALSE;
  switch (header->code) {
    case CDN_INITDONE:
      OnInitDone();
      return TRUE;
    case CDN_SELCHANGE:
      OnFileNameChange();
      return TRUE;
    case CDN_FOLDERCHANGE:
      OnFolderChange();
      return TRUE;
    case CDN_TYPECHANGE:
      OnTypeChange();
      return TRUE;
    case CDN_FILEOK:
      *result = OnFileNameOK() ? 1 : 0;
      return TRUE;
    default:
      return CDialog::OnNotify(wparam, lparam, result);
  }
}
