#pragma once
// The array copy dialog (172): real copies of the selection in a grid of
// rows and columns, the selection being the cell at the start corner. Odd
// and even gaps may differ, every second row or column may be staggered
// and mirrored. While it is open each change rebuilds a preview of plain
// drawing entities (not recorded); OK makes the copies in one undo step
// "array" and tags the cells with the array id, row and column. Auto fill
// asks for the sheet and lets the pitch compaction choose the grid.
// Modeless, made once by command 32808 and reloaded on every use.
#include <cstdint>

#include "geomkit/lists/rect.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/values/transform.h"
#include "pathprep/arrays/array_cells.h"
#include "pathprep/arrays/array_pitch.h"
#include "platform/dialogs/dialog.h"
#include "widgets/keys/numeric_filter.h"

class CQuelmarkDoc;
class Dw_Drawable;
class Dw_Object;
class Dw_Operation;

class CArrayCopyDlg : public CDialog {
 public:
  static constexpr UINT IDD = 172;
  CArrayCopyDlg(CQuelmarkDoc& document, Dw_Operation& operation);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Takes the selection as the template (says 32925 and cancels when there
  // is none) and shows the preview.
  void LoadSettings();
  void Preview();
  void OnOK() override;
  void OnCancel() override;
  void OnAutoFill();
  void OnStepPlus();
  void OnStepMinus();

  // The copy of one template entity for cell (j, i), in the drawing by the
  // kernel's add rule; null when the entity cannot be copied.
  Dw_Object* CopyCell(Dw_Drawable* source, int j, int i);
  // The grid as the controls hold it now.
  ArrayGaps Gaps() const;
  ArrayFlips Flips() const;

  int selectedField = 0;  // 0 second column gap ... 5 first row gap
  double sheetWidth = 0.0;
  double sheetHeight = 0.0;
  int columns = 1;
  double secondColGap = 0.0;
  int rows = 1;
  double secondRowGap = 0.0;
  double colStagger = 0.0;
  double rowStagger = 0.0;
  double moveStep = 1.0;
  double firstColGap = 0.0;
  double firstRowGap = 0.0;
  int startCorner = 0;
  Gk_Rect templateRect;
  Gk_Rect templateAllRect;
  Gk_Void_List previewCopies;
  Gk_Void_List templateList;
  std::uint8_t templateMoved = 0;
  Gk_Tran templateUndoMove;
  double minGap = 0.0;
  ArrayPitchCompactor compactor;

 private:
  bool AnyCountEditEmpty() const;
  void ShowMembers();
  void DeletePreview();
  // The selection becomes the template list again.
  void SelectTemplate();
  void ShowCornerRadios();
  void Step(double sign);
  void OnCorner(int corner);
  // Edits whose text ends in "." or "-" wait for the next digit.
  void OnGapEdited(int edit);
  void MoveTemplate(Gk_Tran const& t);
  double* SelectedValue();
  void InvalidateView();

  CQuelmarkDoc& document_;
  Dw_Operation& operation_;
  bool showing_ = false;
  // Only digits, one point and a leading minus reach the number edits.
  NumericKeyFilter numeric_;
};
