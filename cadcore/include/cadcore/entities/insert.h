#pragma once
// Block references: one block shown at an insertion point, turned and
// scaled (Dw_Insert), or repeated in rows and columns (Dw_Minsert). A
// reference never owns its block; the drawing's block list does.
#include <memory>

#include "cadcore/kernel/drawable.h"
#include "geomkit/lists/void_list.h"

class Dw_Block;
class Dw_Drawing;
class Dw_Snap;

class Dw_Insert : public Dw_Drawable {
 public:
  Dw_Insert() = default;
  // No block yet and the identity transform: build_transf or build_draw
  // makes the insertion transform.
  Dw_Insert(Gk_Pt point, double angle, double sx, double sy, double sz);
  // Every member; the explode list copied node by node, the block shared.
  Dw_Insert(Dw_Insert const& other);
  Dw_Insert& operator=(Dw_Insert const& other);
  // Frees the explode list's nodes; the block is not touched.
  ~Dw_Insert() override;

  Dw_ID object_id() const override { return kInsert; }
  Dw_Type object_type() const override { return kContainer; }
  bool copy_to(Dw_Object*& target) override;
  Gk_Pt get_point(int key) override;
  double get_real(int key) override;
  long get_int(int key) override;
  // kKeyBlockName: the block's name, null without a block.
  char const* get_string(int key) override;
  void set_real(long key, double value) override;
  void set_int(long key, long value) override;
  void set_point(long key, Gk_Pt const& value) override;
  // Asks the block's members through the inverse insertion transform with
  // the tolerance scaled alike; the hit comes back in drawing coordinates.
  // False without a block.
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  bool pick(Dw_Snap&, Gk_Tran const&) { return false; }
  void build_draw() override;
  void draw_key_point(HDC dc, Gk_Qdc& qdc, Gk_Tran const& t) override;
  void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) override;
  void translate(Gk_Tran const& t, short mode) override;

  Gk_Pt point() const { return point_; }
  void point(Gk_Pt const& p) { point_ = p; }
  double angle() const { return angle_; }
  void angle(double a) { angle_ = a; }
  double* scale() { return scale_; }
  // Copies three factors: x, y, z.
  void scale(double const* three);
  Dw_Block* block() const { return block_; }
  Dw_Block* GetBlock() const { return block_; }
  void block(Dw_Block* b) { block_ = b; }
  // Binds the block of that name (case ignored); a name no block has gets a
  // new empty block at the end of the drawing's block list.
  void block(Dw_String name, Dw_Drawing& d);
  Gk_Tran& trans() { return trans_; }
  bool display_flag() const { return display_flag_; }
  void display_flag(bool on) { display_flag_ = on; }
  Gk_Void_List& explode_list() { return explode_list_; }
  long back_color() const { return back_color_; }
  void back_color(long c) { back_color_ = c; }

  // trans = scale by |factors| (z 0 taken as 1), mirror x and y for negative
  // factors, turn by the angle, move to the insertion point.
  void build_transf();

 protected:
  // Whether the block can be shown: bound, with members and extents that
  // are more than a point.
  bool block_usable() const;

 private:
  void draw_back(Gk_Qdc& qdc, Gk_Tran const& view);

  Gk_Pt point_;
  double angle_ = 0.0;
  double scale_[3] = {1.0, 1.0, 1.0};
  Dw_Block* block_ = nullptr;
  Gk_Tran trans_;
  bool display_flag_ = false;
  Gk_Void_List explode_list_;
  long back_color_ = -1;
};

class Dw_Minsert : public Dw_Insert {
 public:
  Dw_Minsert() = default;
  // Cell (row i, column j) lies at point + (j · column spacing, i · row
  // spacing), turned about the point by the angle.
  Dw_Minsert(Gk_Pt point, double angle, double sx, double sy, double sz, unsigned long columns,
             double column_spacing, unsigned long rows, double row_spacing);
  Dw_Minsert(Dw_Minsert const& other);
  Dw_Minsert& operator=(Dw_Minsert const& other);
  ~Dw_Minsert() override = default;

  Dw_ID object_id() const override { return kMinsert; }
  // Makes no copy.
  bool copy_to(Dw_Object*&) override { return false; }
  bool pick(Gk_Pt const&, Gk_Pt_List&, double, Gk_Pt&, int&, int&) override { return false; }
  void build_draw() override;
  void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) override;

  unsigned long columns() const { return columns_; }
  unsigned long rows() const { return rows_; }
  double column_spacing() const { return column_spacing_; }
  double row_spacing() const { return row_spacing_; }
  int cell_count() const { return cell_count_; }
  // Null without cells.
  Gk_Pt const* cell_points() const { return cell_points_.get(); }
  Gk_Tran const* cell_transforms() const { return cell_transforms_.get(); }

 private:
  void copy_cells(Dw_Minsert const& other);

  unsigned long columns_ = 0;
  unsigned long rows_ = 0;
  double column_spacing_ = 0.0;
  double row_spacing_ = 0.0;
  int cell_count_ = 0;
  std::unique_ptr<Gk_Pt[]> cell_points_;
  std::unique_ptr<Gk_Tran[]> cell_transforms_;
};

// The kernel's reference reader (dw_insert_block): the block a single or
// multiple reference, or a dimension shown through a block, shows.
Dw_Block* dw_read_insert_block(Dw_Object& reference);
