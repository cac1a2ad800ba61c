// Whether the drawing was changed since it was opened or saved, the
// question before a changed drawing goes, and the drawing's name in the
// main window's caption. They live with the application because they read
// the view's undo history and reach the frame.
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "platform/dialogs/message_box.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"
#include "shell/report/save_question_dialog.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

// The language text that names a drawing never named.
constexpr const char* kUntitledKey = "Untitled";
// A drawing arriving from outside not opened because the drawing open
// was not saved ("%1" that drawing, "%2" the arriving one).
constexpr int kArrivingNotOpenedText = 35624;

}  // namespace

std::uint64_t CQuelmarkDoc::HistoryState() const {
  CViewInterface* view = state_.m_pView;
  const Dw_Undo_Redo* history = view != nullptr ? view->Operation().undo_redo() : nullptr;
  return history != nullptr ? history->history_state() : 0;
}

bool CQuelmarkDoc::LayersChangedSinceSaved() const {
  if (m_savedLayers.empty() && m_savedBmpLayers.empty()) return false;
  // An empty drawing saves no job worth asking about; its layer values live
  // on in the settings all the same.
  CViewInterface* view = state_.m_pView;
  if (view == nullptr || view->Operation().drawing()->object_list().is_empty()) return false;
  return m_fileModule.m_vLayInfo != m_savedLayers ||
         m_fileModule.m_vBmpLayInfo != m_savedBmpLayers;
}

BOOL CQuelmarkDoc::IsModified() const {
  // Undo back to the state last saved leaves nothing to save.
  return m_modified || HistoryState() != m_savedHistory || LayersChangedSinceSaved() ? TRUE
                                                                                      : FALSE;
}

void CQuelmarkDoc::SetModifiedFlag(BOOL modified) {
  m_modified = modified != FALSE;
  if (m_modified) return;
  m_savedHistory = HistoryState();
  m_savedLayers = m_fileModule.m_vLayInfo;
  m_savedBmpLayers = m_fileModule.m_vBmpLayInfo;
}

bool CQuelmarkDoc::SaveModified() {
  if (!IsModified()) return true;
  HWND owner = state_.m_pMainFrame != nullptr ? state_.m_pMainFrame->GetSafeHwnd() : nullptr;
  bool go_on = false;
  switch (AskToSaveChanges(GetTitle(), CWnd::FromHandle(owner), m_arrivingName)) {
    case IDYES:
      // A save that left part of the drawing out keeps it, and the person
      // sees why before choosing again.
      go_on = DoFileSave() && !IsModified();
      // Save was chosen so that the arriving drawing opens: that it did
      // not is said, as Cancel would have said it. One that gave way is
      // told with the drawing that took its place.
      if (!go_on && !m_arrivingName.empty() && m_arrival != Arrival::kGaveWay) {
        const std::string text =
            FormatText(GetLangString(kArrivingNotOpenedText), {GetTitle(), m_arrivingName});
        MessageBox(owner, text.c_str(), "", MB_OK | MB_ICONWARNING);
      }
      break;
    case IDNO:
      go_on = true;
      break;
    default:
      break;
  }
  if (m_arrivingName.empty()) return go_on;
  // The answer was about a drawing that is not to open any more.
  if (m_arrival == Arrival::kGaveWay) return false;
  if (!go_on) m_arrival = Arrival::kKept;
  return go_on;
}

void CQuelmarkDoc::SetTitle(const std::string& title) {
  m_title = title;
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->UpdateFrameTitle();
}

std::string CQuelmarkDoc::GetTitle() const {
  return m_title.empty() ? std::string(ReadLangText(kUntitledKey, "无标题")) : m_title;
}
