#pragma once
// The engraving parameters page (dialog 217): the gap-compensation table
// (compensation per scan speed), the small-circle speed limits (speed per
// diameter) and slope engraving in up to six power levels.
#include <vector>

#include <array>

#include "platform/dialogs/dialog.h"
#include "settings/common/shown_numbers.h"
#include "shell/state/app_state.h"
#include "widgets/editlist/edit_list_ctrl.h"
#include "widgets/keys/numeric_filter.h"

class CEngraveParamPage : public CDialog {
 public:
  static constexpr UINT IDD = 217;
  explicit CEngraveParamPage(CAppState& state);

  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // Checks the ramp length and the levels, showing the message of the first
  // bad field; stores nothing.
  bool CheckValues();
  // 0 when stored, -1 when a value was refused.
  int OnApply();

  // The page's copies of the two tables (the circle table holds diameter
  // + 0.01 as its first value).
  std::vector<NumberPair> m_gapTable;
  std::vector<NumberPair> m_circleTable;
  CEditListCtrl m_gapList;     // 1052
  CEditListCtrl m_circleList;  // 1109

  void AddRow(bool circle);
  void DeleteRow(bool circle);
  void OnAutoLevels();

 private:
  std::vector<NumberPair>& Table(bool circle) { return circle ? m_circleTable : m_gapTable; }
  CEditListCtrl& List(bool circle) { return circle ? m_circleList : m_gapList; }
  void SetHeadings();
  void Redraw(bool circle);
  void OnCellInfo(HWND list, CListCellInfo* info);
  void OnEndEdit(bool circle, NMHDR* header);
  void OnCountChange();
  void EnableLevels(int count);
  bool ReadSlope(double& ramp, std::array<double, 6>& levels);

  CAppState& state_;
  NumericKeyFilter keys_;
  settings::ShownNumbers numbers_;
  int count_ = 5;
  bool restoring_ = false;
};

// Sorts a table by its first value, keeping the order of rows whose first
// values lie within 1e-7 of each other.
void SortTable(std::vector<NumberPair>& table);
