/*
 * A machine-panel page that lists the job files stored on the connected controller. Its commands
 * set the default file, delete the chosen files, delete everything, and edit a file's stored info.
 * Refresh always empties the list, then fills it from GetFileNameList and marks the controller's
 * default; RefreshKeepingChoice wraps it and restores the user's choice by name. The page's
 * on_shown hook and a StoredJobsWatch callback trigger refreshes. Delete and delete-all wait for
 * the controller to go idle before refreshing.
 */
#include "machine/files/file_list_pane.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "machine/files/controller_files.h"
#include "machine/files/file_info_dialog.h"
#include "machine/link/controller_idle.h"
#include "machine/link/stored_jobs_watch.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/message_box.h"
#include "platform/menus/menu.h"
#include "platform/resources/resources.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/report/controller_result.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr int kPaneIcon = 250;
constexpr int kPaneIconSize = 28;
constexpr std::size_t kPaneNameCharacters = 8;
constexpr long kStillDeleting = 36;

void PauseMs(int ms) {
  if (ms > 0) controller_wait::Pause(ms);
}

}  // namespace

CFileListPane::CFileListPane(CAppState& state) : state_(state) {
  // Double-click sets the default from the selection mark, not from the first selected row.
  MapNotify(kList, NM_DBLCLK, [this](NMHDR*, LRESULT* r) {
    OnSetDefaultDblClk();
    *r = 0;
  });
  MapNotify(kList, NM_RCLICK, [this](NMHDR* h, LRESULT* r) {
    // The click point arrives in list client coordinates, but the menu needs screen coordinates.
    POINT at = reinterpret_cast<NMITEMACTIVATE*>(h)->ptAction;
    ::ClientToScreen(m_list.m_hWnd, &at);
    OnRightClick(at);
    *r = 0;
  });
  MapCommand(kSetDefault, [this] { OnSetDefault(); });
  MapCommand(kDelete, [this] { OnDelete(); });
  MapCommand(kDeleteAll, [this] { OnFormat(); });
  MapCommand(kFileInfo, [this] { OnFileInfo(); });
  // A language change empties the list, which is filled again on the next refresh.
  MapMessage(WM_USER + 4, [this](WPARAM, LPARAM) -> LRESULT {
    OnLanguage();
    return 0;
  });
  // A hidden page asks the controller when it next comes up; the rows of a
  // controller no longer connected go at once, whether it shows or not.
  watch_ = std::make_unique<StoredJobsWatch>([this](StoredJobsChange change) {
    // Ignored until the pane's window exists. When the page is visible, another controller's list
    // replaces the rows outright, while the same controller's list keeps the user's choice.
    if (m_hWnd == nullptr) return;
    const bool other = change == StoredJobsChange::kOtherController;
    if (!IsWindowVisible()) {
      if (other) m_list.DeleteAllItems();
    } else if (other) {
      Refresh();
    } else {
      RefreshKeepingChoice();
    }
  });
}

CFileListPane::~CFileListPane() {
  if (images_ != nullptr) ImageList_Destroy(images_);
}

BOOL CFileListPane::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

BOOL CFileListPane::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(kList, this);
  // Holds one icon at index 0, which every inserted row uses.
  images_ = ImageList_Create(kPaneIconSize, kPaneIconSize, ILC_COLOR32, 1, 1);
  if (HICON icon = LoadIcon(nullptr, kPaneIcon)) ImageList_AddIcon(images_, icon);
  m_list.SetImageList(images_, LVSIL_NORMAL);
  return TRUE;
}

bool CFileListPane::Connected() const {
  // A missing motion link counts as not connected, even when the view's flag is set.
  return g_pActiveView != nullptr && g_pActiveView->m_bConnected && state_.m_pMotion != nullptr;
}

