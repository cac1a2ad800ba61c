#pragma once
// A report-style list whose cells the control draws itself from a cell
// descriptor its parent fills on request (message kMsgCellInfo), and whose
// cells can be edited in place. One cell of the focused row is the focus
// cell; the arrow keys move its column. Clicks, focus-column changes and
// right clicks on the header reach the parent as private messages.
#include <memory>
#include <string>

#include "platform/dialogs/controls.h"

// Messages to the parent; wParam is always the list's window.
inline constexpr UINT kMsgCellInfo = 3003;      // lParam: CListCellInfo*
inline constexpr UINT kMsgFocusColumn = 3004;   // lParam: FocusColumnChange*
inline constexpr UINT kMsgCellClick = 3005;     // lParam: CellClick*
inline constexpr UINT kMsgHeaderRClick = 3006;  // lParam: HeaderClick*
inline constexpr UINT kMsgEditFocusLost = 3007;  // lParam: 0

// "Use the default colour" and "leave the area unfilled".
inline constexpr COLORREF kDefaultColour = 0xFF000000;
inline constexpr COLORREF kNoFill = 0xFFFFFFFF;

struct FocusColumnChange {
  int oldColumn;
  int newColumn;
  BYTE allow;  // 1 unless the parent clears it
};
struct CellClick {
  int item;
  int subItem;
  BYTE onImage;
  BYTE onCheckBox;
};
struct HeaderClick {
  int column;  // -1 when no column is under the cursor
  POINT screen;
};

// The cell descriptor: reset before every request, filled by the parent.
class CListCellInfo {
 public:
  void Reset(int item, int sub_item);
  int GetItem() const { return item_; }
  int GetSubItem() const { return sub_item_; }

  std::string m_text;
  std::string m_tooltip;
  BYTE m_noHighlight = 0;
  BYTE m_editable = 0;
  BYTE m_bold = 0;
  BYTE m_italic = 0;
  UINT m_textFormat = 0x8024;
  int m_image = -1;
  HIMAGELIST m_imageList = nullptr;
  BYTE m_imageUnhighlighted = 1;
  BYTE m_imageCentred = 0;
  int m_imageSelectedStyle = 4;
  int m_checkState = 0;  // 0x400 checked
  BYTE m_hasCheckBox = 0;
  BYTE m_checkCentred = 0;
  BYTE m_checkUnhighlighted = 1;
  int m_progressMax = -1;  // > 0: the cell is a progress bar
  int m_progressValue = 0;
  COLORREF m_progressColour = kDefaultColour;
  COLORREF m_progressTextColour = kDefaultColour;
  int m_progressEdge = 10;  // sunken edge; 0 none
  COLORREF m_textColour = kDefaultColour;
  COLORREF m_background = kDefaultColour;
  COLORREF m_hotTextColour = kDefaultColour;
  COLORREF m_selectedTextColour = kDefaultColour;
  COLORREF m_selectedBackground = kDefaultColour;
  COLORREF m_selectedBackgroundNoFocus = kDefaultColour;
  COLORREF m_focusTextColour = kDefaultColour;
  COLORREF m_focusBackground = kDefaultColour;
  BYTE m_selected = 0;
  BYTE m_hot = 0;

 private:
  int item_ = 0;
  int sub_item_ = 0;
};

class CEditListCtrl;

// The in-place edit box; frees itself when the edit ends.
class CListCellEdit : public CEdit {
 public:
  CListCellEdit(CEditListCtrl* list, int item, int sub_item, std::string text,
                bool end_on_focus_loss);
  // Ends the edit: commit or cancel, with the key that ended it.
  void EndEdit(bool commit, int key);
  int Item() const { return item_; }
  int SubItem() const { return sub_item_; }

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void PostNcDestroy() override;

 private:
  CEditListCtrl* list_;
  int item_;
  int sub_item_;
  std::string initial_;
  bool end_on_focus_loss_;
  bool ended_ = false;
};

