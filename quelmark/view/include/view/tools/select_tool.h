#pragma once
// The select tool, the view's default tool: clicks build the selection
// (Ctrl or Shift click takes one out), a press on empty space starts a
// window selection, a press on a selected entity, a handle or an entity-less
// snap point starts a drag that moves the selection, scales it by a handle
// or, in edit mode, moves a vertex. A double click adds or removes a
// polyline vertex; a right click leaves edit mode.
#include "cadcore/tools/mouse_tool.h"
#include "geomkit/lists/rect.h"

class CQuelmarkDoc;

inline constexpr long kSelectToolTag = -300;

class CSelectTool : public Dw_Mouse_Tool {
 public:
  CSelectTool(long tag, Dw_String title, Dw_Operation* operation, CQuelmarkDoc* document);
  ~CSelectTool() override;

  void lbuttondown(int flags) override;
  void lbuttonup(int flags) override;
  void lbuttondblclk(int flags) override;
  void rbuttondown(int flags) override;
  void mousemove(int flags) override;

  // The selection's box (from the overall rectangles) into the context,
  // its frame, and the handle drawing as the paint's callback.
  void RefreshHandles();

 protected:
  void create_relation() override;

 private:
  void UpdateCursor();
  void EndWindowSelection();
  // The release of a drag; false for a release in place on the snapped
  // entity, which changes nothing.
  bool ReleaseDrag();
  bool VertexEdits(const Gk_Pt& grab, int grab_type, const Gk_Pt& cursor);
  bool HandleTransform(const Gk_Tran& move, const Gk_Pt& grab, int grab_type,
                       const Gk_Pt& cursor);
  void AddArrayGroups();
  void ReduceToTemplateCells();
  void AfterRelease();
  void DragPreview();
  bool VertexPreview(const Gk_Pt& grab, int grab_type, const Gk_Pt& cursor);
  void TransformPreview(const Gk_Pt& grab, int grab_type, const Gk_Pt& cursor);
  void PostSelectionChanged(const Gk_Rect& box);

  unsigned char window_select_ = 0;
  Gk_Pt last_pos_{-10000000.0, -10000000.0, -10000000.0};
  CQuelmarkDoc* document_ = nullptr;
  unsigned char button_down_ = 0;
  unsigned char cursor_set_ = 1;
};

// The paint's callback that draws the select tool's handles (at the frame
// of the context the tool stored in g_active_operation1).
void DrawToolHandles(HDC dc, void* tool);
