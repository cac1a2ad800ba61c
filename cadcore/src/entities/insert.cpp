/*
 * Block references: Dw_Insert places one block by an insertion point, an angle and three scales,
 * which build_transf folds into trans_. draw, pick and build_draw all map block members through
 * block_->tran() or the block's extents and then trans_, so trans_ must be rebuilt after the
 * point, angle or scale change; build_draw and translate in mode 1 do so. Dw_Minsert repeats the
 * block on a rotated grid, with each cell's transform worked out once in its constructor and
 * deep-copied by copy_cells.
 */
#include "cadcore/entities/insert.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cadcore/entities/block.h"
#include "cadcore/kernel/draw_node.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_readers.h"
#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/surface/draw_helpers.h"
#include "geomkit/surface/qdc.h"
#include "kernel/active_context.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kBackFillSetting = 21;  // bool setting: back colour behind selected references

// Length of an axis after a transform (no translation).
double axis_length(Gk_Vec const& axis, Gk_Tran const& t) {
  return (axis * t).len();
}

}  // namespace

Dw_Block* dw_read_insert_block(Dw_Object& reference) {
  // Dimensions give their own block through dw_dimension_block. Any other object that is not an
  // insert gives null.
  if (reference.object_id() == Dw_Object::kDimension) return dw_dimension_block(reference);
  auto* insert = dynamic_cast<Dw_Insert*>(&reference);
  return insert != nullptr ? insert->block() : nullptr;
}

Dw_Insert::Dw_Insert(Gk_Pt point, double angle, double sx, double sy, double sz)
    : point_(point), angle_(angle), scale_{sx, sy, sz} {}

// The copy is made by the assignment operator, so both share one copying path.
Dw_Insert::Dw_Insert(Dw_Insert const& other) : Dw_Drawable() {
  *this = other;
}

Dw_Insert& Dw_Insert::operator=(Dw_Insert const& other) {
  if (this == &other) return *this;
  assign_drawable(other);
  point_ = other.point_;
  angle_ = other.angle_;
  std::copy_n(other.scale_, 3, scale_);
  // The block is shared by pointer, so both references draw the same block.
  block_ = other.block_;
  trans_ = other.trans_;
  display_flag_ = other.display_flag_;
  explode_list_ = other.explode_list_;
  back_color_ = other.back_color_;
  return *this;
}

Dw_Insert::~Dw_Insert() = default;

void Dw_Insert::scale(double const* three) {
  // A null array leaves the scales unchanged.
  if (three != nullptr) std::copy_n(three, 3, scale_);
}

void Dw_Insert::block(Dw_String name, Dw_Drawing& d) {
  // A name already in the drawing reuses that block. Otherwise an empty block of that name is made
  // at the origin and appended to the drawing's block list.
  block_ = d.find_block(name.ascii());
  if (block_ != nullptr) return;
  block_ = new Dw_Block(Gk_Pt(), name, Dw_String("Block desc"));
  d.block_list().add_tail(block_);
}

void Dw_Insert::build_transf() {
  // A z scale of 0 counts as 1. Scale by the absolute values first, mirror each negative axis,
  // then turn about z and move to the insertion point, so sx = -2 becomes scale 2 followed by a
  // mirror in x.
  double const sz = scale_[2] == 0.0 ? 1.0 : scale_[2];
  Gk_Tran t = scale_transf(std::fabs(scale_[0]), std::fabs(scale_[1]), std::fabs(sz));
  if (scale_[0] < 0.0) t = t * reflect_transf(Gk_Vec(1.0, 0.0, 0.0));
  if (scale_[1] < 0.0) t = t * reflect_transf(Gk_Vec(0.0, 1.0, 0.0));
  t = t * rotate_transf(angle_, Gk_Vec(0.0, 0.0, 1.0));
  trans_ = t * translate_transf(point_ - Gk_Pt());
}

bool Dw_Insert::block_usable() const {
  // A block with no members or with extents shrunk to a point is not drawn, and its extents are
  // not rebuilt.
  return block_ != nullptr && !block_->object_list().is_empty() && !block_->rect().is_pt();
}

// ---- property keys ---------------------------------------------------------------

Gk_Pt Dw_Insert::get_point(int key) {
  return key == kKeyInsertion ? point_ : Dw_Drawable::get_point(key);
}

