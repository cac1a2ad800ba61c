#pragma once
// The system-parameter sheet (dialog 214): a tree of four pages on the left
// (display, engraving, machine, processing), the shown page on the right,
// Apply for the shown page and OK for all of them behind the user password.
#include <array>
#include <string>

#include "platform/dialogs/controls.h"
#include "settings/pages/display_page.h"
#include "settings/pages/engrave_page.h"
#include "settings/pages/machine_page.h"
#include "settings/pages/process_page.h"

class CSysParamDlg : public CDialog {
 public:
  static constexpr UINT IDD = 214;
  explicit CSysParamDlg(CWnd* parent = nullptr);
  CSysParamDlg(CAppState& state, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  void OnApply();
  // Shows page 0..3 (anything else: the display page) and selects its item.
  void ShowPage(int index);

  CDisplayParamPage m_displayPage;
  CEngraveParamPage m_engravePage;
  CMachineParamPage m_machinePage;
  CProcessParamPage m_processPage;
  std::array<std::string, 4> m_itemTexts;
  std::string m_currentText;
  // The page shown: set before the sheet runs, read back afterwards.
  int m_currentPage = 0;
  CTreeCtrl m_tree;

 private:
  void LoadTree();
  void OnTreeSelection();
  int PageOfText(const std::string& text) const;
  // The first page whose values are refused (its message shown), or -1.
  int FirstRefusingPage();
  CWnd* Page(int index);
  void HideAll();

  CAppState& state_;
};

// Command 32816: runs the sheet on the page `remembered` names and answers
// the page that was shown when it closed.
int RunSysParamSheet(CAppState& state, int remembered, CWnd* parent = nullptr);
