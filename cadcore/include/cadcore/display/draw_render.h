#pragma once
// One view's renderer (drawing-to-screen and zoom transforms, off-screen
// surface, rulers and grid, the entities drawn by the last paint, the view
// history) and the context's list of renderers with a current one.
#include <memory>

#include "cadcore/display/coor_lines.h"
#include "geomkit/lists/intrusive_list.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/surface/qdc.h"
#include "geomkit/values/transform.h"
#include "platform/base/win_types.h"

class Dw_Drawable;
class Dw_Drawing;
class Dw_Layout;
class Dw_Object_List;
class Dw_Operation;
class Dw_System_Setting;
class Dw_View_Undo_Redo;

class Dw_Draw_Render {
 public:
  // Ruler band the drawing-to-screen transform leaves at the top and left.
  static constexpr int kMargin = 20;
  // Limits of the zoom scale under scale_view, both allowed.
  static constexpr double kMaxScale = 10000.0;
  static constexpr double kMinScale = 0.001;

  // Unbound: identity transforms, no window, an empty view history bound to
  // this renderer.
  Dw_Draw_Render();
  Dw_Draw_Render(Dw_Draw_Render const&) = delete;
  Dw_Draw_Render& operator=(Dw_Draw_Render const&) = delete;
  ~Dw_Draw_Render();

  // Binds the renderer to the context: its window, its drawing and a layout
  // (null for model space); with a window, sizes the surface to it and
  // computes the transforms.
  void init(Dw_Operation* op, Dw_Layout* layout);

  Dw_Operation* operation() const { return operation_; }
  Dw_Draw_Render* next() const { return next_; }
  void next(Dw_Draw_Render* r) { next_ = r; }
  Dw_Draw_Render* prev() const { return prev_; }
  void prev(Dw_Draw_Render* r) { prev_ = r; }
  bool update_flag() const { return update_; }
  void update_flag(bool on) { update_ = on; }
  Gk_Void_List& display_list() { return display_list_; }
  bool printing() const { return printing_; }
  void printing(bool on) { printing_ = on; }
  Gk_Tran& drawing_to_screen() { return drawing_to_screen_; }
  Gk_Tran screen_to_drawing() const { return drawing_to_screen_.inverse(); }
  Gk_Tran zoom_transf() const { return zoom_transf_; }
  // Does not recompute the drawing-to-screen transform.
  void zoom_transf(Gk_Tran t) { zoom_transf_ = t; }
  Gk_Tran zoom3d_transf() const { return zoom3d_transf_; }
  void zoom3d_transf(Gk_Tran& t) { zoom3d_transf_ = t; }
  Dw_Coor_Lines& coor_lines() { return coor_lines_; }
  Dw_Drawing* drawing() const { return drawing_; }
  void drawing(Dw_Drawing* d) { drawing_ = d; }
  Dw_Layout* layout() const { return layout_; }
  void layout(Dw_Layout* l) { layout_ = l; }
  Gk_Qdc& quick_dc() { return quick_dc_; }
  HWND wnd() const { return quick_dc_.wnd(); }
  Dw_View_Undo_Redo* view_undo_redo() const { return view_undo_redo_.get(); }
  void SetOriPt(POINT p) { origin_pt_ = p; }
  POINT GetOriPt() const { return origin_pt_; }
  void set_mouse_pos(POINT p) { mouse_pos_ = p; }
  POINT get_mouse_pos() const { return mouse_pos_; }
  void get_dc_rect(RECT& r) const { r = quick_dc_.GetDrawRect(); }
  // The visible drawing rectangle.
  Gk_Rect& drw_rect() { return quick_dc_.draw_rect(); }

  // Full repaint at the next paint; the whole client area is invalidated.
  void redraw_all();
  void invalidate() { redraw_all(); }

  // Rebuilds drawing-to-screen from the zoom transform's translation t and
  // scaling s (a point p shows at (p + t)·s), the machine axis flags and the
  // ruler margin. Nothing for a surface under 2 pixels either way.
  void compute_transf();
  // Zooms by f keeping the drawing point under the window point (x, y); a
  // scale outside kMinScale..kMaxScale changes nothing.
  void scale_view(double f, int x, int y);
  void scale_view(double f);  // about the centre of the draw rectangle
  // The drawing point `from` shows afterwards where `to` was shown.
  void pan_view(Gk_Pt const& from, Gk_Pt const& to);
  void pan_view(Gk_Vec v);
  // Composes the zoom transform with a shift and then a scaling by f; a
  // scale outside 1e-8..1e9 changes nothing.
  void set_zoom_transf(Gk_Vec const& shift, double f);