double Dw_Insert::get_real(int key) {
  switch (key) {
    case kKeyAngle:
      return angle_;
    case kKeyScaleX:
      return scale_[0];
    case kKeyScaleY:
      return scale_[1];
    case kKeyScaleZ:
      return scale_[2];
    default:
      return Dw_Drawable::get_real(key);
  }
}

long Dw_Insert::get_int(int key) {
  // Reported as 0 or 1. set_int counts only the value 1 as shown.
  return key == kKeyShowFlag ? (display_flag_ ? 1 : 0) : Dw_Drawable::get_int(key);
}

char const* Dw_Insert::get_string(int key) {
  if (key != kKeyBlockName) return Dw_Drawable::get_string(key);
  return block_ != nullptr ? block_->name().ascii() : nullptr;
}

void Dw_Insert::set_real(long key, double value) {
  switch (key) {
    case kKeyAngle:
      angle_ = value;
      break;
    case kKeyScaleX:
    case kKeyScaleY:
    case kKeyScaleZ:
      scale_[kKeyScaleX - key] = value;
      break;
    default:
      Dw_Drawable::set_real(key, value);
  }
}

void Dw_Insert::set_int(long key, long value) {
  if (key == kKeyShowFlag) {
    display_flag_ = value == 1;
    return;
  }
  // The back colour is kept here and also passed on to the base class.
  if (key == kKeyBackColour) back_color_ = value;
  Dw_Drawable::set_int(key, value);
}

void Dw_Insert::set_point(long key, Gk_Pt const& value) {
  // Only the insertion key is accepted; trans_ is not rebuilt here.
  if (key == kKeyInsertion) point_ = value;
}

// ---- geometry --------------------------------------------------------------------

void Dw_Insert::build_draw() {
  if (!block_usable()) return;
  // Rebuilds trans_ first, so changed placement shows in the extents.
  build_transf();
  Gk_Rect extents(block_->rect().lt(), block_->rect().rb());
  extents.translate(trans_);
  rect() = extents;
  Gk_Rect overall(block_->all_rect().lt(), block_->all_rect().rb());
  overall.translate(trans_);
  all_rect() = overall;
}

void Dw_Insert::draw_back(Gk_Qdc& qdc, Gk_Tran const& view) {
  HDC const mem = qdc.GetDC();
  if (mem == nullptr) return;
  Gk_Pt const a = rect().lt() * view;
  Gk_Pt const b = rect().rb() * view;
  // The corners are ordered after the view transform because a view that flips y swaps top and
  // bottom.
  RECT area{static_cast<LONG>(std::min(a.x(), b.x())), static_cast<LONG>(std::min(a.y(), b.y())),
            static_cast<LONG>(std::max(a.x(), b.x())), static_cast<LONG>(std::max(a.y(), b.y()))};
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(back_color_));
  FillRect(mem, &area, brush);
  DeleteObject(brush);
}

void Dw_Insert::draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& view) {
  if (!block_usable()) return;
  // The back fill is drawn only for a selected reference on no layer, on the off-screen surface,
  // with the setting on and a back colour other than -1.
  if (general().layer() == nullptr && is_selected() && dc == nullptr &&
      active_settings().get_bool_val(kBackFillSetting) && back_color_ != -1)
    draw_back(qdc, view);
  // Members go through the block's own transform, then the placement, then the view.
  Gk_Tran m = block_->tran() * trans_ * view;
  long const own = general().display_color();
  for (Dw_Object* o = block_->object_list().get_head(); o != nullptr; o = o->next()) {
    if (!o->is_drawable()) continue;
    auto* member = static_cast<Dw_Drawable*>(o);
    if (dc == nullptr) {
      // On the off-screen surface, a member with byclock set takes the reference's display colour,
      // also pushed into its draw node. Others use their own display colour. With a real DC,
      // colours are left alone.
      if (member->general().byclock()) {
        if (member->draw_node() != nullptr) member->draw_node()->color(own);
        qdc.SetColor(static_cast<COLORREF>(own), true);
      } else {
        qdc.SetColor(static_cast<COLORREF>(member->general().display_color()), true);
      }
    }
    member->draw(dc, qdc, m);
  }
}

void Dw_Insert::draw_key_point(HDC dc, Gk_Qdc&, Gk_Tran const& view) {
  // The key point is marked only on a real DC.
  if (dc != nullptr) api_dw_draw_point(dc, point_ * view, 0, 3, 0);
}

