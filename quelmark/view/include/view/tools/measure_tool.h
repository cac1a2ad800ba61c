#pragma once
// The measuring tool: each click adds a point; the length of every segment
// between the clicked points shows at its middle, and while the mouse moves
// the polygon closes through the cursor with the cursor's coordinates and
// its distances from the first and the last point beside it. A right click
// ends it.
#include "cadcore/tools/mouse_tool.h"

inline constexpr long kMeasureToolTag = -316;

class CMeasureTool : public Dw_Mouse_Tool {
 public:
  CMeasureTool(long tag, Dw_String title, Dw_Operation* operation);
  ~CMeasureTool() override;

  int process_keyboard_event(int, unsigned, unsigned, unsigned) override { return 0; }
  void lbuttondown(int flags) override;
  void rbuttondown(int flags) override;
  void mousemove(int flags) override;

 protected:
  void create_relation() override;

 private:
  void QueueSegmentLengths();
};
