#include "cnc/base/abort_flag.h"
#include "dxf/dxf_insert_expansion.h"
#include "dxf/dxf_values.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "cadcore/curves/lines.h"
#include "cadcore/entities/block.h"
#include "cadcore/entities/insert.h"
#include "dxf/dxf_insert_ref.h"
#include "dxf/dxf_limits.h"
#include "dxf/dxf_recording_pause.h"
#include "dxf/dxf_shapes.h"

namespace {

constexpr std::size_t kBeyond = std::numeric_limits<std::size_t>::max();


std::size_t Times(std::size_t a, std::size_t b) {
  if (a == 0 || b == 0) return 0;
  return a > kBeyond / b ? kBeyond : a * b;
}

std::size_t Plus(std::size_t a, std::size_t b) {
  return a > kBeyond - b ? kBeyond : a + b;
}

// The grid of a reference: rows (and columns) repeat only with a spacing,
// as other programs place them; a single cell otherwise.
DxfInsertGrid GridOf(const Dw_Insert& insert) {
  DxfInsertGrid g;
  if (const auto* ref = dynamic_cast<const DxfInsertRef*>(&insert)) {
    g = ref->grid;
    if (g.rows < 2 || g.row_spacing == 0.0) g.rows = 1;
    if (g.columns < 2 || g.column_spacing == 0.0) g.columns = 1;
  }
  return g;
}

std::size_t Cells(const Dw_Insert& insert) {
  const DxfInsertGrid g = GridOf(insert);
  return Times(static_cast<std::size_t>(g.rows), static_cast<std::size_t>(g.columns));
}

bool ScaledAway(Dw_Insert& insert) {
  return insert.scale()[0] == 0.0 || insert.scale()[1] == 0.0;
}

bool Mirrored(const Dw_Insert& insert) {
  const auto* ref = dynamic_cast<const DxfInsertRef*>(&insert);
  return ref != nullptr && ref->mirrored;
}

// The transform of one cell: the reference's own, with the cell's offset
// (turned with the reference, not scaled) added to its insertion point,
// then the mirror of a plane seen from below.
Gk_Tran CellTransform(Dw_Insert& insert, double column_offset, double row_offset) {
  const double* s = insert.scale();
  const double sz = s[2] == 0.0 ? 1.0 : s[2];
  const double turn = insert.angle() * kDegree;
  Gk_Tran t = scale_transf(std::fabs(s[0]), std::fabs(s[1]), std::fabs(sz));
  if (s[0] < 0.0) t = t * reflect_transf(Gk_Vec(1.0, 0.0, 0.0));
  if (s[1] < 0.0) t = t * reflect_transf(Gk_Vec(0.0, 1.0, 0.0));
  t = t * rotate_transf(turn, Gk_Vec(0.0, 0.0, 1.0));
  const double c = std::cos(turn);
  const double n = std::sin(turn);
  const Gk_Vec offset(column_offset * c - row_offset * n, column_offset * n + row_offset * c, 0.0);
  t = t * translate_transf((insert.point() - Gk_Pt()) + offset);
  if (Mirrored(insert)) t = t * reflect_transf(Gk_Vec(1.0, 0.0, 0.0));
  return t;
}

std::string TooDeep() {
  return "the drawing nests block references deeper than " + std::to_string(kDxfMaxInsertDepth);
}

std::string TooMany() {
  return "the drawing's block references would make more than " +
         std::to_string(dxf_limits().expanded) + " entities";
}

}  // namespace

Gk_Tran DxfInsertTransform(Dw_Insert& insert) {
  return CellTransform(insert, 0.0, 0.0);
}

