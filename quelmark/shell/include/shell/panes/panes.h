#pragma once
// The dialogs the main frame's docking panes hold: the machine panel (on the
// right) and the processing-order list (on the left). The shell knows only
// the panel's base: the program registers a factory for the full panel (its
// library sits above the shell), and without one the frame gets the bare
// panel, which publishes its window, takes its language texts and shows the
// pages handed to it below its caption line.
#include <functional>
#include <memory>
#include <vector>

#include "platform/dialogs/controls.h"
#include "platform/dialogs/dialog.h"

class CAppState;

// A page of the machine panel, made by its owner as a child of the panel.
struct MachinePanelPage {
  int index = 0;         // tab place: 0 layers, 1 path order, 2 controller files
  int label_text = 0;    // language text of its tab
  CWnd* page = nullptr;  // not owned; outlives the panel's window or is taken back
  // Makes the page's window, a child of the panel, when `page` has none yet:
  // a page not shown at first need not be built before the window is first
  // painted (the panel builds it when it is first needed).
  std::function<bool(CWnd& panel)> create;
  std::function<void()> on_shown;             // became the visible page
  std::function<void(WPARAM, LPARAM)> on_layers_changed;  // WM_USER+1
  std::function<void()> on_language;          // WM_USER+4
};

class CMachinePanelBase : public CDialog {
 public:
  static constexpr UINT IDD = 106;
  explicit CMachinePanelBase(CAppState& state);
  ~CMachinePanelBase() override = default;
  // Makes the panel as a child of `parent` (hidden until its pane shows it).
  virtual BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  void PostNcDestroy() override;
  // Takes a page: the bare panel makes its window at once, lays it out below
  // its caption line and shows it; WM_USER+1 and WM_USER+4 reach every page
  // taken whose window exists.
  virtual void AddPage(const MachinePanelPage& page);
  const std::vector<MachinePanelPage>& Pages() const { return pages_; }

 protected:
  CAppState& state_;
  std::vector<MachinePanelPage> pages_;
};

// The program's panel maker; the frame asks it once, when it is made.
using MachinePanelFactory = std::function<std::unique_ptr<CMachinePanelBase>(CAppState&)>;
void SetMachinePanelFactory(MachinePanelFactory factory);
// The registered panel, else the bare one.
std::unique_ptr<CMachinePanelBase> MakeMachinePanel(CAppState& state);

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
