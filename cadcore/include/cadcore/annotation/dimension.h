#pragma once
// Dimensions: extension lines, a dimension line or arc, arrow heads and the
// measured value in a stroke font, built as display nodes from a few
// definition points. The kind is flag & 7:
//   0 linear: dim_pt2, dim_pt3 measured, definition_pt on the dimension line
//     (horizontal when its x is that of a measured point, else vertical);
//   1 aligned: dim_pt2, dim_pt3, definition_pt one end of the line; a stored
//     measurement is kept;
//   2 angle between the line dim_pt2-dim_pt3 and the line dim_pt4-definition_pt,
//     the arc through arcdef_pt;
//   3 diameter definition_pt-dim_pt4; 4 radius, centre definition_pt, dim_pt4
//     on the circle; both with the text at text_mid;
//   5 angle at the vertex dim_pt4 between dim_pt2 and dim_pt3, the arc
//     through definition_pt.
// A dimension may instead show a named block through its own reference.
#include <memory>
#include <string>

#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/object_list.h"

class Dw_Block;
class Dw_Dim_Style;
class Dw_Draw_Lines_Set;
class Dw_Draw_Lines_Sets;
class Dw_Draw_List;
class Dw_Draw_Node;
class Dw_Draw_Solid;
class Dw_Insert;

class Dw_Dimension : public Dw_Drawable {
 public:
  enum Kind : int { kLinear = 0, kAligned, kAngular, kDiameter, kRadius, kAngular3 };
  // Pick codes.
  static constexpr int kTextHit = 82;
  static constexpr int kLineHit = 63;

  // The style made from the settings, recording paused.
  Dw_Dimension();
  Dw_Dimension(Dw_Dimension const&) = delete;
  Dw_Dimension& operator=(Dw_Dimension const&) = delete;
  ~Dw_Dimension() override;