bool CFileListPane::Refresh() {
  // Cleared first, so any failure below leaves the list empty.
  m_list.DeleteAllItems();
  if (!Connected() || !UpdateData(TRUE)) return false;
  std::vector<unsigned char> buffer(kControllerNameCapacity * kControllerNameBytes, 0);
  auto* names = reinterpret_cast<unsigned char(*)[16]>(buffer.data());
  long count = 0;
  long default_index = -1;
  const long result = ReportControllerResult(
      state_,
      state_.m_pMotion->GetFileNameList(names, kControllerNameCapacity, count, default_index));
  if (result != 0) return false;
  const std::vector<std::string> shown = ControllerFileNames(names, count, kControllerNameCapacity);
  for (std::size_t i = 0; i < shown.size(); ++i)
    m_list.InsertItem(static_cast<int>(i), shown[i], 0);
  // The controller's default index becomes the mark; -1 leaves no mark.
  m_list.SetSelectionMark(static_cast<int>(default_index));
  return true;
}

bool CFileListPane::RefreshKeepingChoice() {
  // The choice is saved by name because rows can move or vanish once the controller's list is read
  // again.
  std::vector<std::string> chosen;
  for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
       row = m_list.GetNextItem(row, LVNI_SELECTED))
    chosen.push_back(m_list.GetItemText(row, 0));
  const int mark = m_list.GetSelectionMark();
  const std::string marked = mark >= 0 ? m_list.GetItemText(mark, 0) : std::string();
  if (!Refresh()) return false;
  // The default mark set by Refresh is cleared, so only the old mark is restored. With duplicate
  // names, every copy is selected and the mark lands on the last one.
  m_list.SetSelectionMark(-1);
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    const std::string name = m_list.GetItemText(row, 0);
    if (std::find(chosen.begin(), chosen.end(), name) != chosen.end())
      m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    if (mark >= 0 && name == marked) m_list.SetSelectionMark(row);
  }
  return true;
}

std::string CFileListPane::RowName(int row) const {
  // Every name sent to the controller is cut to 8 characters here.
  return ControllerFileName(m_list.GetItemText(row, 0), kPaneNameCharacters);
}

void CFileListPane::OnSetDefaultDblClk() {
  const int mark = m_list.GetSelectionMark();
  if (mark < 0) {
    MessageBox(m_hWnd, GetLangString(file_pane_text::kChooseFile), "", MB_OK);
    return;
  }
  if (state_.m_pMotion == nullptr) return;
  ReportControllerResult(state_, state_.m_pMotion->SetDefaultFile(RowName(mark)));
}

void CFileListPane::OnRightClick(POINT screen) {
  HMENU menu = LoadMenu(nullptr, static_cast<int>(kMenu));
  if (menu == nullptr) return;
  HMENU popup = GetSubMenu(menu, 0);
  const std::pair<UINT, int> texts[] = {
      {kSetDefault, 33009}, {kDelete, 33010}, {kDeleteAll, 33011}, {kFileInfo, 33012}};
  for (const auto& [command, text] : texts)
    ModifyMenu(popup, command, MF_BYCOMMAND | MF_STRING, command, GetLangString(text));
  // With nothing chosen, only delete-all stays enabled.
  if (m_list.GetItemCount() == 0 || m_list.GetSelectedCount() == 0)
    for (UINT command : {kSetDefault, kDelete, kFileInfo})
      EnableMenuItem(popup, command, MF_BYCOMMAND | MF_GRAYED);
  // A chosen command reaches the pane as WM_COMMAND and runs the handler mapped in the
  // constructor. DestroyMenu then also frees the popup submenu.
  TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
  DestroyMenu(menu);
}

void CFileListPane::OnSetDefault() {
  // Uses the first selected row, unlike the double-click, which uses the mark.
  const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) {
    MessageBox(m_hWnd, GetLangString(file_pane_text::kChooseFile), "", MB_OK);
    return;
  }
  if (state_.m_pMotion == nullptr) return;
  // Sent even while the controller is busy: it answers for itself.
  ReportControllerResult(state_, state_.m_pMotion->SetDefaultFile(RowName(row)));
}

bool CFileListPane::RefuseWhileBusy() {
  // A true result means refuse: the data exchange failed, there is no motion link, the busy query
  // failed, or the controller is busy. False comes only when m_pMotion is set, and callers rely on
  // that.
  if (!UpdateData(TRUE) || state_.m_pMotion == nullptr) return true;
  bool busy = false;
  if (ReportControllerResult(state_, state_.m_pMotion->IsBusying(busy)) != 0) return true;
  if (!busy) return false;
  MessageBox(m_hWnd, GetLangString(file_pane_text::kBusy), "", MB_OK);
  return true;
}

