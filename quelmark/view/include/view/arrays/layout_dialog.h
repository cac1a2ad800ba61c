#pragma once
// The layout dialog (204) of two-head smart mode: the selection becomes the
// template and the drawing is filled with rows × columns tagged copies of
// it (template index, row, column in user-data slots 6, 7, 8), placed from
// a corner of the work table. Every change rebuilds the grid in one undo
// step "Nest" and writes the file module's array layout, which the
// two-head job reads. Cancel brings the drawing back as it was at load;
// clearing the template takes the grid away. Modeless, made once by
// command 32856 and reloaded on every use.
#include <cstdint>
#include <vector>

#include "cnc/base/array_layout.h"
#include "geomkit/lists/void_list.h"
#include "pathprep/arrays/array_cells.h"
#include "pathprep/arrays/array_pitch.h"
#include "platform/dialogs/dialog.h"
#include "widgets/keys/numeric_filter.h"

class CQuelmarkDoc;
class Dw_Drawable;
class Dw_Operation;

class CLayoutDlg : public CDialog {
 public:
  static constexpr UINT IDD = 204;
  CLayoutDlg(CQuelmarkDoc& document, Dw_Operation& operation);
  ~CLayoutDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Keeps the drawing and the selection as they are now and builds the
  // grid from the selection.
  void InitTemplate();
  void BuildGrid();
  void OnAutoFill();
  void OnApply();
  void OnRestore();
  void OnClearTemplate();
  void OnStepPlus();
  void OnStepMinus();
  // Enter keeps the dialog open; Esc only hides it, the grid stays.
  void OnOK() override {}

  ArrayGaps Gaps() const;
  ArrayFlips Flips() const;

  int savedGridRows = -1;
  int savedGridColumns = -1;
  Gk_Void_List drawingBackup;  // owned clones of the drawing at load, pictures aside
  Gk_Void_List templateList;   // owned clones of the selection, never in the drawing
  double sheetWidth = 0.0;
  double sheetHeight = 0.0;
  int columns = 1;
  int rows = 1;
  double rowSpacing = 0.0;
  double colSpacing = 0.0;
  int startCorner = kStartBottomRight;
  double rowStagger = 0.0;
  double colStagger = 0.0;
  double moveStep = 1.0;
  double evenColSpacing = 0.0;
  double evenRowSpacing = 0.0;
  int rowFlipH = 0;
  int rowFlipV = 0;
  int colFlipH = 0;
  int colFlipV = 0;
  ArrayLayout savedGrid;
  std::vector<Dw_Drawable*> savedCell;
  int selectedField = 0;  // 0 rowSpacing, 1 evenRowSpacing, 2 colSpacing, 3 evenColSpacing,
                          // 4 rowStagger, 5 colStagger
  std::uint8_t linkRowSpacing = 0;
  std::uint8_t linkColSpacing = 0;
  double minGap = 2.0;
  ArrayPitchCompactor compactor;

 private:
  bool AnyGridEditEmpty() const;
  void ShowMembers();
  void ShowCornerRadios();
  void FreeList(Gk_Void_List& list);
  // Takes every grid entity (or, with `all`, every entity but pictures)
  // out of the drawing inside the running undo step.
  void DeleteDrawingEntities(bool all);
  // The backup goes back into the drawing, recorded in the running step;
  // cleared entities lose their grid tags.
  void ReAddBackup(bool clearTags);
  void OnCountEdited(int edit);
  void OnSpacingEdited(int edit, int linkedEdit, std::uint8_t const& link);
  void OnGapEdited(int edit);
  void OnLink(std::uint8_t& link, int evenEdit, double const& from, double& to);
  void Step(double sign);
  void FinishRestore();
  void InvalidateView();

  CQuelmarkDoc& document_;
  Dw_Operation& operation_;
  bool showing_ = false;
  NumericKeyFilter numeric_;
};
