#pragma once
// The file dialog class: an open or save dialog whose child panel (a dialog
// template, or an empty panel) is the object itself, so the panel's controls
// are this object's dialog items and its handlers get the CDN_* notifications.
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/file_dialog.h"

class CFileDialog : public CDialog {
 public:
  // `filter` in the class form: "description|patterns|...||".
  explicit CFileDialog(BOOL open, const char* default_ext = nullptr,
                       const char* file_name = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       const char* filter = nullptr, CWnd* parent = nullptr);
  ~CFileDialog() override;

  INT_PTR DoModal() override;  // IDOK or IDCANCEL

  // The chosen file once DoModal answered IDOK; while the dialog runs, the
  // current selection.
  std::string GetPathName() const;
  std::string GetFileName() const;
  std::string GetFileExt() const;
  std::string GetFileTitle() const;
  std::string GetFolderPath() const;

  OPENFILENAME m_ofn{};
  BOOL m_bOpenFileDialog;

 protected:
  virtual void OnInitDone() {}
  virtual void OnFileNameChange() {}
  virtual void OnFolderChange() {}
  virtual void OnTypeChange() {}
  // TRUE refuses the name: the dialog stays open.
  virtual BOOL OnFileNameOK() { return FALSE; }
  // Routes CDN_* to the handlers above; *result non-zero vetoes CDN_FILEOK.
  BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  BOOL OnInitDialog() override;
  platform::FileDialogSession* Session() const { return session_; }

 private:
  std::string filter_nul_;  // the filter list in the Windows form
  std::string file_buffer_;
  std::string default_ext_;
  platform::FileDialogSession* session_ = nullptr;
  std::string chosen_;
};
