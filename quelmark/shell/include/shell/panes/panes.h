#pragma once
// The dialogs the main frame's docking panes hold: the machine panel (on the
// right) and the processing-order list (on the left). Until its own screens
// are built the panel is the bare dialog: it publishes its window and takes
// its language texts.
#include <functional>
#include <vector>

#include "platform/dialogs/controls.h"
#include "platform/dialogs/dialog.h"

class CAppState;

class CMachinePanel : public CDialog {
 public:
  static constexpr UINT IDD = 106;
  explicit CMachinePanel(CAppState& state);
  // Makes the panel as a child of `parent` (hidden until its pane shows it).
  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  void PostNcDestroy() override;

 private:
  CAppState& state_;
};

// A list box whose rows can be dragged to a new place: a line marks where
// the row will land, and the list scrolls while the pointer is held above
// or below it (timers 100 down and 101 up, faster the farther away). A drop
// moves the row and tells the parent through LBN_SELCHANGE, during which
// GetDragIndices answers the row dragged and the row it was dropped above
// (the row count for after the last).
class CDragAndDropListBox : public CListBox {
 public:
  static constexpr UINT_PTR kScrollDownTimer = 100;
  static constexpr UINT_PTR kScrollUpTimer = 101;

  void GetDragIndices(int& drag, int& drop) const {
    drag = m_nDragIndex;
    drop = m_nDropIndex;
  }
  // The auto-scroll timer's interval in ms, 0 while none runs.
  int ScrollInterval() const { return m_nScrollInterval; }
  UINT_PTR ScrollTimer() const { return scroll_timer_; }
  bool Dragging() const { return m_bDragging; }

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void OnLButtonDown(WPARAM wparam, LPARAM lparam);
  void OnMouseMove(WPARAM wparam, LPARAM lparam);
  void OnLButtonUp(WPARAM wparam, LPARAM lparam);
  void OnTimer(UINT_PTR id);
  void AutoScroll(int y);
  void StopScrolling();
  void DrawDropMarker(int item);
  void MarkerLine(int item, bool below, COLORREF colour);
  void Drop();

  int m_nDragIndex = -1;
  int m_nDropIndex = -1;
  bool m_bDragging = false;
  int m_nScrollInterval = 0;
  UINT_PTR scroll_timer_ = 0;
};

// The processing order as a list, for changing it by hand: drag a row, move
// it up, down or (double click) to the top, reverse the whole order or one
// contour's direction. Every change acts on the ordered entity vector and
// renumbers it (user-data slot 12). Shown by the frame's manual-order
// command, which also sets the view's manual-order flag.
class COrderListPane : public CDialog {
 public:
  static constexpr UINT IDD = 209;
  static constexpr int kList = 1377;
  static constexpr int kReverseOrder = 1378;
  static constexpr int kReverseDirection = 1379;
  static constexpr int kStartPoint = 1380;
  static constexpr int kMoveUp = 1434;
  static constexpr int kMoveDown = 1382;

  explicit COrderListPane(CAppState& state);
  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  // Fills the list from the ordered entity vector, rebuilding the order
  // first when it is not valid; rows only while the manual-order flag is set.
  void Refill();
  // The drawing-tool bar and the contours' node markers follow the
  // manual-order flag; without it, a two-head layout's order is dropped.
  void UpdateStartPointTool();
  // Renumbers the ordered entities and writes one row per id.
  void RebuildListTexts();

  void OnReverseOrder();
  void OnReverseDirection();
  void OnMoveUp();
  void OnMoveDown();
  void OnListSelChange();
  void OnListDblClk();
  // Button 1380: switches the start-point tool between start points and
  // vertices.
  void OnStartPointEdit();

  // Turns the frame's drawing-tool bar on or off (set by the frame).
  std::function<void(bool)> m_showDrawingBar;
  std::vector<int> m_ids;
  bool m_bStartPointMode = false;
  CDragAndDropListBox m_list;

 private:
  bool ManualOrder() const;
  // Selects the entity of that row alone.
  void SelectEntity(int row, bool redraw);
  void SelectRow(int row);

  CAppState& state_;
};
