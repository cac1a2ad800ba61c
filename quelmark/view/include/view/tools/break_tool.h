#pragma once
// The break tool: a click on a polyline cuts it in two by taking out the
// segment under the click, in one undo step; the pieces of two points or
// more stay on the polyline's layer. A click that finds no polyline segment
// within kBreakReach changes nothing and records nothing. A right click
// ends it; keys do nothing.
#include <optional>

#include "cadcore/tools/mouse_tool.h"

class CQuelmarkDoc;
class Dw_Lines;

inline constexpr long kBreakToolTag = -311;
// How near a click must come to a segment (or its ends) to break it.
inline constexpr double kBreakReach = 0.2;

class CBreakTool : public Dw_Mouse_Tool {
 public:
  CBreakTool(long tag, Dw_String title, Dw_Operation* operation, CQuelmarkDoc* document);

  int process_keyboard_event(int, unsigned, unsigned, unsigned) override { return 0; }
  void lbuttondown(int flags) override;
  void rbuttondown(int flags) override;

  // The first segment (pi, pi+1) of the vertices whose box, widened by
  // kBreakReach, holds `at` and that passes within kBreakReach of it (at an
  // end or across); none when no segment does.
  static std::optional<int> BreakSegment(const Gk_Pt* points, int count, const Gk_Pt& at);

 private:
  void BreakAt(Dw_Lines& lines, const Gk_Pt& at);
  void AddPiece(const Gk_Pt* points, int count, int layer);

  CQuelmarkDoc* document_ = nullptr;
};
