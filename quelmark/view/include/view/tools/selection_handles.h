#pragma once
// The handles of the selection box, shared by the select tool and the tools
// that snap onto them: their codes, the hit test under the cursor, their
// cursors, the snap relation a handle becomes, the scale a handle drag
// makes, and how the handles are drawn.
#include <array>

#include "geomkit/lists/rect.h"
#include "geomkit/values/transform.h"
#include "platform/base/win_types.h"

class Dw_Mouse_Tool;
class Dw_Operation;

// Handle codes (also the types of the snap relations they become).
enum SelectionHandle : int {
  kNoHandle = -1,
  kHandleCentre = 23,
  kHandleYmaxEdge = 24,
  kHandleYminEdge = 25,
  kHandleXminEdge = 26,
  kHandleXmaxEdge = 27,
  kHandleXminYmax = 28,
  kHandleXminYmin = 29,
  kHandleXmaxYmax = 30,
  kHandleXmaxYmin = 31,
};
// The boolean setting of the context that shows the selection box and its
// handles (on by default).
inline constexpr int kSelectionBoxSetting = 9;

bool IsHandleCode(int code);
bool IsScaleHandle(int code);

// Drawing units per screen pixel of the context's current view (1 without
// one).
double PixelLength(Dw_Operation& op);
// The handle of the selection's box under `point`, within 4 pixels; -1
// without a selection or a handle there.
int HandleUnder(Dw_Operation& op, const Gk_Pt& point);
// The cursor a handle shows (axis flags and the axis exchange decide the
// edge and corner cursors).
const char* HandleCursor(int code);
// After the kernel's snapping: on a handle of the selection (when the
// context shows the selection box) the candidates become one relation of
// the handle's code with no entity, so that a press starts a handle drag.
void SnapToSelectionHandles(Dw_Mouse_Tool& tool);

// What dragging a scale handle of `box` to `cursor` does: the anchor on the
// opposite side and the factors (absolute: a drag past the anchor does not
// mirror; a box side under 0.001 counts as 0.001).
struct HandleScale {
  Gk_Pt anchor;
  double sx = 1.0;
  double sy = 1.0;
};
HandleScale ScaleForHandle(int code, const Gk_Rect& box, const Gk_Pt& cursor);
// Translation by -anchor, scale (sx, sy, 1), translation back.
Gk_Tran ScaleAbout(const Gk_Pt& anchor, double sx, double sy);
// Records in the context's open undo command that the selection is about to
// be transformed by `forward` (undo applies its inverse); nothing without a
// recorder.
void RecordSelectionTransform(Dw_Operation& op, const Gk_Tran& forward);

// The four corners and four edge midpoints of a rectangle, and its centre.
std::array<Gk_Pt, 8> HandlePoints(const Gk_Rect& r);
Gk_Pt BoxCentre(const Gk_Rect& r);
// Filled squares of half-size 3 at the eight handles of `frame`, a cross at
// its centre, all mapped to the screen.
void DrawHandleMarkers(HDC dc, const Gk_Rect& frame, const Gk_Tran& to_screen);
