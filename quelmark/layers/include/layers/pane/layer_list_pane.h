#pragma once
// The layer list pane (template 222): one row per used layer in job order
// with its colour, work mode, speed, power and output switch. A person
// reorders the layers, selects a layer's entities, switches a layer's
// output, and deletes the selection with the Delete key. The pane keeps no
// data of its own beyond the rows: every refresh rebuilds them from the
// document's used-layer table.
#include <vector>

#include "layers/grid/grid_list_ctrl.h"
#include "platform/dialogs/dialog.h"

class CAppState;
class CFileModule;
struct LayerInfo;

class CLayerListPane : public CDialog {
 public:
  static constexpr UINT IDD = 222;
  static constexpr UINT kMenu = 224;
  static constexpr int kGrid = 1038;
  static constexpr int kMoveUp = 198;
  static constexpr int kMoveDown = 1004;
  static constexpr int kMoveTop = 1007;
  static constexpr int kMoveBottom = 1010;
  static constexpr int kSelectLayer = 1275;

  explicit CLayerListPane(CAppState& state);
  // Makes the pane as a child of `parent` (the machine panel).
  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  // WM_USER+1: all rows again from the used-layer table.
  void Refresh();
  // WM_USER+4: column titles from the language file, then Refresh.
  void OnLanguageChanged();
  void OnMoveUp();
  void OnMoveDown();
  void OnMoveTop();
  void OnMoveBottom();
  void OnSelectLayer();
  void OnGridClick(const NMITEMACTIVATE* click);
  void OnGridRClick(const NMITEMACTIVATE* click);
  // Opens the layer parameter dialog on the selected row's layer.
  void OnGridDblClk();
  // The Delete key while the pane or its grid has the focus; true when the
  // key was taken.
  bool PreTranslateMessage(const MSG* message);

  // The used-layer entry each row shows: a layer the grid has no row for
  // (a work mode it does not know) is skipped, so rows and entries may
  // differ.
  const std::vector<int>& RowEntries() const { return m_rowEntries; }

  CGridListCtrl m_grid;

 private:
  void SetUpGrid();
  // The record of the entry a row shows; null for no such row.
  LayerInfo* RecordOfRow(int row) const;
  // Reorders the entries the rows show; `to` is the row the moved one ends
  // on. Entries without a row keep their places.
  void MoveRow(int from, int to);
  void AfterMove(int selected);
  // Selects the top-level entities of the row's layer; the count of them.
  int SelectRowLayer(int row, bool quickly);
  CFileModule* Module() const;

  CAppState& state_;
  std::vector<int> m_rowEntries;
};
