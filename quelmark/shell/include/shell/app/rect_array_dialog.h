#pragma once
// The rectangular array dialog (dialog 257): a rectangle's width and height
// and the rows, columns and spacings of its array. OK checks the values and
// closes; the document then replaces the drawing with the array.
#include "platform/dialogs/dialog.h"

class CRectArrayDlg : public CDialog {
 public:
  static constexpr UINT IDD = 257;
  // More rectangles than this would only stall the program.
  static constexpr long kMostRectangles = 100000;
  explicit CRectArrayDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  double m_width = 0.0;      // edit 1488
  double m_height = 0.0;     // edit 1489
  int m_rows = 0;            // edit 1490
  int m_cols = 0;            // edit 1491
  double m_colSpacing = 0.0;  // edit 1493, between the columns' facing edges
  double m_rowSpacing = 0.0;  // edit 1492, between the rows' facing edges

 private:
  // The language text that refuses the values; 0 when they make an array.
  int Refusal() const;
};

namespace platform {
class ActionRegistry;
}
class CAppState;
class CQuelmarkDoc;

// The document's editing commands on the frame: cut, copy, paste, start
// marks, groups, the template-group switch, the count unit and the
// rectangular array, with their update handlers.
void MapDocumentEditCommands(platform::ActionRegistry& actions, CQuelmarkDoc& document,
                             CAppState& state);
