#pragma once
// What the installer's and the uninstaller's wizards share: pages that carry
// their own buttons (the sheet's own button row is taken away), message boxes
// under the sheet's caption, an exit code for the program, and progress bars
// driven by control id.
#include <string>

#include "platform/dialogs/property_sheet.h"

namespace setup {

class WizardSheet : public CPropertySheet {
 public:
  explicit WizardSheet(std::string caption) : CPropertySheet(std::move(caption)) {}
  // Ends the wizard; the program then ends with `code`.
  void EndWithExitCode(int code);
  int ExitCode() const { return exit_code_; }
  void ShowMessage(const std::string& text) const;

 protected:
  // Takes the sheet's own buttons away and the room they took.
  void RemoveOwnButtons();

 private:
  int exit_code_ = 0;
};

// The progress bar `id` of a page.
class PageProgress {
 public:
  PageProgress(const CWnd* page, int id) : page_(page), id_(id) {}
  void SetRange(int range, int step) const;
  void Step() const;
  void SetPosition(int position) const;

 private:
  const CWnd* page_;
  int id_;
};

}  // namespace setup
