// The walk over the layout grid: the cells row by row with both heads, the
// bands of free entities around them, and the end feed.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cadcore/curves/geom.h"
#include "cadcore/kernel/object_list.h"
#include "cnc/base/layer_info.h"
#include "cnc/module/file_module.h"
#include "dual_head_job.h"
#include "geomkit/values/transform.h"
#include "jobstream/emission/job_emission.h"
#include "jobstream/twohead/two_laser_output.h"

namespace twohead_build {

// Takes the grid entities of one column in row0 or row1. The second row lets callers take a
// neighbouring row with the first.
std::vector<Dw_Drawable*> DualHeadJob::GridEntities(int row0, int row1, int column) const {
  std::vector<Dw_Drawable*> out;
  for (Dw_Drawable* e : all_) {
    if (IsFreeEntity(e) || DualSlot(e, kUserSlotArrayCol) != column) continue;
    const int row = DualSlot(e, kUserSlotArrayRow);
    if (row == row0 || row == row1) out.push_back(e);
  }
  return out;
}

// Free entities not yet cut.
std::vector<Dw_Drawable*> DualHeadJob::FreeEntities() const {
  // Entities a band has already written carry done mark 1 and are skipped, as is anything that is
  // not geometry.
  std::vector<Dw_Drawable*> out;
  for (Dw_Drawable* e : all_)
    if (IsFreeEntity(e) && DualSlot(e, kUserSlotDoneMark) != 1 &&
        e->object_type() == Dw_Object::kGeometry)
      out.push_back(e);
  return out;
}

bool DualHeadJob::Grid() {
  // span is the number of column steps per row. Example: columns 5 and n1 2 give span 3, with head
  // 1 on l 0..1 and head 2 on l+2 = 2..4. With columns 4 and n1 2, span is 2. The offset is
  // truncated to µm: 612.3456 mm gives 612345.
  const int n1 = v_.head1_columns;
  const int span = 2 * n1 < columns_ ? columns_ - n1 : n1;
  ctx_.info->headDistanceUm = static_cast<std::int32_t>(std::trunc(v_.offset * 1000.0));
  distance_ = v_.distance;
  if (!v_.adjusted) WriteDistance(v_.distance);
  if (rows_ > 1 || columns_ > 1) {
    bool moved = false;
    if (!LeadingBand(moved)) return false;
  }
  for (int k = 0; k < std::max(rows_, 0); ++k) {
    const int row = rows_rising_ ? k : rows_ - 1 - k;
    // Rows alternate direction, and reverse_ flips the pattern. Row bands run only on even k: the
    // band of the row's starting head first, that of the other head after the row's cells.
    const bool forward = (k % 2 == 0) != reverse_;
    bool moved = false;
    if (k % 2 == 0 && !RowBand(row, forward ? kHeadOne : kHeadTwo, moved)) return false;
    for (int j = 0; j < span; ++j) {
      const int l = forward ? j : span - 1 - j;
      bool change = false;
      // With adjusted distances, a forward row passes v_.distance to its first cell and writes
      // v_.offset before its last. A backward row writes v_.offset first and passes v_.distance to
      // its second cell.
      if (v_.adjusted) {
        if (forward && j == 0) change = true;
        if (forward && j == span - 1) WriteDistance(v_.offset);
        if (!forward && j == 0) WriteDistance(v_.offset);
        if (!forward && j == 1) change = true;
      }
      const bool head1 = l < n1 && CellAt(row, l);
      const bool head2 = CellAt(row, l + n1);
      if (!head1 && !head2) continue;
      if (!Cell(row, l, head1, head2, change ? v_.distance : distance_, change)) return false;
    }
    if (k % 2 == 0 && !RowBand(row, forward ? kHeadTwo : kHeadOne, moved)) return false;
  }
  // The no-grid opcode goes out once per job for a grid of at most one cell; Begin resets the
  // flag.
  if (rows_ <= 1 && columns_ <= 1 && !ctx_.two_heads.no_grid_written) {
    ctx_.stream.Write(JobOpcode::kSmartNoGrid, {});
    ctx_.two_heads.no_grid_written = true;
  }
  if (!TrailingBand()) return false;
  // Only head feed outside continuous cut ends with EndFeed. A failed stream returns false through
  // Fail("").
  if (s_.continuous_cut == 0 && s_.feed_mode == kFeedByHead) EndFeed();
  return !ctx_.stream.failed() || Fail("");
}

// A head-2 cell where head 1 has none is cut from head 1's column: the
// copy stands `distance` to the left, tagged with that column.
bool DualHeadJob::TakeForCell(Dw_Drawable* e, int index, int row, int column, bool head1,
                              std::vector<Dw_Drawable*>& out) {
  // A false return lets CollectCell keep searching the cell's list.
  if (DualSlot(e, kUserSlotArrayGroup) != index || DualSlot(e, kUserSlotArrayRow) != row)
    return false;
  if (head1) {
    if (DualSlot(e, kUserSlotArrayCol) != column) return false;
    out.push_back(e);
    return true;
  }
  if (DualSlot(e, kUserSlotArrayCol) != column + v_.head1_columns) return false;
  // The copy is kept in two_heads.copies. It is shifted left by cell_distance_ and relabelled, so
  // it cuts in head 1's column.
  Dw_Object* copy = nullptr;
  if (!e->copy_to(copy) || copy == nullptr) return false;
  auto* d = static_cast<Dw_Drawable*>(copy);
  d->translate(translate_transf(Gk_Vec(-cell_distance_, 0.0, 0.0)), 0);
  SetDualSlot(d, kUserSlotArrayGroup, index);
  SetDualSlot(d, kUserSlotArrayRow, row);
  SetDualSlot(d, kUserSlotArrayCol, column);
  d->build_draw();
  ctx_.two_heads.copies.emplace_back(copy);
  out.push_back(d);
  return true;
}

bool DualHeadJob::CollectCell(int row, int column, bool head1, std::vector<Dw_Drawable*>& out) {
  // With continuous cut every matching entity is taken. Otherwise the break ends a template's list
  // after its first taken entity.
  const bool every = s_.continuous_cut != 0;
  const int source_column = head1 ? column : column + v_.head1_columns;
  const auto candidates = [&](int index) -> const std::vector<Dw_Drawable*>& {
    // A missing cell yields a static empty list.
    static const std::vector<Dw_Drawable*> kNone;
    const auto it = by_cell_.find({index, row, source_column});
    return it != by_cell_.end() ? it->second : kNone;
  };
  for (int index : templates_)
    for (Dw_Drawable* e : candidates(index))
      if (e->object_id() == Dw_Object::kBlockNew &&
          TakeForCell(e, index, row, column, head1, out) && !every)
        break;
  // Blocks come first, then plain entities layer by layer in used-layer order, matched by colour.
  for (const UsedLayer& u : ctx_.layers->m_vUsedLay) {
    if (!u.used || u.mode == kLayerModeBitmap) continue;
    const LayerInfo* r = ctx_.VectorLayer(u.layer);
    if (r == nullptr || r->output != 1) continue;
    for (int index : templates_)
      for (Dw_Drawable* e : candidates(index))
        if (e->object_id() != Dw_Object::kBlockNew && e->GetColor() == r->layer &&
            TakeForCell(e, index, row, column, head1, out) && !every)
          break;
  }
  return !out.empty();
}

// The cell's entities in cutting order, starting from the corner nearest
// the head.
bool DualHeadJob::OrderCell(const std::vector<Dw_Drawable*>& cell) {
  // Distances from the head to the box's top-left (a), bottom-left (b) and top-right (c) corners
  // choose the sort direction and start corner. Empty extents give false. Without an order
  // callback the cell keeps drawing order.
  Gk_Rect box;
  if (!ExtentsOf(cell, box)) return false;
  const Gk_Pt& p = position_;
  const double to_a = std::hypot(p.x() - Lft(box), p.y() - Tp(box));
  const double to_b = std::hypot(p.x() - Lft(box), p.y() - Btm(box));
  const double to_c = std::hypot(p.x() - Rgt(box), p.y() - Tp(box));
  JobOrderRequest r;
  r.current = position_;
  r.placed = true;
  if (s_.sort_dir <= 1) {
    r.dir = to_a < to_b ? 0 : 1;
    r.start_corner = to_a < to_c ? 2 : 3;
  } else {
    r.start_corner = to_a < to_b ? 0 : 1;
    r.dir = to_a < to_c ? 2 : 3;
  }
  ctx_.ordered->clear();
  if (ctx_.order_entities) return ctx_.order_entities(cell, r);
  ctx_.ordered->assign(cell.begin(), cell.end());
  return true;
}

bool DualHeadJob::Cell(int row, int column, bool head1, bool head2, double distance,
                       bool distance_change) {
  // cell_distance_ is set before collecting, because TakeForCell shifts head-2 copies by it.
  cell_distance_ = distance;
  std::vector<Dw_Drawable*> cell;
  if (!CollectCell(row, column, head1, cell)) return true;
  const std::string where =
      "grid cell at row " + std::to_string(row) + ", column " + std::to_string(column);
  if (!OrderCell(cell)) return Fail(where);
  if (ctx_.ordered->empty()) return true;  // nothing in it long enough to cut
  RecordForSimulation(head1, head2, false, distance);
  Dw_Drawable* first = ctx_.ordered->front();
  // The cut starts at the first path point of the first ordered entity, or at its box's lower left
  // corner when it has no path.
  Gk_Pt start = first->all_rect().lb();
  if (first->object_type() == Dw_Object::kGeometry) {
    const Gk_Pt_Set& path = static_cast<Dw_Geom*>(first)->edge_New();
    if (path.count() > 0) start = path[0];
  }
  Gk_Vec gap(0.0, 0.0, 0.0);
  if (!ctx_.two_heads.first_point) {
    ctx_.two_heads.first_point = true;
    position_ = start;
    // Offsets are in µm, rounded half up: 12.3456 mm from the origin gives 12345.6 + 0.5,
    // truncated to 12346.
    ctx_.info->firstPointOffsetXUm =
        static_cast<std::int32_t>(std::trunc((start.x() - ctx_.origin.x()) * 1000.0 + 0.5));
    ctx_.info->firstPointOffsetYUm =
        static_cast<std::int32_t>(std::trunc((start.y() - ctx_.origin.y()) * 1000.0 + 0.5));
  } else if ((start - position_).len() > 0.01) {
    EmitTravel(ctx_, position_, start, s_.none_vel, s_.none_acc, true);
    position_ = start;
  } else {
    // A start within 0.01 mm gets no travel. Its small difference is subtracted from position_
    // after each emitted entity.
    gap = start - position_;
  }
  if (distance_change) WriteDistance(distance);
  // Path modes other than 0 and 1 write no cell entities.
  if (s_.path_mode != 0 && s_.path_mode != 1) return true;
  return EmitCellEntities(row, column, head1, head2, gap) || Fail(where);
}

bool DualHeadJob::EmitCellEntities(int row, int column, bool head1, bool head2,
                                   const Gk_Vec& gap) {
  // The loop runs over a copy, so any change the emit calls make to ctx_.ordered does not affect
  // it.
  const std::vector<Dw_Drawable*> order = *ctx_.ordered;
  for (Dw_Drawable* e : order) {
    if (e->object_type() != Dw_Object::kGeometry) continue;
    auto& g = static_cast<Dw_Geom&>(*e);
    const int layer = ctx_.LayerIndexOf(g);
    const LayerInfo* r = ctx_.VectorLayer(layer);
    if (r == nullptr) continue;
    WriteTwoHeadLayerBlock(ctx_, layer);
    SetCellMotion(ctx_, layer, g);
    const Gk_Rect& extents = g.rect();
    // A small-hole layer sends entities narrower and lower than HOLEDIA to the dot writer with
    // both head flags. Any result but 1 ends the cell.
    const bool hole =
        r->SmallHole != 0 && extents.width() < r->HOLEDIA && extents.heigh() < r->HOLEDIA;
    const int done =
        hole ? EmitCellDot(ctx_, g, layer, position_, head1, head2, row, column,
                           v_.head1_columns)
             : EmitCellGeometry(ctx_, g, layer, position_, head1, row, column, v_.head1_columns);
    if (done != 1) return false;
    position_ = position_ - gap;
  }
  return true;
}

// A simulation follows the ordered entities: each one's path with the heads
// that cut it. The job is still written, so the animation shows the job the
// machine would get.
void DualHeadJob::RecordForSimulation(bool head1, bool head2, bool head2_own, double offset) {
  TwoHeadSimRecord heads;
  heads.head1 = head1;
  heads.head2 = head2;
  heads.head2_own = head2_own;
  heads.offset = offset;
  RecordOrderedPaths(ctx_, heads);
}

void RecordOrderedPaths(JobContext& ctx, const TwoHeadSimRecord& heads) {
  // Nothing is recorded unless simulating. Each geometry with a path gets one record with the
  // heads' flags and a copy of its points.
  if (!ctx.simulating) return;
  for (Dw_Drawable* e : *ctx.ordered) {
    if (e == nullptr || e->object_type() != Dw_Object::kGeometry) continue;
    const Gk_Pt_Set& path = static_cast<Dw_Geom*>(e)->edge_New();
    if (path.count() < 1) continue;
    TwoHeadSimRecord r = heads;
    r.path.reserve(static_cast<std::size_t>(path.count()));
    for (int i = 0; i < path.count(); ++i) r.path.push_back(path[i]);
    ctx.two_head_records.push_back(std::move(r));
  }
}

// The list's entities of one head, ordered from where the sorter stands
// (head 2's from its own place) and written.
bool DualHeadJob::OrderAndEmit(const std::vector<Dw_Drawable*>& list, int head,
                               double band_height) {
  std::vector<Dw_Drawable*> input;
  for (Dw_Drawable* e : list)
    if (DualSlot(e, kUserSlotHead) == head) input.push_back(e);
  if (input.empty()) return true;
  // Head 2 orders from the sorter's place shifted by (offset, min_dis_y), and the sorter's result
  // is shifted back. Example: current (100,50), offset 600, min_dis_y 0 asks from (700,50). An end
  // at (900,80) leaves current_ at (300,80).
  const Gk_Vec shift = head == kHeadTwo ? Gk_Vec(v_.offset, s_.min_dis_y, 0.0) : Gk_Vec(0, 0, 0);
  JobOrderRequest r;
  r.current = current_ + shift;
  r.band_height = band_height;
  ctx_.ordered->clear();
  bool ordered = true;
  if (ctx_.order_entities) {
    ordered = ctx_.order_entities(input, r);
  } else {
    ctx_.ordered->assign(input.begin(), input.end());
  }
  current_ = r.current - shift;
  if (!ordered) return Fail("free entities of head " + std::to_string(head));
  RecordForSimulation(head == kHeadOne, head == kHeadTwo, head == kHeadTwo, v_.offset);
  return EmitOrderedForHead(ctx_, position_, head, false) >= 0 || Fail("");
}

bool DualHeadJob::EmitBand(const std::vector<Dw_Drawable*>& band, bool& moved) {
  if (band.empty()) return true;
  // Entities are marked done before writing, so FreeEntities does not offer them again. moved is
  // set when the head's place changes.
  for (Dw_Drawable* e : band) SetDualSlot(e, kUserSlotDoneMark, 1);
  if (v_.adjusted) WriteDistance(v_.offset);
  const Gk_Pt before = position_;
  const bool ok = OrderAndEmit(band, kHeadOne) && OrderAndEmit(band, kHeadTwo);
  moved = moved || before.x() != position_.x() || before.y() != position_.y();
  return ok;
}

bool DualHeadJob::LeadingBand(bool& moved) {
  Gk_Rect cell;
  // The reference is the extents of column 0 in the first row walked. Free entities reaching over
  // 5 mm beyond its outer edge form the band.
  if (!ExtentsOf(GridEntities(rows_rising_ ? 0 : rows_ - 1, -2, 0), cell)) return true;
  std::vector<Dw_Drawable*> band;
  for (Dw_Drawable* e : FreeEntities()) {
    const Gk_Rect& r = e->rect();
    if (rows_rising_ ? Btm(r) < Btm(cell) - kLeadingBandMargin
                     : Tp(r) > Tp(cell) + kLeadingBandMargin)
      band.push_back(e);
  }
  return EmitBand(band, moved);
}

bool DualHeadJob::RowBand(int row, int head, bool& moved) {
  const int column = head == kHeadOne ? 0 : columns_ - 1;
  Gk_Rect ref;
  // The reference box covers this row and the next, or the previous when reverse_. The band holds
  // that head's free entities that begin within 10 mm past the box's far edge.
  if (!ExtentsOf(GridEntities(row, reverse_ ? row - 1 : row + 1, column), ref)) return true;
  std::vector<Dw_Drawable*> band;
  for (Dw_Drawable* e : FreeEntities()) {
    if (DualSlot(e, kUserSlotHead) != head) continue;
    const Gk_Rect& r = e->rect();
    if (rows_rising_ ? Btm(r) < Tp(ref) + kRowBandMargin : Tp(r) > Btm(ref) - kRowBandMargin)
      band.push_back(e);
  }
  if (band.empty()) return true;
  for (Dw_Drawable* e : band) SetDualSlot(e, kUserSlotDoneMark, 1);
  if (v_.adjusted) WriteDistance(v_.offset);
  const Gk_Pt before = position_;
  const bool ok = OrderAndEmit(band, head);
  moved = moved || before.x() != position_.x() || before.y() != position_.y();
  return ok;
}

// The band height the sorter takes for the last band, from the band's own
// entities; the user's setting stays as it is.
double BandHeightOf(const std::vector<Dw_Drawable*>& band) {
  double mean = 0.0;
  for (Dw_Drawable* e : band) mean += e->all_rect().heigh();
  // Precondition: band is non-empty. Example: heights 30, 300 and 330 give mean 220. Only 300 and
  // 330 exceed 73.3, so the height is 630 / 2.2 ≈ 286.4, and anything under 100 becomes 100.
  mean /= static_cast<double>(band.size());
  double sum = 0.0;
  int k = 0;
  for (Dw_Drawable* e : band) {
    const double h = e->all_rect().heigh();
    if (h > mean / 3.0) {
      sum += h;
      ++k;
    }
  }
  const double height = sum / (std::max(k, 1) * 1.1);
  return height < 100.0 ? 100.0 : height;
}

bool DualHeadJob::TrailingBand() {
  // The band is every free entity still to cut on an output layer.
  std::vector<Dw_Drawable*> band;
  for (Dw_Drawable* e : FreeEntities()) {
    const int layer = ctx_.LayerIndexOf(*e);
    const LayerInfo* r = ctx_.VectorLayer(layer);
    if (r != nullptr && r->output == 1) band.push_back(e);
  }
  if (band.empty()) return true;
  if (v_.adjusted) WriteDistance(v_.offset);
  for (Dw_Drawable* e : band) SetDualSlot(e, kUserSlotDoneMark, 1);
  // Grids and sort_dir above 1 write head 1 then head 2 with no band height.
  if (s_.sort_dir > 1 || rows_ > 1 || columns_ > 1)
    return OrderAndEmit(band, kHeadOne) && OrderAndEmit(band, kHeadTwo);
  const double height = s_.sort_blocks ? BandHeightOf(band) : 0.0;
  std::vector<Dw_Drawable*> ones;
  for (Dw_Drawable* e : band)
    if (DualSlot(e, kUserSlotHead) == kHeadOne) ones.push_back(e);
  Gk_Rect r1;
  // Head 1 goes first when the sorter's x is nearer the left edge of head 1's extents. With no
  // head-1 entities head 2 goes first.
  const bool one_first = ExtentsOf(ones, r1) && std::fabs(current_.x() - Lft(r1)) <
                                                    std::fabs(current_.x() - Rgt(r1));
  const int first = one_first ? kHeadOne : kHeadTwo;
  return OrderAndEmit(band, first, height) && OrderAndEmit(band, kHeadOne + kHeadTwo - first, height);
}

// The material is advanced by the head in strokes of the drawing's height.
void DualHeadJob::EndFeed() {
  // h is the drawing's height, 0 without extents. Full-height strokes, each returning to the
  // start, repeat while z_len exceeds h; a final shorter stroke does not return. Example: z_len
  // 250 and h 100 give strokes of 100, 100 and 50. With h 0 the whole z_len is one stroke.
  Gk_Rect extents;
  Gk_Rect all;
  double h = 0.0;
  if (api_dw_get_entity_list_rect(*ctx_.drawing, extents, all)) h = all.heigh();
  const double sign = s_.y_dir ? -1.0 : 1.0;
  const double y0 = s_.y_dir ? ctx_.origin.y() + h : ctx_.origin.y();
  Gk_Pt at(position_.x(), y0, 0.0);
  EmitTravel(ctx_, position_, at, s_.none_vel, s_.none_acc, true);
  const auto stroke = [&](double length, bool back) {
    ctx_.stream.Write(JobOpcode::kClampDown, {static_cast<double>(ctx_.press_time)});
    const Gk_Pt to(at.x(), at.y() + sign * length, 0.0);
    EmitTravel(ctx_, at, to, s_.z_speed, s_.z_acc, true);
    ctx_.stream.Write(JobOpcode::kClampUp, {static_cast<double>(ctx_.press_time)});
    if (back) EmitTravel(ctx_, to, at, s_.none_vel, s_.none_acc, true);
  };
  double left = s_.z_len;
  while (h > 0.0001 && left - h > 0.0001 && !ctx_.stream.failed()) {
    stroke(h, true);
    left -= h;
  }
  if (left > 0.001) stroke(left, false);
  position_ = at;
}

}  // namespace twohead_build
