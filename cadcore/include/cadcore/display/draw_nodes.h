#pragma once
// The kinds of display node: point runs, filled polygons, a picture, a
// transformed sub-node and a group of sub-nodes. Geometry is kept in drawing
// units and mapped through the view transform at every draw.
#include "cadcore/kernel/draw_node.h"
#include "geomkit/lists/point_set.h"

class CxImage;
class Dw_Line_Type;

// A bare position; draws nothing.
class Dw_Draw_Point : public Dw_Draw_Node {
 public:
  Dw_Draw_Point() = default;
  Draw_Node_ID draw_node_id() const override { return kPoint; }

  Gk_Pt& point() { return point_; }

 private:
  Gk_Pt point_;
};

// One open polyline.
class Dw_Draw_Lines_Set : public Dw_Draw_Node, public Gk_Pt_Set {
 public:
  Dw_Draw_Lines_Set() = default;
  Dw_Draw_Lines_Set(Gk_Pt* points, int n, long colour, Dw_Drawable* owner);

  Draw_Node_ID draw_node_id() const override { return kLinesSet; }
  void draw(Gk_Qdc& qdc, Gk_Tran const& t) override;
  void draw(HDC dc, Gk_Tran const& t) override;
  void build_rect() override;
  // The first segment whose box, grown by the tolerance, holds the cursor
  // decides: a vertex strictly closer than the tolerance, else the foot of
  // the perpendicular when that is.
  bool pick(Gk_Pt const& cursor, Gk_Pt& hit, double tolerance) override;
};

// Several polylines (dashes, glyph strokes, dimension parts), optionally
// filled as one path.
class Dw_Draw_Lines_Sets : public Dw_Draw_Node, public Gk_Pt_Sets {
 public:
  Dw_Draw_Lines_Sets() = default;
  Dw_Draw_Lines_Sets(long colour, Dw_Drawable* owner);
  // The polyline as drawn with the line type at that scale.
  Dw_Draw_Lines_Sets(Gk_Pt* points, int n, long colour, double scale, Dw_Line_Type* line_type,
                     Dw_Drawable* owner);

  Draw_Node_ID draw_node_id() const override { return kLinesSets; }
  void draw(Gk_Qdc& qdc, Gk_Tran const& t) override;
  void draw(HDC dc, Gk_Tran const& t) override;
  void build_rect() override;
  bool pick(Gk_Pt const& cursor, Gk_Pt& hit, double tolerance) override;
};

// One filled polygon ring (the first point is not repeated at the end).
class Dw_Draw_Solid : public Dw_Draw_Node, public Gk_Pt_Set {
 public:
  Dw_Draw_Solid() = default;
  Dw_Draw_Solid(Gk_Pt* points, int n, long colour, Dw_Drawable* owner);

  Draw_Node_ID draw_node_id() const override { return kSolid; }
  void draw(Gk_Qdc& qdc, Gk_Tran const& t) override;
  void draw(HDC dc, Gk_Tran const& t) override;
  void build_rect() override;
  // True inside the polygon; `hit` is left alone.
  bool pick(Gk_Pt const& cursor, Gk_Pt& hit, double tolerance) override;
};

// Not used by any entity: every constructor leaves it empty.
class Dw_Draw_Solids : public Dw_Draw_Node, public Gk_Pt_Sets {
 public:
  Dw_Draw_Solids() = default;
  Dw_Draw_Solids(Gk_Pt*, int, long, double, Dw_Line_Type*, Dw_Drawable*) {}

  Draw_Node_ID draw_node_id() const override { return kSolids; }
};

// A picture placed by its centre and size; the picture is not owned.
class Dw_Draw_Image : public Dw_Draw_Node {
 public:
  Dw_Draw_Image() = default;
  Dw_Draw_Image(CxImage* picture, Gk_Pt& centre, double height, double width, double third,
                Dw_Drawable* owner);

  Draw_Node_ID draw_node_id() const override { return kImage; }
  // Stretched into the box of its size about the mapped centre (sizes times
  // the transform's scale); on the canvas through its memory DC.
  void draw(Gk_Qdc& qdc, Gk_Tran const& t) override;
  void draw(HDC dc, Gk_Tran const& t) override;
  void build_rect() override;

  CxImage* picture() const { return picture_; }
  Gk_Pt center() const { return centre_; }
  double height() const { return height_; }
  double width() const { return width_; }

 private:
  CxImage* picture_ = nullptr;
  Gk_Pt centre_;
  double height_ = 0.0;
  double width_ = 0.0;
  double third_ = 0.0;
};

// Shows a child under its own transform; the child is not owned.
class Dw_Draw_Trans : public Dw_Draw_Node {
 public:
  Dw_Draw_Trans() = default;
  Dw_Draw_Trans(Gk_Tran const& t, Dw_Draw_Node* child, long colour, Dw_Drawable* owner);

  Draw_Node_ID draw_node_id() const override { return kTrans; }
  void draw(Gk_Qdc& qdc, Gk_Tran const& t) override;
  void draw(HDC dc, Gk_Tran const& t) override;
  void build_rect() override;

  Gk_Tran tran() const { return tran_; }
  void tran(Gk_Tran& t) { tran_ = t; }
  Dw_Draw_Node* child() const { return child_; }

 private:
  Dw_Draw_Node* child_ = nullptr;
  Gk_Tran tran_;
};

// Child nodes drawn in order; owns them.
class Dw_Draw_Nodes : public Dw_Draw_Node {
 public:
  Dw_Draw_Nodes() = default;
  ~Dw_Draw_Nodes() override { node_list_.kill_all(); }

  Draw_Node_ID draw_node_id() const override { return kNodes; }
  void draw(Gk_Qdc& qdc, Gk_Tran const& t) override;
  void draw(HDC dc, Gk_Tran const& t) override;
  void build_rect() override;
  bool pick(Gk_Pt const& cursor, Gk_Pt& hit, double tolerance) override;

  Dw_Draw_List& node_list() { return node_list_; }

 private:
  Dw_Draw_List node_list_;
};

// The kernel's dashed-line node builder (Dw_Node_Builders::dashed_lines),
// installed with the library's hooks: a line-type node over the points in the
// drawable's colour and line scale; null for no line type or a pattern length
// of 0.
Dw_Draw_Node* dw_dashed_lines_node(Dw_Drawable& e, Gk_Pt_Set& points);
