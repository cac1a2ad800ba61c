#pragma once
// The pan and zoom-window tool: with tag -100 the left button drags the
// view along, with tag -101 two clicks pick the rectangle to zoom to (again
// and again). A right click ends it (the view then brings the select tool
// back); leaving it puts the arrow back.
#include "cadcore/tools/mouse_tool.h"

inline constexpr long kPanViewTag = -100;
inline constexpr long kZoomWindowTag = -101;

class CViewTool : public Dw_Mouse_Tool {
 public:
  CViewTool(long tag, Dw_String title, Dw_Operation* operation);
  ~CViewTool() override;

  int process_keyboard_event(int message, unsigned key, unsigned repeat, unsigned data) override;
  void lbuttondown(int flags) override;
  void lbuttonup(int flags) override;
  void rbuttondown(int flags) override;
  void mousemove(int flags) override;

 private:
  bool zooming() const { return tag_ == kZoomWindowTag; }
  HWND ViewWindow() const;
};