DxfInsertExpansion::Tally DxfInsertExpansion::Count(Dw_Block& block) {
  if (const auto it = tallies_.find(&block); it != tallies_.end()) return it->second;
  // While the block is being counted its own references to it count as
  // nothing, as they expand to nothing.
  tallies_[&block] = Tally{};
  Tally t;
  for (Dw_Object* o = block.object_list().get_head(); o != nullptr; o = o->next()) {
    const int id = o->object_id();
    if (MakesDxfRuns(id, with_texts_)) {
      t.made = Plus(t.made, 1);
    } else if (id == Dw_Object::kInsert) {
      auto& nested = static_cast<Dw_Insert&>(*o);
      if (nested.block() == nullptr || ScaledAway(nested)) continue;
      const Tally below = Count(*nested.block());
      t.made = Plus(t.made, Times(Cells(nested), below.made));
      t.depth = std::max(t.depth, below.depth + 1);
    }
  }
  tallies_[&block] = t;
  return t;
}

bool DxfInsertExpansion::Fits(const std::vector<Dw_Insert*>& references) {
  std::size_t total = 0;
  int depth = 0;
  for (Dw_Insert* insert : references) {
    if (insert == nullptr || insert->block() == nullptr || ScaledAway(*insert)) continue;
    const Tally t = Count(*insert->block());
    total = Plus(total, Times(Cells(*insert), t.made));
    depth = std::max(depth, t.depth + 1);
  }
  if (depth > kDxfMaxInsertDepth) {
    why_ = TooDeep();
    return false;
  }
  if (total > dxf_limits().expanded) {
    why_ = TooMany();
    return false;
  }
  return true;
}

void DxfInsertExpansion::Expand(Dw_Insert& insert, const Gk_Tran& enclosing,
                                std::vector<std::unique_ptr<Dw_Drawable>>& out) {
  DxfRecordingPause paused;
  ExpandAt(insert, enclosing, 1, out);
}

void DxfInsertExpansion::ExpandAt(Dw_Insert& insert, const Gk_Tran& enclosing, int depth,
                                  std::vector<std::unique_ptr<Dw_Drawable>>& out) {
  Dw_Block* block = insert.block();
  if (block == nullptr || exceeded_ || aborted_ || ScaledAway(insert)) return;
  if (std::find(path_.begin(), path_.end(), block) != path_.end()) return;
  if (depth > kDxfMaxInsertDepth) {
    exceeded_ = true;
    why_ = TooDeep();
    return;
  }
  insert.trans() = DxfInsertTransform(insert);
  // What the block's entities make, made once for every cell.
  std::vector<std::vector<DxfRun>> shapes;
  for (Dw_Object* o = block->object_list().get_head(); o != nullptr; o = o->next()) {
    shapes.emplace_back();
    if (!DxfShapes(static_cast<Dw_Drawable&>(*o), with_texts_, abort_, shapes.back())) {
      aborted_ = true;
      return;
    }
  }
  path_.push_back(block);
  const DxfInsertGrid grid = GridOf(insert);
  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < grid.columns; ++column) {
      const Gk_Tran x = block->tran() *
                        CellTransform(insert, column * grid.column_spacing, row * grid.row_spacing) *
                        enclosing;
      std::size_t k = 0;
      for (Dw_Object* o = block->object_list().get_head(); o != nullptr; o = o->next(), ++k) {
        if (AbortRequested(abort_)) aborted_ = true;
        if (aborted_ || exceeded_) break;
        if (o->object_id() == Dw_Object::kInsert) {
          ExpandAt(static_cast<Dw_Insert&>(*o), x, depth + 1, out);
          continue;
        }
        for (const DxfRun& run : shapes[k]) {
          if (++made_ > dxf_limits().expanded) {
            exceeded_ = true;
            why_ = TooMany();
            break;
          }
          auto lines = std::make_unique<Dw_Lines>();
          lines->init(static_cast<int>(run.points.size()), run.points.data());
          lines->general().color(run.colour);
          lines->translate(x, 1);
          lines->build_draw();
          out.push_back(std::move(lines));
        }
      }
    }
  }
  path_.pop_back();
}