bool Dw_Insert::pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit,
                     int& code, int& index) {
  if (block_ == nullptr) return false;
  // Members live in block coordinates: the block's own move, then the
  // insertion transform, as they are drawn.
  Gk_Tran const to_drawing = block_->tran() * trans_;
  Gk_Tran const to_block = to_drawing.inverse();
  Gk_Pt const p = cursor * to_block;
  // The tolerance is scaled into block units by the larger axis of the inverse map. A reference
  // scaled by 2 has axes of 0.5, so a tolerance of 4 becomes 2.
  double const t = tolerance * std::max(axis_length(Gk_Vec(1.0, 0.0, 0.0), to_block),
                                        axis_length(Gk_Vec(0.0, 1.0, 0.0), to_block));
  for (Dw_Object* o = block_->object_list().get_head(); o != nullptr; o = o->next()) {
    if (!o->is_drawable()) continue;
    // The first member hit in list order wins, and its hit point is mapped back to drawing
    // coordinates.
    if (static_cast<Dw_Drawable*>(o)->pick(p, points, t, hit, code, index)) {
      hit = hit * to_drawing;
      return true;
    }
  }
  return false;
}

void Dw_Insert::translate(Gk_Tran const& t, short mode) {
  Gk_Vec const x_axis(std::cos(angle_), std::sin(angle_), 0.0);
  Gk_Vec const x_image = x_axis * t;
  Gk_Vec const y_image = Gk_Vec(-x_axis.y(), x_axis.x(), 0.0) * t;
  // A negative cross product of the images of the reference's x and y axes means the transform
  // mirrors.
  if (x_image.x() * y_image.y() - x_image.y() * y_image.x() < 0.0) {
    // A mirror shows the block mirrored: the x scale turns negative and the
    // reference's x axis goes where the map takes it, half a turn on (the
    // placement the list mirror stores as well).
    double const turned =
        angle_between(Gk_Vec(1.0, 0.0, 0.0), x_image, Gk_Uvec(0.0, 0.0, 1.0)) + kPi;
    // One full turn is taken off when the half-turn pushes the angle to 2π or more.
    angle_ = turned >= 2.0 * kPi ? turned - 2.0 * kPi : turned;
    scale_[0] = -scale_[0];
  } else if (t.rotate()) {
    Gk_Vec const x_image = Gk_Vec(1.0, 0.0, 0.0) * t;
    angle_ += angle_between(Gk_Vec(1.0, 0.0, 0.0), x_image, Gk_Uvec(0.0, 0.0, 1.0));
  }
  // The view scales a selection through this call: the block grows with it.
  scale_[0] *= axis_length(Gk_Vec(1.0, 0.0, 0.0), t);
  scale_[1] *= axis_length(Gk_Vec(0.0, 1.0, 0.0), t);
  point_ = point_ * t;
  // Other modes leave trans_ and the extents as they were until build_draw runs.
  if (mode != 1) return;
  build_transf();
  rect().translate(t);
  all_rect().translate(t);
}

bool Dw_Insert::copy_to(Dw_Object*& target) {
  if (target == nullptr) {
    // A null target becomes a new insert on the same block.
    auto* copy = new Dw_Insert(point_, angle_, scale_[0], scale_[1], scale_[2]);
    copy->block_ = block_;
    target = copy;
  } else if (target->object_id() == kInsert || target->object_id() == kMinsert) {
    auto* t = static_cast<Dw_Insert*>(target);
    t->block_ = block_;
    t->angle_ = angle_;
    std::copy_n(scale_, 3, t->scale_);
    t->point_ = point_;
  }
  return Dw_Drawable::copy_to(target);
}

// ---- multiple references ---------------------------------------------------------

namespace {

// More cells than this come from a damaged file, not from a drawing.
constexpr unsigned long long kMostCells = 1u << 20;

}  // namespace