  Dw_ID object_id() const override { return kDimension; }
  Dw_Type object_type() const override { return kTextFamily; }
  // Texts, block, points, angles, measurement, kind, style name and style.
  bool copy_to(Dw_Object*& target) override;
  double get_real(int key) override;
  void set_real(long key, double value) override;
  // Key 34 sets the style's decimal places.
  void set_int(long key, long value) override;
  void set_point(long, Gk_Pt const&) override {}
  void set_string(long, char const*) override {}
  // Through the reference when there is one; else the text gives 82 with
  // text_mid, an extension or dimension line 63; arrow heads are not picked.
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  void build_draw() override;
  void draw_key_point(HDC dc, Gk_Qdc& qdc, Gk_Tran const& t) override;
  void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) override;
  // The seven points (recorded first); mode 1 also the nodes, the centre and
  // the extents.
  void translate(Gk_Tran const& t, short mode) override;

  // Accessors; every setter records a backup first.
  Gk_Pt definition_pt() const { return definition_pt_; }
  void definition_pt(Gk_Pt const& p);
  Gk_Pt text_mid() const { return text_mid_; }
  void text_mid(Gk_Pt const& p);
  Gk_Pt insert_pt() const { return insert_pt_; }
  void insert_pt(Gk_Pt const& p);
  Gk_Pt dim_pt2() const { return dim_pt2_; }
  void dim_pt2(Gk_Pt const& p);
  Gk_Pt dim_pt3() const { return dim_pt3_; }
  void dim_pt3(Gk_Pt const& p);
  Gk_Pt dim_pt4() const { return dim_pt4_; }
  void dim_pt4(Gk_Pt const& p);
  Gk_Pt arcdef_pt() const { return arcdef_pt_; }
  void arcdef_pt(Gk_Pt const& p);
  double leader_len() const { return leader_len_; }
  void leader_len(double v);
  double dim_angle() const { return dim_angle_; }
  void dim_angle(double v);
  double hor_dir() const { return hor_dir_; }
  void hor_dir(double v);
  double oblique_angle() const { return oblique_angle_; }
  void oblique_angle(double v);
  double text_angle() const { return text_angle_; }
  void text_angle(double v);
  double block_angle() const { return block_angle_; }
  void block_angle(double v);
  unsigned char flag_byte() const { return flag_; }
  void flag_byte(unsigned char f);
  int kind() const { return flag_ & 7; }
  double measurement() const { return measurement_; }
  void measurement(double v);
  char const* dim_text() const { return dim_text_.c_str(); }
  void dim_text(char const* s);
  char const* pseundo_blk() const { return pseudo_block_.c_str(); }
  void pseundo_blk(char const* s);
  char const* dimstyle_name() const { return dimstyle_name_.c_str(); }
  void dimstyle_name(char const* s) { dimstyle_name_ = s != nullptr ? s : ""; }
  Dw_Insert* insert() const { return insert_.get(); }
  Dw_Dim_Style* dim_style() const { return style_.get(); }
  Dw_Object_List& object_list() { return objects_; }
  Gk_Pt centre() const { return centre_; }
  // Stores the name; when the drawing has that block a reference to it at
  // the origin (scale 1, no turn) shows the dimension from then on.
  void block_name(char const* name, Dw_Drawing& d);
  // "%.<decimals>f".
  std::string get_dim_dec_string() const;
  void draw_boundary_lines() {}
  void draw_dim_text() {}

  // The nodes of the last build; null when not made.
  Dw_Draw_Lines_Sets* text_node() const { return text_node_; }
  Dw_Draw_Lines_Sets* extension_node(int i) const { return i == 0 ? ext1_node_ : ext2_node_; }
  Dw_Draw_Lines_Set* line_node() const { return line_node_; }
  Dw_Draw_Lines_Set* extra_node() const { return extra_node_; }
  Dw_Draw_Solid* arrow_node(int i) const { return i == 0 ? arrow1_node_ : arrow2_node_; }

  // Node builders: each appends its node to the list and returns it (null
  // when there is nothing to draw).
  // Extension line from a measured point towards an end of the dimension
  // line: the point itself, and the line from the gap to past the end.
  Dw_Draw_Lines_Sets* create_dim_bounder_line_drawnode(Dw_Draw_List& list, Gk_Pt const& from,
                                                       Gk_Pt const& to);
  Dw_Draw_Lines_Set* create_dim_line_drawnode(Dw_Draw_List& list, Gk_Pt const& a, Gk_Pt const& b);
  // n points counter-clockwise from angle a0 to a1 (radians).
  Dw_Draw_Lines_Set* create_dim_arc_drawnode(Dw_Draw_List& list, Gk_Pt const& centre, double r,
                                             double a0, double a1, unsigned long n);
  // The head lies along +direction behind its tip.
  Dw_Draw_Solid* create_dim_arrow_drawnode(Dw_Draw_List& list, Gk_Pt const& tip,
                                           Gk_Vec const& direction);
  // The text at `at` along `direction`, never upside down, lifted off its
  // line by the style's text gap.
  Dw_Draw_Lines_Sets* create_dim_text_drawnode(Dw_Draw_List& list, std::string const& text,
                                               Gk_Pt const& at, Gk_Vec const& direction);
  // The extension line of an angle's leg when the arc end is off the leg.
  Dw_Draw_Lines_Sets* deal_with_angular_dimension(Dw_Draw_List& list, Gk_Pt const& arc_end,
                                                  Gk_Pt const& a, Gk_Pt const& b);

 private:
  void clear_nodes();
  void build_linear(Dw_Draw_List& list);
  void build_aligned(Dw_Draw_List& list);
  void build_angular(Dw_Draw_List& list);
  void build_diameter(Dw_Draw_List& list);
  void build_radius(Dw_Draw_List& list);
  void build_angular3(Dw_Draw_List& list);
  // The arc of an angle, its arrows and its text; a0 < a1 (radians).
  void build_angle_arc(Dw_Draw_List& list, Gk_Pt const& centre, double r, double a0, double a1,
                       unsigned long n);
  // Where a diameter's or radius's text starts so that it stays clear of
  // the circle.
  Gk_Pt circle_text_start(std::string const& text, bool outside);
  std::string number() const;

  std::string dim_text_;
  std::string pseudo_block_;
  std::string dimstyle_name_;
  Gk_Pt definition_pt_, text_mid_, insert_pt_, dim_pt2_, dim_pt3_, dim_pt4_, arcdef_pt_;
  double leader_len_ = 0.0;
  double dim_angle_ = 0.0;
  double hor_dir_ = 0.0;
  double oblique_angle_ = 0.0;
  double text_angle_ = 0.0;
  double block_angle_ = 0.0;
  unsigned char flag_ = 0;
  double measurement_ = 0.0;
  std::unique_ptr<Dw_Insert> insert_;
  std::unique_ptr<Dw_Dim_Style> style_;
  Dw_Object_List objects_;
  Dw_Draw_Lines_Sets* text_node_ = nullptr;
  Dw_Draw_Lines_Sets* ext1_node_ = nullptr;
  Dw_Draw_Lines_Sets* ext2_node_ = nullptr;
  Dw_Draw_Lines_Set* line_node_ = nullptr;
  Dw_Draw_Lines_Set* extra_node_ = nullptr;
  Dw_Draw_Solid* arrow1_node_ = nullptr;
  Dw_Draw_Solid* arrow2_node_ = nullptr;
  Gk_Pt centre_;
};

// The kernel's dimension readers (dw_dimension_text_mid, dw_dimension_block):
// the middle of the text, false for other drawables; the block a dimension
// shows through its own reference, null when it draws itself.
bool dw_read_dimension_text_mid(Dw_Drawable& e, Gk_Pt& mid);
Dw_Block* dw_read_dimension_block(Dw_Object& dimension);