void CFileListPane::WaitForIdle(int limit_ms, int idle_pause_ms) {
  // A wait that runs out ends without a word and without a refresh.
  if (!WaitForControllerIdle(*state_.m_pMotion, limit_ms, m_pollPauseMs)) return;
  PauseMs(idle_pause_ms);
  RefreshKeepingChoice();
}

void CFileListPane::OnDelete() {
  if (RefuseWhileBusy()) return;
  // The selected rows are all gathered before any delete is sent, and each is then deleted by name
  // in turn.
  std::vector<int> rows;
  for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
       row = m_list.GetNextItem(row, LVNI_SELECTED))
    rows.push_back(row);
  if (rows.empty()) {
    MessageBox(m_hWnd, GetLangString(file_pane_text::kChooseFileToDelete), "", MB_OK);
    return;
  }
  for (int row : rows) {
    const std::string name = RowName(row);
    long result = state_.m_pMotion->MyDeleteFile(name);
    if (result == kStillDeleting) {
      // The controller finishes the previous delete first; asked again a
      // bounded number of times, then the delete counts as failed.
      int tries = 0;
      // Example: with m_deleteRetries at 3, the controller is asked up to four times. A retry that
      // still fails ends the command with no idle wait and no refresh.
      while (result == kStillDeleting && tries++ < m_deleteRetries) {
        PauseMs(m_retryPauseMs);
        result = state_.m_pMotion->MyDeleteFile(name);
      }
      if (result != 0) {
        ReportControllerResult(state_, result);
        return;
      }
    } else if (result != 0) {
      ReportControllerResult(state_, result);
      break;
    }
    PauseMs(m_rowPauseMs);
  }
  WaitForIdle(m_deleteWaitMs, m_idlePauseMs);
}

void CFileListPane::OnFormat() {
  if (MessageBox(m_hWnd, GetLangString(file_pane_text::kDeleteAllQuestion), "",
                 MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return;
  if (state_.m_pMotion == nullptr) return;
  // "*.*" goes out as a single delete, with no busy check first.
  if (ReportControllerResult(state_, state_.m_pMotion->MyDeleteFile("*.*")) != 0) return;
  WaitForIdle(m_formatWaitMs, m_formatIdlePauseMs);
}

void CFileListPane::OnFileInfo() {
  if (RefuseWhileBusy()) return;
  const int mark = m_list.GetSelectionMark();
  if (mark < 0) {
    MessageBox(m_hWnd, GetLangString(file_pane_text::kChooseFile), "", MB_OK);
    return;
  }
  CFileInfoDlg dialog(state_, this);
  // The same cut name fetches the record and is later used when Apply writes it back.
  dialog.m_name = RowName(mark);
  // Without the stored record there is nothing to show or write back.
  if (ReportControllerResult(state_,
                             state_.m_pMotion->GetFileInfo(dialog.m_name, &dialog.m_record)) != 0)
    return;
  dialog.DoModal();
}

void CFileListPane::OnLanguage() {
  m_list.DeleteAllItems();
}

std::unique_ptr<CFileListPane> InstallFileListPane(CMainFrame& frame, CAppState& state) {
  CMachinePanelBase& panel = frame.m_machinePanel;
  // Without a panel window, no page is made and null is returned.
  if (panel.m_hWnd == nullptr) return nullptr;
  auto pane = std::make_unique<CFileListPane>(state);
  CFileListPane* page = pane.get();
  MachinePanelPage entry;
  entry.index = 2;
  entry.label_text = 32998;
  entry.page = page;
  // The entries hold a raw pointer, so the returned pane must outlive every call the panel can
  // make to them.
  entry.create = [page](CWnd& parent) { return page->Create(&parent) != FALSE; };
  // The controller's list is asked for each time the page comes up.
  entry.on_shown = [page] { page->Refresh(); };
  entry.on_language = [page] { page->OnLanguage(); };
  panel.AddPage(entry);
  return pane;
}
