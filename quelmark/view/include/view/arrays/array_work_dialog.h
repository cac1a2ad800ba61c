#pragma once
// The array machining dialog (170): the grid in which the controller
// repeats the whole job — counts, spacings and staggers. It makes no copies:
// it moves the drawing into the chosen corner of the work table and shows
// the grid by the renderer's repeated drawing; OK stores the values in the
// program's machining array, which job preparation and the document's file
// commands use. Modeless, made once by command 32815.
#include "geomkit/lists/rect.h"
#include "platform/dialogs/dialog.h"
#include "widgets/keys/numeric_filter.h"

class CQuelmarkDoc;
class Dw_Operation;
struct ArrayValues;

class CArrayWorkDlg : public CDialog {
 public:
  static constexpr UINT IDD = 170;
  CArrayWorkDlg(CQuelmarkDoc& document, Dw_Operation& operation);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void InitValues();
  void Preview();
  void OnFillSheet();
  void OnOK() override;
  void OnCancel() override;

  double sheetWidth = 0.0;
  double sheetHeight = 0.0;
  int startCorner = 0;
  int columns = 1;
  double colSpacing = 0.0;
  double templateWidth = 0.0;
  double templateHeight = 0.0;
  int rows = 1;
  double rowSpacing = 0.0;
  double tableWidth = 0.0;
  double tableHeight = 0.0;
  double realWidth = 0.0;
  double realHeight = 0.0;
  double rowStagger = 0.0;
  double colStagger = 0.0;
  int selectedField = 0;  // 0 row spacing, 1 column spacing, 2 row stagger, 3 column stagger
  double moveStep = 1.0;
  Gk_Rect drawingRect;
  Gk_Rect drawingAllRect;
  Gk_Rect savedRect;

 private:
  bool DrawingEmpty() const;
  bool AnyEditEmpty() const;
  void ShowMembers();
  // Moves every entity by the corner table and selects it; false without
  // entities.
  bool CornerMove();
  void MoveDrawing(double dx, double dy);
  void RaiseCounts();
  void ComputeRealSize();
  // The six values into the program's array set and the renderer.
  void StoreValues(ArrayValues& to) const;
  void ShowGrid(ArrayValues const& values);
  void OnCorner(int corner);
  void OnEdited(int edit);
  void Step(double sign);

  CQuelmarkDoc& document_;
  Dw_Operation& operation_;
  bool showing_ = false;
  // Only digits, one point and a leading minus reach the number edits.
  NumericKeyFilter numeric_;
};
