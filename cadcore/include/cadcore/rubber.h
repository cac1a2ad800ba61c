#pragma once
// Rubber-band previews. A rubber queues small shapes between draw_begin and
// draw_end and shows them straight on the view's window with the NOT-XOR
// raster operation: drawing the shown shapes again erases them, so each
// frame replaces the previous one without repainting the view. Out of XOR
// mode the queued shapes wait for the renderer's next full paint.
#include <cstdint>
#include <memory>
#include <vector>

#include "geomkit/lists/void_list.h"
#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"
#include "platform/base/win_types.h"

class Dw_Draw_Node;
class Dw_Draw_Render;
class Dw_Drawable;
class Gk_Pt_List;

// One shape of a preview. Style, width and colour are copied from the
// active editing context's rubber settings when the node is made.
class Dw_Rubber_Node {
 public:
  Dw_Rubber_Node();
  Dw_Rubber_Node(Dw_Rubber_Node const&) = delete;
  Dw_Rubber_Node& operator=(Dw_Rubber_Node const&) = delete;
  virtual ~Dw_Rubber_Node() = default;
  // Draws the shape mapped by t with a pen of the node's style, width and
  // color(); the pen is the node's own for the call.
  virtual void draw(HDC dc, Gk_Tran const& t);

  void set_prop(int style, int width, long colour);
  int style() const { return style_; }
  int width() const { return width_; }
  // The pen colour that NOT-XOR turns into the node colour over the
  // background: (~colour XOR background) & 0xFFFFFF.
  long color() const;
  // The pen colour that NOT-XOR turns into the highlight colour over c.
  long highlight_color(long c) const;

 private:
  int style_;
  int width_;
  long colour_;
};

// A point marker of a style, 3 pixels half-size, not filled.
class Dw_Rubber_Point : public Dw_Rubber_Node {
 public:
  Dw_Rubber_Point(Gk_Pt p, short style, short extra);
  void draw(HDC dc, Gk_Tran const& t) override;

 private:
  Gk_Pt point_;
  short marker_;
  [[maybe_unused]] short extra_;
};

class Dw_Rubber_Line : public Dw_Rubber_Node {
 public:
  Dw_Rubber_Line(Gk_Pt const& a, Gk_Pt const& b) : a_(a), b_(b) {}
  void draw(HDC dc, Gk_Tran const& t) override;

 private:
  Gk_Pt a_, b_;
};

// One polyline through its points.
class Dw_Rubber_Lines : public Dw_Rubber_Node {
 public:
  Dw_Rubber_Lines() = default;
  // Takes over `points`, an array made with new[].
  Dw_Rubber_Lines(Gk_Pt* points, int n);
  // The list's points, then `last`, then with `close` the first point again.
  Dw_Rubber_Lines(Gk_Pt_List& points, bool close, Gk_Pt const& last);
  // The same from a list of Gk_Pt*.
  Dw_Rubber_Lines(Gk_Void_List& points, bool close, Gk_Pt& last);
  void draw(HDC dc, Gk_Tran const& t) override;

  int count() const { return count_; }
  Gk_Pt const* points() const { return points_.get(); }

 private:
  std::unique_ptr<Gk_Pt[]> points_;
  int count_ = 0;
};

// Outline of the axis-parallel rectangle of two corners.
class Dw_Rubber_Rect : public Dw_Rubber_Node {
 public:
  Dw_Rubber_Rect(Gk_Pt const& a, Gk_Pt const& b) : a_(a), b_(b) {}
  void draw(HDC dc, Gk_Tran const& t) override;

 private:
  Gk_Pt a_, b_;
};

class Dw_Rubber_Arc : public Dw_Rubber_Node {
 public:
  // Radius |start − centre|; the end is moved along its ray onto that circle.
  Dw_Rubber_Arc(Gk_Pt centre, Gk_Pt start, Gk_Pt end);
  Dw_Rubber_Arc(Gk_Pt centre, double radius, Gk_Pt start, Gk_Pt end, int style, int width,
                long colour);
  void draw(HDC dc, Gk_Tran const& t) override;

 private:
  Gk_Pt centre_;
  [[maybe_unused]] double radius_;
  Gk_Pt start_, end_;
};

class Dw_Rubber_Circle : public Dw_Rubber_Node {
 public:
  Dw_Rubber_Circle(Gk_Pt const& centre, Gk_Pt const& on_circle);
  Dw_Rubber_Circle(Gk_Pt const& centre, double radius) : centre_(centre), radius_(radius) {}
  void draw(HDC dc, Gk_Tran const& t) override;

 private:
  Gk_Pt centre_;
  double radius_;
};

// A whole ellipse; the start and end parameters are kept, not drawn.
class Dw_Rubber_Ellipse : public Dw_Rubber_Node {
 public:
  Dw_Rubber_Ellipse(Gk_Pt centre, double major, double minor, double rotation, double start,
                    double end);
  // The ellipse about `centre` with its major axis through `axis_point` and
  // passing through `third` (minor radius 0 when it cannot).
  Dw_Rubber_Ellipse(Gk_Pt const& centre, Gk_Pt const& axis_point, Gk_Pt const& third);
  void draw(HDC dc, Gk_Tran const& t) override;

  double major() const { return major_; }
  double minor() const { return minor_; }
  double rotation() const { return rotation_; }

 private:
  Gk_Pt centre_;
  double major_, minor_, rotation_;
  [[maybe_unused]] double start_, end_;
};

// A cubic curve through the points and the cursor, kept as device points
// of the transform given at construction.
class Dw_Rubber_Spline : public Dw_Rubber_Node {
 public:
  Dw_Rubber_Spline() = default;
  Dw_Rubber_Spline(Gk_Pt_List& points, Gk_Pt const& cursor, Gk_Tran const& t);
  void draw(HDC dc, Gk_Tran const& t) override;

