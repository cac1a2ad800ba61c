/*
 * Asks whether to save changes to a named document; DoModal returns IDYES, IDNO or the Cancel
 * result. When an arriving name is given, the question uses a longer template that also names it.
 * The question text and the dialog then grow by kArrivingExtraHeight, and the controls below the
 * text move down by the same amount.
 */
#include "shell/report/save_question_dialog.h"

#include "platform/resources/resources.h"
#include "platform/window/window_tree.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"

CSaveQuestionDlg::CSaveQuestionDlg(CWnd* parent) : CDialog(IDD, parent) {
  // Save and Don't Save end the question as Cancel does, each with its own
  // answer.
  MapCommand(IDYES, [this] { EndDialog(IDYES); });
  MapCommand(IDNO, [this] { EndDialog(IDNO); });
}

BOOL CSaveQuestionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateBox(m_hWnd, static_cast<int>(IDD));
  SendDlgItemMessage(kSign, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, IDI_QUESTION)));
  // No arriving name: the short question fits the dialog as laid out.
  if (m_arriving.empty()) {
    SetDlgItemText(kQuestion, FormatText(GetLangString(kQuestionText), {m_name}));
    return TRUE;
  }
  SetDlgItemText(kQuestion, FormatText(GetLangString(kArrivingQuestionText), {m_name, m_arriving}));
  // The longer question: the text and the dialog grow, the buttons move
  // down with the dialog's foot.
  RECT extra{0, 0, 0, kArrivingExtraHeight};
  // MapDialogRect turns dialog units into pixels, so the growth follows the dialog's font.
  MapDialogRect(&extra);
  const int grow = extra.bottom;
  for (HWND control = ::GetWindow(m_hWnd, GW_CHILD); control != nullptr;
       control = ::GetWindow(control, GW_HWNDNEXT)) {
    RECT r{};
    ::GetWindowRect(control, &r);
    // MoveWindow on a child takes client coordinates, so the screen rectangle is converted first.
    ScreenToClient(&r);
    const int id = ::GetDlgCtrlID(control);
    // The sign and the question keep their place; the question grows taller and every other
    // control moves down.
    const bool below = id != kQuestion && id != kSign;
    ::MoveWindow(control, r.left, r.top + (below ? grow : 0), r.right - r.left,
                 r.bottom - r.top + (id == kQuestion ? grow : 0), TRUE);
  }
  RECT box{};
  GetWindowRect(&box);
  // The window moves up by half of what it gains, so it keeps its centre; with grow 40 it rises 20
  // and becomes 40 taller.
  MoveWindow(box.left, box.top - grow / 2, box.right - box.left, box.bottom - box.top + grow);
  return TRUE;
}

// An empty arriving name gives the short question.
INT_PTR AskToSaveChanges(const std::string& name, CWnd* parent, const std::string& arriving) {
  CSaveQuestionDlg question(parent);
  question.m_name = name;
  question.m_arriving = arriving;
  return question.DoModal();
}
