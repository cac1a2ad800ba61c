#pragma once
// What the shell asks of the drawing view. The view library implements it
// (CQuelmarkView); the shell reaches the one view through CAppState::m_pView
// and never links the view, which sits above it.
#include "platform/base/win_types.h"

class Dw_Image;
class Dw_Operation;
class Gk_Pt;
class Gk_Rect;

class CViewInterface {
 public:
  virtual ~CViewInterface() = default;

  // Takes over `window` (the frame's client area): the empty drawing
  // "no name", undo recording and the renderer; the view becomes the
  // active one. False when the window is gone.
  virtual bool Create(HWND window) = 0;
  virtual HWND GetSafeHwnd() const = 0;
  // The editing context: drawing, selection, tools, undo history.
  virtual Dw_Operation& Operation() = 0;
  virtual void Invalidate() = 0;
  // Order numbers and start markers are painted (the manual-order pane is
  // open).
  virtual bool ShowsOrder() const = 0;
  virtual void ShowOrder(bool on) = 0;
  // A job simulation runs.
  virtual bool IsSimulating() const = 0;
  // The used-layer table from the drawing; the machine panel hears of it.
  virtual void RebuildUsedLayers(int unused) = 0;
  // The selection onto a layer 0..45, as one undo step "Color" with `record`.
  virtual void AssignSelectionToLayer(int layer, bool record) = 0;
  // Makes the mouse tool of that tag the active one; false when the view
  // has no tool of that tag.
  virtual bool StartTool(long tag, const char* title) = 0;
  // WM_USER+2 and WM_USER+3, called directly.
  virtual void OnSelectionChanged() = 0;
  // After a new selection was made: the selected count, the handles' frame,
  // the selection box and the position edits follow it.
  virtual void ShowNewSelection() {}
  // Turns the selection about its centre, clockwise for positive degrees.
  virtual int RotateSelection(double degrees) = 0;
  // Moves the selection (the whole drawing when nothing is selected) to the
  // table's centre, as one undo step when `record` is set.
  virtual void CenterOnTable(bool record) = 0;
  // The same for a caller that has just made a (non-empty) selection and
  // gathered its extents on the way: the union of its entities' extents in
  // selection order, as the view measures them. A large selection is then
  // not walked once more only to be measured. A view that cannot take them
  // measures for itself.
  virtual void CenterSelectionOnTable(bool record, const Gk_Rect& /*selection_extents*/) {
    CenterOnTable(record);
  }
  virtual void OnTableChanged() = 0;
  // The link came up or went down; the connection pane shows it.
  virtual void SetConnected(bool connected) = 0;
  // Shows the whole drawing ("Graph All"); without a view of its own, the
  // editing context's fit.
  virtual void ZoomToDrawing();
  // Makes the ordered entity vector valid when it is not (refusing with a
  // message when it cannot); true when it is valid afterwards.
  virtual bool EnsureJobOrder() { return false; }
  // The processing-order pane's start-point tool: on makes it the active
  // tool (unless it already is) in `mode` (1 start points, 0 vertices); off
  // ends it when it is the active tool.
  virtual void SetStartPointTool(bool /*on*/, int /*mode*/) {}
  // A metafile picture (".wmf" or ".emf") centred on `point`, added to the
  // drawing; null when the file is not one or cannot be read.
  virtual Dw_Image* InsertWmfPicture(const char* /*path*/, const Gk_Pt& /*point*/) {
    return nullptr;
  }
};