  std::vector<POINT> const& device_points() const { return points_; }

 private:
  std::vector<POINT> points_;
};

// A position only; draws nothing.
class Dw_Rubber_Coor : public Dw_Rubber_Node {
 public:
  explicit Dw_Rubber_Coor(Gk_Pt p) : point_(p) {}
  void draw(HDC, Gk_Tran const&) override {}

 private:
  [[maybe_unused]] Gk_Pt point_;
};

// Entities drawn moved by a transform, or highlighted where they stand.
class Dw_Rubber_Entity_List : public Dw_Rubber_Node {
 public:
  Dw_Rubber_Entity_List() = default;
  Dw_Rubber_Entity_List(Gk_Void_List& entities, Gk_Tran const& t, bool highlight);
  void draw(HDC dc, Gk_Tran const& t) override;

 private:
  Gk_Void_List entities_;  // not owned
  Gk_Tran tran_;
  bool highlight_ = false;
};

// Red text at a device position, bottom-aligned on an opaque background.
// Text output ignores the raster operation: text previews are repainted,
// not erased.
class Dw_Rubber_Text : public Dw_Rubber_Node {
 public:
  static constexpr int kTextSize = 256;

  Dw_Rubber_Text() = default;
  // Keeps at most 255 bytes of the text, cut on a character boundary.
  Dw_Rubber_Text(long x, long y, char const* text, long height);
  void draw(HDC dc, Gk_Tran const& t) override;

  char const* text() const { return text_; }

 private:
  long x_ = 0, y_ = 0, height_ = 0;
  char text_[kTextSize] = {};
};

// A display node drawn under its transform, then the draw transform.
class Dw_Rubber_Drawnode : public Dw_Rubber_Node {
 public:
  Dw_Rubber_Drawnode() = default;
  Dw_Rubber_Drawnode(Dw_Draw_Node* node, Gk_Tran const& t) : node_(node), tran_(t) {}
  void draw(HDC dc, Gk_Tran const& t) override;

 private:
  Dw_Draw_Node* node_ = nullptr;  // not owned
  Gk_Tran tran_;
};

class Dw_Rubber {
 public:
  Dw_Rubber() = default;
  Dw_Rubber(Dw_Rubber const&) = delete;
  Dw_Rubber& operator=(Dw_Rubber const&) = delete;
  // Erases what is shown (XOR mode) and deletes every node.
  ~Dw_Rubber();

  void draw_render(Dw_Draw_Render* r) { render_ = r; }
  Dw_Draw_Render* draw_render() const { return render_; }
  void xor_flag(bool on) { xor_ = on; }
  bool xor_flag() const { return xor_; }
  bool is_open() const { return state_ == 1; }
  Gk_Void_List& new_list() { return new_list_; }
  Gk_Void_List& old_list() { return old_list_; }

  // The active context's rubber colour, pen style and width; the setters
  // answer the previous value and apply to nodes made afterwards.
  long set_color(long c);
  int set_style(int s);
  int set_width(int w);
  long get_color() const;
  int get_style() const;
  int get_width() const;

  // Opens a frame; out of XOR mode the queued nodes are dropped first.
  void draw_begin();
  // XOR mode: erases the shown nodes, shows the queued ones, which become
  // the shown ones. Out of XOR mode nothing (the frame stays open).
  void draw_end();
  // XOR mode: erases and deletes the shown nodes, closes the frame (queued
  // nodes stay). Out of XOR mode: deletes the queued nodes.
  void reset();
  // Queues a node while a frame is open; otherwise deletes it.
  void add_node_to_newlist(Dw_Rubber_Node* node);
  // The listed nodes onto the render's window with NOT-XOR.
  void draw(Gk_Void_List& nodes);
  // The queued nodes into dc with its own raster operation (full paints).
  void draw_no_xor(HDC dc);
  static void delete_drw_list(Gk_Void_List& nodes);
  // Moves the queued nodes behind the shown ones.
  void copylist_new_to_old();

  void draw_rect(Gk_Pt const& a, Gk_Pt const& b);
  void draw_line(Gk_Pt const& a, Gk_Pt const& b);
  // Through the list's points and the cursor (and the first point again
  // with `close`); nothing for an empty list.
  void draw_lines(Gk_Pt_List& points, Gk_Pt const& cursor, bool close);
  void draw_spline(Gk_Pt_List& points, Gk_Pt const& cursor, Gk_Tran const& t);
  void draw_arc(Gk_Pt const& centre, Gk_Pt const& start, Gk_Pt const& end);
  void draw_circle(Gk_Pt const& centre, double radius);
  void draw_ellipse(Gk_Pt const& centre, Gk_Pt const& axis_point, Gk_Pt const& third);
  void draw_entity(Dw_Drawable* e, Gk_Tran const& t);
  void draw_entity_list(Gk_Void_List& entities, Gk_Tran const& t);
  void highlight_entity_list(Gk_Void_List& entities);
  void draw_text(long x, long y, char const* text, long height);
  void draw_point(Gk_Pt const& p, short style, short extra);
  // A cross hair through p over the visible drawing rectangle, when the
  // context's bool setting 20 asks for it.
  void draw_coor_lines(Gk_Pt const& p);
  void draw_drawnode(Dw_Draw_Node* node, Gk_Tran const& t);

 private:
  std::uint8_t state_ = 0;
  Gk_Void_List new_list_;  // owned nodes of the open frame
  Gk_Void_List old_list_;  // owned nodes shown on screen
  Dw_Draw_Render* render_ = nullptr;
  bool xor_ = true;
};
