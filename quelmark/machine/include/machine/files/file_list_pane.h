#pragma once
// The jobs stored in the controller, as icons with their names (pane 223,
// the machine panel's file page): make one the default job, delete some or
// all of them, read and edit a job's information.
#include <memory>
#include <string>

#include "platform/controls/image_list.h"
#include "platform/dialogs/controls.h"
#include "platform/dialogs/dialog.h"

class CAppState;
class CMainFrame;
class StoredJobsWatch;

class CFileListPane : public CDialog {
 public:
  static constexpr UINT IDD = 223;
  static constexpr UINT kMenu = 226;
  static constexpr int kList = 1069;
  static constexpr UINT kSetDefault = 32868;
  static constexpr UINT kDelete = 32869;
  static constexpr UINT kDeleteAll = 32870;
  static constexpr UINT kFileInfo = 32871;

  explicit CFileListPane(CAppState& state);
  ~CFileListPane() override;
  // Makes the pane as a child of `parent` (the machine panel).
  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  // The stored names again from the controller; false without a connection
  // or when the controller refused. The default job carries the selection
  // mark (it is not selected).
  bool Refresh();
  // The same after the program changed the stored jobs (a download, a
  // delete): the rows chosen stay chosen while their jobs are still stored,
  // and the mark stays on its job; a chosen job that went leaves nothing
  // chosen behind, not the row that now stands in its place.
  bool RefreshKeepingChoice();
  void OnSetDefaultDblClk();
  void OnRightClick(POINT screen);
  void OnSetDefault();
  void OnDelete();
  void OnFormat();
  void OnFileInfo();
  // WM_USER+4: the rows go until the next refresh.
  void OnLanguage();

  CListCtrl m_list;

  // The pauses of the delete road (ms); tests shorten them.
  int m_rowPauseMs = 200;
  int m_retryPauseMs = 200;
  int m_pollPauseMs = 1000;
  int m_deleteWaitMs = 15001;
  int m_formatWaitMs = 30001;
  int m_idlePauseMs = 1000;
  int m_formatIdlePauseMs = 2000;
  // A controller still deleting (36) is asked again at most this often.
  int m_deleteRetries = 150;

 private:
  bool Connected() const;
  bool RefuseWhileBusy();
  // The row's name as the controller keeps it (up to 8 characters).
  std::string RowName(int row) const;
  void WaitForIdle(int limit_ms, int idle_pause_ms);

  CAppState& state_;
  HIMAGELIST images_ = nullptr;
  // A job downloaded while the page is on screen shows at once.
  std::unique_ptr<StoredJobsWatch> watch_;
};

// The pane inside the main frame's machine panel, the panel's file page: the
// panel makes its window when the page is first needed, shows it and
// refreshes it. Null when the frame has no panel.
std::unique_ptr<CFileListPane> InstallFileListPane(CMainFrame& frame, CAppState& state);

// The texts of the pane's messages.
namespace file_pane_text {
inline constexpr int kChooseFileToDelete = 33423;
inline constexpr int kBusy = 33424;
inline constexpr int kChooseFile = 33425;
inline constexpr int kDeleteAllQuestion = 33150;
}  // namespace file_pane_text
