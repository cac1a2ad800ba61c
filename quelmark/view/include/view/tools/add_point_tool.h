#pragma once
// The add-point tool: every vertex of the drawing shows while it is active.
// A press picks one entity (a polyline also gives the grab point of a
// drag), a drag from a vertex of the picked polyline moves that vertex in
// one undo step, and a double click on a polyline inserts a vertex there or
// removes the one there (the start vertex of a closed contour too). A right
// click ends it; the markers go then unless edit mode keeps them.
#include "cadcore/tools/mouse_tool.h"

class CQuelmarkDoc;

inline constexpr long kAddPointToolTag = -320;

class CAddPointTool : public Dw_Mouse_Tool {
 public:
  CAddPointTool(long tag, Dw_String title, Dw_Operation* operation, CQuelmarkDoc* document);
  ~CAddPointTool() override;

  void lbuttondown(int flags) override;
  void lbuttonup(int flags) override;
  void lbuttondblclk(int flags) override;
  void rbuttondown(int flags) override;
  void mousemove(int flags) override;

 protected:
  void create_relation() override;

 private:
  // Selects the entity alone and reports its box to the view.
  void SelectOnly(Dw_Drawable& entity);
  void ReportBox(Dw_Drawable& entity);

  unsigned char moved_ = 0;  // the last move with the button held drew a preview
  CQuelmarkDoc* document_ = nullptr;
};
