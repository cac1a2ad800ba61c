#pragma once
// The program's owner-drawn report grid: fixed-height rows whose cells carry
// a background and a text colour as small colour codes (codes from 6 up are
// the 46 layer colours), dotted grid lines, one focus column whose cell keeps
// its own colours in a highlighted row (a layer's colour stays visible when
// its row is selected), an optional check box in the last column, and column
// widths given in percent of the grid's width. The owner binds it to a
// report list view with LVS_OWNERDRAWFIXED of its template.
#include <set>
#include <string>
#include <vector>

#include "platform/dialogs/controls.h"
#include "platform/window/owner_draw.h"

// Colour codes: 0 window, 1 window text, 2 highlight background, 3 highlight
// text, 4 highlight background without focus, 5 grid lines, 6..51 layer
// colours 0..45 (top byte cleared). Other codes answer black.
COLORREF GridColorFromCode(int code);

// Attached to each row as its item value; the grid owns and frees it.
class CGridRowData {
 public:
  explicit CGridRowData(int cells);
  virtual ~CGridRowData() = default;

  DWORD_PTR m_callerData = 0;    // the row's item value before the record came
  std::vector<int> m_backCodes;  // per cell, initially 0
  std::vector<int> m_textCodes;  // per cell, initially 1
  int m_cellCount = 0;
  // The row's check box. Kept with the row, so that any number of rows
  // have one and a deleted row takes its state along.
  int m_check = 0;
};

class CGridListCtrl : public CListCtrl {
 public:
  explicit CGridListCtrl(int columns);
  // Frees the row records, also when the list outlives this object.
  ~CGridListCtrl() override;

  // 0 on success; 1 an array missing, 2 title count differs from the column
  // count, 3 percentage count differs from the title count, 4 no columns or
  // percentages not summing to exactly 100. Nothing changes on a refusal.
  int SetColumns(const std::vector<std::string>* titles, const std::vector<BYTE>* percents);
  // The width `column` needs to show its title and every cell text whole;
  // 0 for a column without text or past the last.
  int TextWidth(int column) const;
  // Widens `column` to its text width; a column wide enough already keeps
  // its width. The width it has after.
  int FitColumnToTexts(int column);
  // The new row's index (row clamped to the row count, -1 appends); -1 when
  // the text count differs from the column count.
  int InsertRow(const std::vector<std::string>& texts, int row = -1);
  // 0 past the end.
  int DeleteRow(int row);
  int DeleteAllRows();
  CGridRowData* GetRowData(int row) const;
  // 1 on success; 0 for a row without a record or a cell past its cells.
  int SetCellColor(int code, int row, int cell);
  // The previous state; rows without a record do nothing (0).
  int SetRowCheck(int row, int state);
  int GetRowCheck(int row) const;
  // A click reported by the list (NM_CLICK): true when it hit a row's check
  // box and toggled it.
  bool HitCheckBox(const NMITEMACTIVATE* click);
  bool SetRowHeight(int height);
  bool SetFocusColumn(int column);
  void SetFocusRectStyle(int style);
  void SetCheckColumn(bool on) { m_bCheckColumn = on ? 1 : 0; }
  void SetCellBorders(bool on) { m_bCellBorders = on ? 1 : 0; }
  void SetGridLines(bool on) { m_bGridLines = on ? 1 : 0; }
  // The owner says the columns exist, so SetColumns updates them.
  void MarkSetUp() { m_bSetUp = 1; }
  bool IsSetUp() const { return m_bSetUp != 0; }
  bool ColumnsSet() const { return m_bColumnsSet != 0; }
  const RECT& CheckBoxRect() const { return m_rcCheckBox; }
  // Outer bounds, or 1 pixel smaller on every side (inner).
  bool GetRowRect(int row, RECT* rect, bool outer = true) const;
  bool GetCellRect(int row, int column, RECT* rect, bool outer = true) const;
  void InvalidateRow(int row, BOOL erase = TRUE);
  void RedrawFocusAndSelection();

  // The row painting, called with each row's WM_DRAWITEM.
  virtual void DrawItem(LPDRAWITEMSTRUCT item);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT item);

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 private:
  enum class Paint { kNormal, kFocused, kHighlighted, kWithoutFocus };
  Paint ChoosePaint(UINT action, int row) const;
  // The highlighted parts of a row whose bounds are `row`.
  std::vector<RECT> HighlightParts(const RECT& row, const std::vector<RECT>& cells) const;
  std::vector<RECT> CellRects(const RECT& row) const;
  void PaintCells(HDC dc, Paint paint, const CGridRowData& data, const RECT& row, int index);
  void DrawCheckBox(HDC dc, const CGridRowData& data, const RECT& row);
  void DrawGridLines();
  void OnFocusChange(UINT message, WPARAM wparam, LPARAM lparam);

  // In this order, as the owners know them.
  int m_nColumns;
  int m_bGridLines = 1;
  int m_bCellBorders = 0;
  int m_nFocusRectStyle = 0;
  int m_bColumnsSet = 0;
  int m_nFocusColumn = -1;
  RECT m_rcCheckBox{0, 0, 0, 0};
  int m_nRowHeight = 0;
  BYTE m_bCheckColumn = 0;
  int m_bSetUp = 0;
  // The records this grid attached: an item value that is not one of them
  // is never taken for a record.
  std::set<const CGridRowData*> owned_;
  void ReleaseRecord(int row);
};
