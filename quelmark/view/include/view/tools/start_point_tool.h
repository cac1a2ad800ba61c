#pragma once
// The start-point tool the processing-order pane works with. A click
// selects the entity under the cursor. In start-point mode (1) a double
// click restarts a closed contour without leads at the clicked vertex (no
// undo step); in vertex mode (0) a double click on a polyline inserts or
// removes a vertex there in the undo step "add_point", and a click on the
// selected polyline only marks the point. Clicks on a selection handle pick
// nothing. A right click does nothing: another tool or Esc ends it.
#include "cadcore/tools/mouse_tool.h"

class CQuelmarkDoc;

inline constexpr long kStartPointToolTag = -319;

class CStartPointTool : public Dw_Mouse_Tool {
 public:
  CStartPointTool(long tag, Dw_String title, Dw_Operation* operation, CQuelmarkDoc* document);
  ~CStartPointTool() override;

  // 1 start-point mode, 0 vertex mode (the low byte counts), with its cursor.
  void SetMode(int mode);
  unsigned char Mode() const { return mode_; }

  void lbuttondown(int flags) override;
  void lbuttondblclk(int flags) override;

 protected:
  void create_relation() override;

 private:
  unsigned char mode_ = 1;
  [[maybe_unused]] CQuelmarkDoc* document_ = nullptr;
};
