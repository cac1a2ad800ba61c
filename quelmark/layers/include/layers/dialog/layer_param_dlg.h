#pragma once
// The layer parameter dialog (template 163): the used layers on the left,
// on the right the fields of the shown layer in the layout of its work mode
// (cut, dot, engraving, cut after engraving, or a bitmap layer). Apply
// checks the fields against the machine's limits, stores them into the
// layer's record, regroups the layer's entities when its mode changed, tells
// the layer list pane and writes the layer's two settings sections.
#include <string>

#include "layers/grid/grid_list_ctrl.h"
#include "layers/param/layer_param_rules.h"
#include "platform/dialogs/dialog.h"
#include "widgets/keys/numeric_filter.h"

class CAppState;
class CFileModule;
class CQuelmarkView;

class CLayerParamDlg : public CDialog {
 public:
  static constexpr UINT IDD = 163;
  static constexpr int kGrid = 1199;
  static constexpr int kSwatch = 1078;
  static constexpr int kWorkMode = 1082;
  static constexpr int kScanMode = 1129;
  static constexpr int kScanDir = 1141;
  static constexpr int kScanDirLabel = 1128;
  static constexpr int kPause = 1200;
  static constexpr int kSamePower = 1449;
  static constexpr int kOption = 1582;
  static constexpr int kOptionLabel = 1127;
  static constexpr int kScanSettings = 196;
  static constexpr int kAdvanced = 1602;
  static constexpr int kExit = 1228;

  // The layouts a record can be shown in; kNone for a vector record whose
  // mode is none of the four.
  enum class Layout { kNone, kCut, kDot, kEngrave, kEngraveOutline, kBitmap };

  // `pane` gets WM_USER+1 after each Apply; `row` is the used-layer entry
  // shown first.
  CLayerParamDlg(CAppState& state, HWND pane, int row);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  void OnGridClick();
  void OnWorkModeChanged();
  void OnScanModeChanged();
  void OnFieldChanged();
  void OnSamePower();
  void OnScanSettings();
  void OnAdvanced();
  // Checks, stores, regroups, refreshes and writes; true when applied.
  bool OnApply();

  int CurrentRow() const { return m_row; }
  Layout ShownLayout() const { return m_layout; }
  int ShownMode() const { return m_shownMode; }
  bool Modified() const { return m_modified; }
  // The colour the swatch shows: the current layer's.
  COLORREF SwatchColour() const;

  CGridListCtrl m_grid;
  LayerParamValues m_values;
  int m_pause = 0;
  int m_option = 0;
  int m_same = 1;

 private:
  CFileModule* Module() const;
  CQuelmarkView* View() const;
  bool IsBitmapRow() const;
  // The record the current row shows (vector or bitmap table); null when
  // the row is out of the table.
  LayerInfo* Record() const;
  int LayerIndex() const;

  void SetUpGrid();
  void FillLists();
  void HideModeControls();
  // Shows the current row: work-mode list, pause box and layout.
  void ShowRow();
  void LoadLayout(Layout layout);
  void ApplyLayoutTexts(Layout layout);
  void CopyRecordToMembers(Layout layout, const LayerInfo& r);
  void ApplySamePower(Layout layout, bool copy_into_record);
  static const char* SamePowerKey(Layout layout);
  static LayerParamLayout RuleLayout(Layout layout);
  // Pushes the members into the controls without counting it as an edit.
  void MembersToControls();
  bool Refuse(const LayerParamRefusal& refusal);
  void StoreWorkMode(Layout checks);
  Layout ChosenLayout() const;
  void MakeSwatch();
  void PaintSwatch(HWND window);

  CAppState& state_;
  HWND pane_;
  int m_row;
  Layout m_layout = Layout::kNone;
  int m_shownMode = 0;
  int m_chosenMode = 0;
  bool m_modified = false;
  bool loading_ = false;
  HWND swatch_ = nullptr;
  NumericKeyFilter keys_;
};