class CEditListCtrl : public CListCtrl {
 public:
  CEditListCtrl();
  ~CEditListCtrl() override;

  void SetEditOnEnter(bool on) { m_editOnEnter = on; }
  void SetEditOnF2(bool on) { m_editOnF2 = on; }
  void SetEditOnDblClick(bool on) { m_editOnDblClick = on; }
  void SetEndEditOnFocusLoss(bool on) { m_endOnFocusLoss = on; }
  int GetLastEditKey() const { return m_lastEditKey; }
  void SetEmptyText(std::string text);
  // -1: the focus column; -2: no type-ahead.
  void SetTypeAheadColumn(int column) { m_typeAheadColumn = column; }

  // Opens the in-place editor on a cell; null when the cell cannot be edited.
  CListCellEdit* EditCell(int item, int sub_item);
  CListCellEdit* CurrentEdit() const { return m_edit; }
  // The descriptor of a cell; the base asks the parent (kMsgCellInfo).
  virtual CListCellInfo* GetCellInfo(int item, int sub_item);
  void SetFocusColumn(int column);
  int GetFocusColumn() const { return m_focusColumn; }
  void SetFocusCellMode(bool on) { m_focusCellMode = on; }
  // part: 0 cell, 1 check box, 2 image, 3 text.
  void InvalidateCells(int first, int last, int column, int part, bool erase);

  // Geometry of a cell's parts in list coordinates (or relative to `cell`).
  struct CellParts {
    RECT cell, check, image, text, progress;
  };
  CellParts PartsOf(const RECT& cell, const CListCellInfo& info) const;
  CellParts CellGeometry(int item, int sub_item);
  // The tool id and text at a point of the client area (-1: none).
  int ToolHitTest(POINT point) const;
  std::string TooltipAt(POINT point);
  // Type-ahead: the first row from `start` on (wrapping once) whose search
  // column starts with `typed`, case ignored; -1 none.
  int FindTypeAhead(int start, const std::string& typed);

  // Colours of a cell by the descriptor and the list's focus.
  COLORREF TextColour(const CListCellInfo& info, bool ignore_selection, bool force_selected) const;
  COLORREF BackColour(const CListCellInfo& info, bool ignore_selection) const;
  // Draws one cell into `dc` at `cell`.
  void DrawCell(HDC dc, const RECT& cell, int item, int sub_item);
  // Draws the empty-list text when the list has no rows.
  void DrawEmptyText(HDC dc);

  BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // Ends the open editor (commit, key 0); used before scrolling.
  void EndOpenEdit();
  // Called by the edit box when it ended.
  void OnEditEnded(CListCellEdit* edit, bool commit, int key, const std::string& text);
  bool HasFocus() const;
  // The box is gone (destroyed with the list, or ended).
  void ForgetEdit(CListCellEdit* edit) {
    if (m_edit == edit) m_edit = nullptr;
  }

 private:
  LRESULT OnKeyDown(WPARAM key);
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);
  void OnClick(const NMITEMACTIVATE* click, bool dbl);
  void OnGetDispInfo(NMLVDISPINFO* info);
  RECT SubItemRect(int item, int sub_item) const;
  bool IsFocusCell(const CListCellInfo& info) const;

  std::unique_ptr<CListCellInfo> m_info;
  CListCellEdit* m_edit = nullptr;
  int m_typeAheadColumn = -1;
  bool m_editOnEnter = true;
  bool m_editOnF2 = true;
  bool m_editOnDblClick = true;
  bool m_endOnFocusLoss = true;
  int m_lastEditKey = 0;
  bool m_focusCellMode = true;
  int m_focusColumn = 0;
  std::string m_emptyText;
  platform::WindowHandler header_previous_;
  HWND header_ = nullptr;
  bool header_tried_ = false;
};

// Cuts a tool-tip text to at most `characters` UTF-8 characters, never
// inside a character.
std::string CutTooltip(const std::string& text, int characters = 80);
