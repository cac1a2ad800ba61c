#pragma once
// The question before a modified drawing is closed: Save, Don't Save or
// Cancel, in the user's language, beside the question mark.
#include <string>

#include "platform/dialogs/dialog.h"

class CSaveQuestionDlg : public CDialog {
 public:
  static constexpr UINT IDD = 34910;
  static constexpr int kQuestion = 34913;
  static constexpr int kSign = 20;
  // The question's text: "%1" stands for the drawing's name.
  static constexpr int kQuestionText = 34911;

  explicit CSaveQuestionDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

  std::string m_name;  // the drawing's name; set by the caller
};

// Asks about the drawing `name`: IDYES to save it, IDNO to let it go
// unsaved, IDCANCEL (also the close box) to keep it.
INT_PTR AskToSaveChanges(const std::string& name, CWnd* parent = nullptr);
