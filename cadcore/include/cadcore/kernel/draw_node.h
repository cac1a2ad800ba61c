#pragma once
// Display-list nodes: the tessellated geometry of a drawable with the colour
// it is drawn in, and the list that holds nodes.
#include <memory>

#include "geomkit/lists/intrusive_list.h"
#include "geomkit/lists/rect.h"
#include "geomkit/values/transform.h"
#include "platform/base/win_types.h"

class Dw_Drawable;
class Gk_Pt_Set;
class Gk_Qdc;

class Dw_Draw_Node {
 public:
  enum Draw_Node_ID : int {
    kPoint = 1,
    kLinesSet = 2,
    kLinesSets = 3,
    kSolid = 4,
    kSolids = 5,
    kImage = 6,
    kTrans = 6,
    kNodes = 8,
  };

  Dw_Draw_Node() = default;
  Dw_Draw_Node(Dw_Draw_Node const&) = delete;
  Dw_Draw_Node& operator=(Dw_Draw_Node const&) = delete;

  virtual ~Dw_Draw_Node();
  virtual Draw_Node_ID draw_node_id() const = 0;
  virtual void draw(Gk_Qdc& qdc, Gk_Tran const& t);
  virtual void draw(HDC dc, Gk_Tran const& t);
  virtual void build_rect();
  virtual bool pick(Gk_Pt const& cursor, Gk_Pt& hit, double tolerance);

  long color() const { return color_; }
  // Stores the colour and keeps it apart from the background (build_color).
  void color(long c);
  // A colour within 100 of the background colour (as packed integers)
  // becomes its complement, so that the node stays visible.
  void build_color();

  Dw_Drawable* drawable() const { return drawable_; }
  void drawable(Dw_Drawable* d) { drawable_ = d; }
  char flag() const { return flag_; }
  void flag(char f) { flag_ = f; }
  Dw_Draw_Node* next() const { return next_; }
  void next(Dw_Draw_Node* n) { next_ = n; }
  Dw_Draw_Node* prev() const { return prev_; }
  void prev(Dw_Draw_Node* n) { prev_ = n; }
  // Cached bounding box; null until built.
  Gk_Rect* rect() const { return rect_.get(); }
  double diagonal_len() const { return rect_ ? rect_->diagonal_len() : 0.0; }

 protected:
  void set_rect(Gk_Rect const& r) { rect_ = std::make_unique<Gk_Rect>(r); }

 private:
  long color_ = 0;
  Dw_Draw_Node* prev_ = nullptr;
  Dw_Draw_Node* next_ = nullptr;
  Dw_Drawable* drawable_ = nullptr;
  std::unique_ptr<Gk_Rect> rect_;
  char flag_ = 0;
};

// A list of nodes. The destructor leaves the nodes alone; kill_all deletes.
class Dw_Draw_List {
 public:
  Dw_Draw_List() = default;
  Dw_Draw_List(Dw_Draw_List const&) = delete;
  Dw_Draw_List& operator=(Dw_Draw_List const&) = delete;
  virtual ~Dw_Draw_List() = default;

  Dw_Draw_Node* head() const { return head_; }
  Dw_Draw_Node* tail() const { return tail_; }
  void add(Dw_Draw_Node* node);
  void add_head(Dw_Draw_Node* node);
  // Unlinks and deletes one node of this list.
  void kill(Dw_Draw_Node* node);
  void kill_all();
  void draw(HDC dc, Gk_Tran const& t);
  void insert(Dw_Draw_Node*, Dw_Drawable*) {}

 private:
  Gk_Intrusive_List<Dw_Draw_Node> chain() { return {head_, tail_}; }

  Dw_Draw_Node* head_ = nullptr;
  Dw_Draw_Node* tail_ = nullptr;
};

// The display nodes the kernel asks of display/, filled in when the library
// is loaded (api/kernel_hooks.cpp). The default is that of a kernel without
// line-type nodes: every curve is drawn solid.
struct Dw_Node_Builders {
  // The node that draws the points in the drawable's dashed line type; null
  // for a solid one (no line type, or one with a pattern length of 0).
  Dw_Draw_Node* (*dashed_lines)(Dw_Drawable& e, Gk_Pt_Set& points) =
      [](Dw_Drawable&, Gk_Pt_Set&) -> Dw_Draw_Node* { return nullptr; };
};

Dw_Node_Builders& dw_node_builders();
