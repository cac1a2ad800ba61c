#pragma once
// The question before a modified drawing is closed: Save, Don't Save or
// Cancel, in the user's language, beside the question mark. Before a
// drawing arriving from outside replaces it, the question names that
// drawing too and says what Cancel leaves unopened.
#include <string>

#include "platform/dialogs/dialog.h"

class CSaveQuestionDlg : public CDialog {
 public:
  static constexpr UINT IDD = 34910;
  static constexpr int kQuestion = 34913;
  static constexpr int kSign = 20;
  // The question's text: "%1" stands for the drawing's name.
  static constexpr int kQuestionText = 34911;
  // The same before an arriving drawing ("%2") replaces it.
  static constexpr int kArrivingQuestionText = 35623;
  // The room the longer question takes below the template's, in dialog
  // units: two lines more.
  static constexpr int kArrivingExtraHeight = 20;

  explicit CSaveQuestionDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

  std::string m_name;      // the drawing's name; set by the caller
  std::string m_arriving;  // the arriving drawing's name, or empty
};

// Asks about the drawing `name`, before the drawing `arriving` (when not
// empty) replaces it: IDYES to save it, IDNO to let it go unsaved,
// IDCANCEL (also the close box) to keep it.
INT_PTR AskToSaveChanges(const std::string& name, CWnd* parent = nullptr,
                         const std::string& arriving = {});