Dw_Minsert::Dw_Minsert(Gk_Pt point, double angle, double sx, double sy, double sz,
                       unsigned long columns, double column_spacing, unsigned long rows,
                       double row_spacing)
    : Dw_Insert(point, angle, sx, sy, sz),
      columns_(columns),
      rows_(rows),
      column_spacing_(column_spacing),
      row_spacing_(row_spacing) {
  // The cell count is worked out in 64 bits. Zero cells, or more than the limit, such as 2^21
  // columns, leave cell_count_ at 0 and no arrays, so build_draw and draw then do nothing.
  unsigned long long const cells = static_cast<unsigned long long>(columns) * rows;
  if (cells == 0 || cells > kMostCells || columns > kMostCells || rows > kMostCells) return;
  cell_count_ = static_cast<int>(cells);
  cell_points_ = std::make_unique<Gk_Pt[]>(cells);
  cell_transforms_ = std::make_unique<Gk_Tran[]>(cells);
  // turn rotates grid points about the insertion point by the angle. shape scales by the absolute
  // scales and turns, with no mirror and no block transform.
  Gk_Tran const turn = translate_transf(Gk_Pt() - point) *
                       rotate_transf(angle, Gk_Vec(0.0, 0.0, 1.0)) *
                       translate_transf(point - Gk_Pt());
  Gk_Tran const shape = scale_transf(std::fabs(sx), std::fabs(sy), std::fabs(sz)) *
                        rotate_transf(angle, Gk_Vec(0.0, 0.0, 1.0));
  for (unsigned long r = 0; r < rows; ++r)
    for (unsigned long c = 0; c < columns; ++c) {
      // Cells run row by row. With 3 columns, cell (c 2, r 1) is k = 5, sitting 2 column spacings
      // and 1 row spacing from the point before the turn.
      std::size_t const k = static_cast<std::size_t>(r * columns + c);
      Gk_Pt const grid(point.x() + static_cast<double>(c) * column_spacing,
                       point.y() + static_cast<double>(r) * row_spacing, 0.0);
      cell_points_[k] = grid * turn;
      cell_transforms_[k] = shape * translate_transf(cell_points_[k] - Gk_Pt());
    }
}

Dw_Minsert::Dw_Minsert(Dw_Minsert const& other) : Dw_Insert(other) {
  copy_cells(other);
}

Dw_Minsert& Dw_Minsert::operator=(Dw_Minsert const& other) {
  if (this == &other) return *this;
  Dw_Insert::operator=(other);
  copy_cells(other);
  return *this;
}

void Dw_Minsert::copy_cells(Dw_Minsert const& other) {
  columns_ = other.columns_;
  rows_ = other.rows_;
  column_spacing_ = other.column_spacing_;
  row_spacing_ = other.row_spacing_;
  cell_count_ = other.cell_count_;
  // The arrays are replaced by new copies, never shared. A source with no cells leaves both null.
  cell_points_.reset();
  cell_transforms_.reset();
  if (cell_count_ == 0) return;
  std::size_t const n = static_cast<std::size_t>(cell_count_);
  cell_points_ = std::make_unique<Gk_Pt[]>(n);
  cell_transforms_ = std::make_unique<Gk_Tran[]>(n);
  std::copy_n(other.cell_points_.get(), n, cell_points_.get());
  std::copy_n(other.cell_transforms_.get(), n, cell_transforms_.get());
}

void Dw_Minsert::build_draw() {
  Dw_Block* b = block();
  if (b == nullptr || cell_count_ == 0) return;
  Gk_Rect extents;
  Gk_Rect overall;
  // The extents are the union of the block's extents under every cell transform, with the first
  // cell starting the union.
  for (int i = 0; i < cell_count_; ++i) {
    Gk_Rect e(b->rect().lt(), b->rect().rb());
    e.translate(cell_transforms_[static_cast<std::size_t>(i)]);
    Gk_Rect a(b->all_rect().lt(), b->all_rect().rb());
    a.translate(cell_transforms_[static_cast<std::size_t>(i)]);
    if (i == 0) {
      extents = e;
      overall = a;
    } else {
      extents.union_rect(e);
      overall.union_rect(a);
    }
  }
  rect() = extents;
  all_rect() = overall;
}

void Dw_Minsert::draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& view) {
  Dw_Block* b = block();
  if (b == nullptr || cell_count_ == 0) return;
  for (int i = 0; i < cell_count_; ++i) {
    // Each cell draws every drawable member of the block with its own transform before the view.
    Gk_Tran m = cell_transforms_[static_cast<std::size_t>(i)] * view;
    for (Dw_Object* o = b->object_list().get_head(); o != nullptr; o = o->next())
      if (o->is_drawable()) static_cast<Dw_Drawable*>(o)->draw(dc, qdc, m);
  }
}