  // Paints the view: with the update flag set the surface is rebuilt
  // (background, grid, entities, filled groups, selection, array preview,
  // the active tool's pending rubber nodes, rulers); then it is copied to dc.
  void draw(HDC dc);
  // Fits the drawing rectangle a-b into the window; `keep` puts the drawing
  // origin where a was shown.
  void zoom_window(Gk_Pt const& a, Gk_Pt const& b, bool keep);
  // Fits the shown entities of the drawing into the window.
  void zoom_all();
  // What zoom_all fits: the union of the extents of the shown entities
  // (references to nothing left out) and of their copies in the array
  // preview's cells; false when there is none.
  bool shown_extents(Gk_Rect& out);
  // Repaints the window area the entity covers and remembers it as drawn.
  void redraw_object(Dw_Drawable* e);
  // Repaints the window area of the entities' extents, 4 pixels wider on
  // every side; nothing for an empty list.
  void redraw_list(Gk_Void_List& entities);
  // Repaints one window rectangle (background, grid, entities, selection)
  // straight onto the window; the surface and the update flag stay as
  // they are.
  void redraw_rect(RECT& r);
  // Draws one entity at once onto the window.
  void draw_object(Dw_Drawable* e);
  // The selection, dashed in the selection colour, into the canvas.
  void draw_select_list(Gk_Tran& t, Gk_Qdc& qdc);
  // Fits the surface to the window and recomputes the visible rectangle
  // (not the transform).
  void resize();
  void init_quick_dc(HDC) { quick_dc_.resize(); }
  HDC get_quick_dc() const { return quick_dc_.GetDC(); }

  // The array preview of the main program's array dialog: copies of the
  // drawing in array_rows × array_cols cells (written directly).
  int array_rows = 1;
  int array_cols = 1;
  double array_row_gap = 0.0;
  double array_col_gap = 0.0;
  double array_row_shift = 0.0;  // x offset of odd rows
  double array_col_shift = 0.0;  // y offset of odd columns
  int array_mode = 3;            // direction of the copies
  // The pitches of the array preview's cells (the drawing's extents and the
  // gaps); false while it shows no copies.
  bool array_pitches(double& column_pitch, double& row_pitch);
  // Where the drawing moves to in the preview's cell (row, column): where
  // the person sees each copy the controller is to cut.
  Gk_Vec array_copy_shift(int row, int column, double column_pitch, double row_pitch) const;

 private:
  Dw_System_Setting const& settings() const;
  Dw_Object_List* entity_source() const;
  void draw_entities(Gk_Tran& t);
  // Groups of one path: their outlines fill together with the brush the
  // last filled group selected; the brush selected before is put back.
  void fill_groups(Gk_Void_List& groups, Gk_Tran& t);
  void draw_array_preview();
  void set_entity_colour(Dw_Drawable& e, Gk_Qdc& qdc) const;
  void select_pass(Gk_Tran& t, Gk_Qdc& qdc, bool once);

  Dw_Operation* operation_ = nullptr;
  bool update_ = false;
  Gk_Void_List display_list_;
  bool printing_ = false;
  Gk_Tran drawing_to_screen_;
  Gk_Tran zoom_transf_;
  Gk_Tran zoom3d_transf_;
  bool zoom3d_ = false;
  // Surface height and width less the margin; only their first values keep
  // the first compute_transf from refusing.
  double view_height_ = 290.0;
  double view_width_ = 210.0;
  Dw_Coor_Lines coor_lines_;
  Dw_Drawing* drawing_ = nullptr;
  Dw_Layout* layout_ = nullptr;
  Gk_Qdc quick_dc_;
  Dw_Draw_Render* next_ = nullptr;
  Dw_Draw_Render* prev_ = nullptr;
  POINT mouse_pos_{0, 0};
  POINT origin_pt_{0, 0};
  std::unique_ptr<Dw_View_Undo_Redo> view_undo_redo_;
};

class Dw_Draw_Render_List {
 public:
  Dw_Draw_Render_List() = default;
  Dw_Draw_Render_List(Dw_Draw_Render_List const&) = delete;
  Dw_Draw_Render_List& operator=(Dw_Draw_Render_List const&) = delete;
  ~Dw_Draw_Render_List() { kill_all(); }

  Dw_Draw_Render* head() const { return head_; }
  Dw_Draw_Render* tail() const { return tail_; }
  Dw_Draw_Render* cur() const { return cur_; }
  // Appends r (owned from now on) and makes it current; null is ignored.
  void add(Dw_Draw_Render* r);
  void kill_all();
  // Makes the renderer of that layout current; nothing when none shows it.
  void set_cur(Dw_Layout* layout);

 private:
  Gk_Intrusive_List<Dw_Draw_Render> chain() { return {head_, tail_}; }

  Dw_Draw_Render* head_ = nullptr;
  Dw_Draw_Render* tail_ = nullptr;
  Dw_Draw_Render* cur_ = nullptr;
};
