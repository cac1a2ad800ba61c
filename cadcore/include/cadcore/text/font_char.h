#pragma once
// One compiled stroke glyph of a shape-source font: its strokes as the
// compiler collects them, the same strokes as runs of points, and the pen
// position after the glyph.
#include "cadcore/kernel/object.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/lists/void_list.h"
#include "platform/base/win_types.h"

class Dw_Font_Char : public Dw_Attribute {
 public:
  Dw_Font_Char() = default;
  explicit Dw_Font_Char(unsigned short code) : index_(code) {}
  // The strokes are owned.
  Dw_Font_Char(Dw_Font_Char const&) = delete;
  Dw_Font_Char& operator=(Dw_Font_Char const&) = delete;
  ~Dw_Font_Char() override;

  Dw_ID object_id() const override { return kFontLibrary; }

  unsigned short index() const { return index_; }
  Gk_Pt_Sets& position_set() { return position_set_; }
  // Strokes: each a Gk_Void_List of Gk_Pt* (z 0), all owned by the glyph.
  Gk_Void_List& position_list() { return position_list_; }
  Gk_Pt const& end_pos() const { return end_pos_; }

  // Starts a new, empty stroke after the others.
  void new_pos_list();
  // Appends (x, y, 0) to the last stroke; nothing when none was started.
  void add_pos(double x, double y);
  void set_end_pos(double x, double y) { end_pos_ = Gk_Pt(x, y, 0.0); }
  // Drops the strokes of fewer than two points, then makes the runs of
  // position_set from the rest in order (no strokes left: the runs stay).
  void conver_list_to_set();
  // Appends a copy of the runs mapped through t and moved by the pen (the
  // caller owns it; nothing when there are no runs); the pen moves by the
  // end position mapped through t.
  void char_2_pts_sets(Gk_Void_List& out, Gk_Tran const& t, Gk_Pt& pen);
  // Draws the runs scaled by size, turned by angle (radians) and placed at
  // the pen, then through the view, in blue (0xFF0000); the pen becomes the
  // end position so placed.
  void draw(HDC dc, Gk_Tran& view, double size, double angle, Gk_Pt& pen);

 private:
  void free_strokes();

  unsigned short index_ = 0;
  Gk_Pt_Sets position_set_;
  Gk_Pt end_pos_;
  Gk_Void_List position_list_;
};
