#include "shell/report/save_question_dialog.h"

#include "platform/resources/resources.h"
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
  SetDlgItemText(kQuestion, FormatText(GetLangString(kQuestionText), {m_name}));
  return TRUE;
}

INT_PTR AskToSaveChanges(const std::string& name, CWnd* parent) {
  CSaveQuestionDlg question(parent);
  question.m_name = name;
  return question.DoModal();
}
