#pragma once
// The rotate tool: three clicks, the centre O, a point R on the reference
// direction and a point P on the new one, turn the selection about O by the
// angle from O→R to O→P (counter-clockwise positive) in one undo step;
// then it waits for the next three. While the mouse moves it shows the
// rubber line to O and, after R, the turned selection with the angle left
// to a full turn. A right click ends it; keys do nothing.
#include "cadcore/tools/mouse_tool.h"
#include "geomkit/lists/void_list.h"

class CQuelmarkDoc;

inline constexpr long kRotateToolTag = -302;

class CRotateTool : public Dw_Mouse_Tool {
 public:
  CRotateTool(long tag, Dw_String title, Dw_Operation* operation, CQuelmarkDoc* document);
  ~CRotateTool() override;

  int process_keyboard_event(int, unsigned, unsigned, unsigned) override { return 0; }
  void lbuttondown(int flags) override;
  void rbuttondown(int flags) override;
  void mousemove(int flags) override;

  // The angle (radians, counter-clockwise) that turns the direction
  // centre→reference onto centre→target, and the turn about the centre.
  static double TurnAngle(const Gk_Pt& centre, const Gk_Pt& reference, const Gk_Pt& target);
  static Gk_Tran TurnAbout(const Gk_Pt& centre, double angle);

 private:
  void RotateSelection(const Gk_Pt& centre, double angle);
  // Drops the preview painted with the drawing and has the view painted
  // again; the rubber draws in XOR again.
  void ErasePaintedPreview();

  unsigned char preview_state_ = 1;  // 1 while the rubber draws in XOR
  Gk_Void_List rotated_;             // the selection as the preview shows it (not owned)
};
