#pragma once
// The manual lead tool: a click near a closed polyline puts its lead-in and
// lead-out at the nearest point of the contour, with the current lead
// settings, as one undo step "Lead". A right click ends it.
#include "cadcore/tools/mouse_tool.h"

class CQuelmarkDoc;

inline constexpr long kLeadToolTag = -315;

class CLeadTool : public Dw_Mouse_Tool {
 public:
  CLeadTool(long tag, Dw_String title, Dw_Operation* operation, CQuelmarkDoc* document);
  ~CLeadTool() override;

  void lbuttondown(int flags) override;
  void rbuttondown(int flags) override;

 protected:
  void create_relation() override;

 private:
  CQuelmarkDoc* document_ = nullptr;
};

// Where on the polyline p[0..n-1] a click at c puts the lead: the index of
// the segment, with the point in `touch`; -1 when no segment lies within
// 0.2. A vertex hit halves the reach (down to 0.0125) and looks again, so a
// nearer point on a segment wins over a vertex met before it.
int FindLeadTouch(Gk_Pt const* p, int n, const Gk_Pt& c, Gk_Pt& touch);
