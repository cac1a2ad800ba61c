/*
 * Turns block references into placed polylines in two passes that share one plan per block. Plan
 * recursively counts each referenced block once (Count) and multiplies what it makes and costs by
 * the cells of its references, refusing on depth, made budget or visit budget before anything is
 * made. It then tallies each block's placements (CountPlacements) unless blocks reach each other
 * in a cycle. Expand walks the references again, composing cell transforms down the nesting and
 * placing the planned runs through PlaceRuns. The held_ and visits_ counters and the exceeded_ and
 * aborted_ flags are shared by every step, and either flag stops the walk wherever it is set.
 */
#include "cnc/base/abort_flag.h"
#include "dxf/dxf_insert_expansion.h"
#include "dxf/dxf_values.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

#include "cadcore/curves/lines.h"
#include "cadcore/entities/block.h"
#include "cadcore/entities/insert.h"
#include "dxf/dxf_insert_ref.h"
#include "dxf/dxf_recording_pause.h"
#include "dxf/dxf_shapes.h"

namespace {

// Used as the point ceiling of the visit budget, so that a visit counter can only run out of
// entities.
constexpr std::size_t kBeyond = std::numeric_limits<std::size_t>::max();

// The grid of a reference: rows (and columns) repeat only with a spacing,
// as other programs place them; a single cell otherwise.
DxfInsertGrid GridOf(const Dw_Insert& insert) {
  // A plain Dw_Insert that is not a DxfInsertRef keeps this default single cell.
  DxfInsertGrid g;
  if (const auto* ref = dynamic_cast<const DxfInsertRef*>(&insert)) {
    g = ref->grid;
    // For example rows 3 with row_spacing 0 gives 1 row, while columns 4 with spacing 2.5 stays 4,
    // giving 4 cells.
    if (g.rows < 2 || g.row_spacing == 0.0) g.rows = 1;
    if (g.columns < 2 || g.column_spacing == 0.0) g.columns = 1;
  }
  return g;
}

std::size_t Cells(const Dw_Insert& insert) {
  const DxfInsertGrid g = GridOf(insert);
  // Saturates rather than wrapping, so a huge grid makes the budgets run out instead of counting
  // as a small one.
  return SaturatingMultiply(static_cast<std::size_t>(g.rows), static_cast<std::size_t>(g.columns));
}

bool ScaledAway(Dw_Insert& insert) {
  // Plan, Count, CountPlacements and ExpandAt all skip such a reference, so it neither makes nor
  // costs anything.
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
  // A z factor of 0 counts as 1, so only a zero x or y factor drops a reference.
  const double sz = s[2] == 0.0 ? 1.0 : s[2];
  const double turn = insert.angle() * kDegree;
  // The sizes are scaled first and the signs become reflections, while a negative z factor is
  // taken by its size alone.
  Gk_Tran t = scale_transf(std::fabs(s[0]), std::fabs(s[1]), std::fabs(sz));
  if (s[0] < 0.0) t = t * reflect_transf(Gk_Vec(1.0, 0.0, 0.0));
  if (s[1] < 0.0) t = t * reflect_transf(Gk_Vec(0.0, 1.0, 0.0));
  t = t * rotate_transf(turn, Gk_Vec(0.0, 0.0, 1.0));
  const double c = std::cos(turn);
  const double n = std::sin(turn);
  // The offset is turned but not scaled: at 90 degrees (c 0, n 1) a column offset of 10 becomes
  // (0, 10, 0).
  const Gk_Vec offset(column_offset * c - row_offset * n, column_offset * n + row_offset * c, 0.0);
  t = t * translate_transf((insert.point() - Gk_Pt()) + offset);
  // Applied after the move, so it mirrors the placed position as well as the shape.
  if (Mirrored(insert)) t = t * reflect_transf(Gk_Vec(1.0, 0.0, 0.0));
  return t;
}

std::string TooDeep() {
  return "the drawing nests block references deeper than " + std::to_string(kDxfMaxInsertDepth);
}

// Placing a cell costs time even where it makes nothing: its transform
// and a visit for every entity of its block, counted as entities.
ImportBudget VisitBudget(std::size_t visits) {
  // Visits are counted as entities, and the point ceiling is unbounded.
  return ImportBudget{visits, kBeyond};
}

}  // namespace

Gk_Tran DxfInsertTransform(Dw_Insert& insert) {
  return CellTransform(insert, 0.0, 0.0);
}

DxfInsertExpansion::DxfInsertExpansion(bool& abort, bool with_texts, const ImportBudget& budget,
                                       std::size_t visits, const ImportBudget& held)
    : abort_(abort),
      with_texts_(with_texts),
      budget_(budget),
      held_before_(held),
      visit_budget_(visits),
      held_(budget),
      visits_(VisitBudget(visits)) {
  // Starts from what the import already holds, so points_left() is the room the whole import still
  // has.
  held_.Take(held.entities, held.points);
}

void DxfInsertExpansion::RefuseTooDeep() {
  // Every refusal sets exceeded_, which every later step checks; a later refusal overwrites
  // refusal_.
  exceeded_ = true;
  refusal_ = ReadReport::OverBudget(kDxfTextNestedTooDeep, kDxfMaxInsertDepth, TooDeep());
}

void DxfInsertExpansion::RefuseOverBudget(const BudgetCounter& counter) {
  exceeded_ = true;
  refusal_ = counter.Refusal("the drawing's block references");
}

void DxfInsertExpansion::RefuseTooMuchPlacing() {
  exceeded_ = true;
  refusal_ =
      ReadReport::OverBudget(kDxfTextTooMuchPlacing, static_cast<std::int64_t>(visit_budget_),
                             "placing the drawing's block references would cost more than " +
                                 std::to_string(visit_budget_) + " visits");
}

DxfInsertExpansion::BlockPlan& DxfInsertExpansion::Count(Dw_Block& block, int level) {
  // A plan that is not fresh is either finished, and then reused so a block is counted once
  // however often it is referenced, or still being counted.
  auto [it, fresh] = plans_.try_emplace(&block);
  BlockPlan& plan = it->second;
  // A block met again while it is being counted (it contains itself)
  // makes nothing there, as it expands to nothing there.
  if (!fresh) {
    if (!plan.counting) return plan;
    // Marks a cycle, which stops CountPlacements, so cells_left stays 0 and every cell copies its
    // runs.
    cyclic_ = true;
    return none_;
  }
  if (level > kDxfMaxInsertDepth) {
    RefuseTooDeep();
    return none_;
  }
  plan.counting = true;
  // The cell's own transform is charged before the block's entities are.
  plan.visits = kDxfCellVisits;
  for (Dw_Object* o = block.object_list().get_head(); o != nullptr; o = o->next()) {
    const int id = o->object_id();
    auto* nested = id == Dw_Object::kInsert ? static_cast<Dw_Insert*>(o) : nullptr;
    const bool placed = nested != nullptr && nested->block() != nullptr && !ScaledAway(*nested);
    // A reference placed works out its transform, whatever it makes.
    const std::size_t visit = placed ? kDxfCellVisits : 1;
    plan.own = SaturatingAdd(plan.own, visit);
    plan.visits = SaturatingAdd(plan.visits, visit);
    // One run list is added for every entity, even an empty one, so that an entity's position in
    // the block indexes its runs in ExpandAt.
    std::vector<DxfRun>& runs = plan.runs.emplace_back();
    if (MakesDxfRuns(id, with_texts_)) {
      if (!DxfShapes(static_cast<Dw_Drawable&>(*o), with_texts_, abort_, runs,
                     held_.points_left())) {
        aborted_ = true;
        break;
      }
      std::size_t points = 0;
      for (const DxfRun& run : runs) points += run.points.size();
      // The runs are charged as they are held, once per block and not per placement.
      if (!held_.TakeObjects(runs.size(), points)) {
        RefuseOverBudget(held_);
        break;
      }
      plan.entities = SaturatingAdd(plan.entities, runs.size());
      plan.points = SaturatingAdd(plan.points, PointsWorth(runs.size(), points));
    } else if (placed) {
      // For a block that reaches itself, below is none_ and adds nothing.
      const BlockPlan& below = Count(*nested->block(), level + 1);
      if (aborted_ || exceeded_) break;
      const std::size_t cells = Cells(*nested);
      // A nested grid of 2 by 3 cells over a block of 2 entities and 40 points adds 12 entities
      // and 240 points here, and 6 times that block's visits.
      plan.entities = SaturatingAdd(plan.entities, SaturatingMultiply(cells, below.entities));
      plan.points = SaturatingAdd(plan.points, SaturatingMultiply(cells, below.points));
      plan.visits = SaturatingAdd(plan.visits, SaturatingMultiply(cells, below.visits));
      plan.depth = std::max(plan.depth, below.depth + 1);
    }
  }
  plan.counting = false;
  // Appended only after every block below it, so counted_ ends in post-order.
  counted_.push_back(&block);
  return plan;
}

void DxfInsertExpansion::CountPlacements(const std::vector<Dw_Insert*>& references) {
  auto placed = [](Dw_Insert* r) { return r != nullptr && r->block() != nullptr && !ScaledAway(*r); };
  for (Dw_Insert* r : references) {
    if (!placed(r)) continue;
    BlockPlan& plan = plans_[r->block()];
    // First the cells of the top-level references.
    plan.cells_left = SaturatingAdd(plan.cells_left, Cells(*r));
  }
  // Each block is counted after the blocks it places, so walking back
  // from the last, a block's placements are all known when it is reached.
  for (auto b = counted_.rbegin(); b != counted_.rend(); ++b) {
    // Walking backwards, a parent comes before its children: a block placed in 2 cells that places
    // B in a 3-cell grid adds 6 to B.cells_left.
    const std::size_t cells = plans_[*b].cells_left;
    for (Dw_Object* o = (*b)->object_list().get_head(); o != nullptr; o = o->next()) {
      if (o->object_id() != Dw_Object::kInsert) continue;
      auto* nested = static_cast<Dw_Insert*>(o);
      if (!placed(nested)) continue;
      BlockPlan& below = plans_[nested->block()];
      below.cells_left = SaturatingAdd(below.cells_left, SaturatingMultiply(cells, Cells(*nested)));
    }
  }
}

bool DxfInsertExpansion::Plan(const std::vector<Dw_Insert*>& references) {
  BudgetCounter made(budget_);
  // Counts on from what the import already holds.
  made.Take(held_before_.entities, held_before_.points);
  BudgetCounter visits(VisitBudget(visit_budget_));
  int depth = 0;
  for (Dw_Insert* insert : references) {
    if (insert == nullptr || insert->block() == nullptr || ScaledAway(*insert)) continue;
    const BlockPlan& plan = Count(*insert->block(), 1);
    if (aborted_ || exceeded_) return false;
    const std::size_t n = Cells(*insert);
    // The result of Take is not checked here; exceeded() is read once after the loop.
    made.Take(SaturatingMultiply(n, plan.entities), SaturatingMultiply(n, plan.points));
    visits.Take(SaturatingMultiply(n, plan.visits), 0);
    // The plus one is the top-level reference itself.
    depth = std::max(depth, plan.depth + 1);
  }
  // Only one refusal is reported, with depth checked first, then what is made, then the visits.
  if (depth > kDxfMaxInsertDepth) {
    RefuseTooDeep();
  } else if (made.exceeded()) {
    RefuseOverBudget(made);
  } else if (visits.exceeded()) {
    RefuseTooMuchPlacing();
  }
  planned_visits_ = visits.entities();
  if (!exceeded_ && !cyclic_) CountPlacements(references);
  return !exceeded_;
}

void DxfInsertExpansion::Expand(Dw_Insert& insert, const Gk_Tran& enclosing,
                                std::vector<std::unique_ptr<Dw_Drawable>>& out) {
  DxfRecordingPause paused;
  ExpandAt(insert, enclosing, 1, out);
}

bool DxfInsertExpansion::PlaceRuns(std::vector<DxfRun>& runs, const Gk_Tran& x, bool take,
                                   std::vector<std::unique_ptr<Dw_Drawable>>& out) {
  for (DxfRun& run : runs) {
    // Taken, the run was counted as a polyline when it was made.
    if (!take && !held_.TakeObjects(1, run.points.size())) {
      RefuseOverBudget(held_);
      return false;
    }
    placed_points_ = SaturatingAdd(placed_points_, run.points.size());
    auto lines = std::make_unique<Dw_Lines>();
    // Taking moves the points out; a copy leaves the runs for the later cells.
    if (take)
      lines->init_contour(std::move(run.points));
    else
      lines->init_contour(static_cast<int>(run.points.size()), run.points.data());
    lines->general().color(run.colour);
    lines->translate(x, 1);
    lines->build_draw();
    out.push_back(std::move(lines));
  }
  return true;
}

void DxfInsertExpansion::ExpandAt(Dw_Insert& insert, const Gk_Tran& enclosing, int depth,
                                  std::vector<std::unique_ptr<Dw_Drawable>>& out) {
  Dw_Block* block = insert.block();
  if (block == nullptr || exceeded_ || aborted_ || ScaledAway(insert)) return;
  // A block already on the current path is reached through itself and makes nothing here.
  if (std::find(path_.begin(), path_.end(), block) != path_.end()) return;
  if (depth > kDxfMaxInsertDepth) {
    RefuseTooDeep();
    return;
  }
  // What the block's own entities make, made once when it was planned.
  BlockPlan& plan = Count(*block, depth);
  if (exceeded_ || aborted_) return;
  // The first cell's transform is the reference's own.
  const Gk_Tran own = DxfInsertTransform(insert);
  insert.trans() = own;
  path_.push_back(block);
  const DxfInsertGrid grid = GridOf(insert);
  for (int row = 0; row < grid.rows && !exceeded_ && !aborted_; ++row) {
    for (int column = 0; column < grid.columns; ++column) {
      // A block of 5 plain entities and one placed reference has own 53, so each cell costs 101
      // visits.
      if (!visits_.Take(SaturatingAdd(kDxfCellVisits, plan.own), 0)) {
        RefuseTooMuchPlacing();
        // Leaves the column loop only; the row loop stops on exceeded_.
        break;
      }
      const Gk_Tran cell =
          row == 0 && column == 0
              ? own
              : CellTransform(insert, column * grid.column_spacing, row * grid.row_spacing);
      // The block's transform comes first, then the cell, and the enclosing placement last.
      const Gk_Tran x = block->tran() * cell * enclosing;
      // The block's last cell takes its runs.
      const bool last = plan.cells_left > 0 && --plan.cells_left == 0;
      std::size_t k = 0;
      for (Dw_Object* o = block->object_list().get_head(); o != nullptr; o = o->next(), ++k) {
        // The abort flag is checked at every entity, so a large block stops without delay.
        if (AbortRequested(abort_)) aborted_ = true;
        if (aborted_ || exceeded_) break;
        if (o->object_id() == Dw_Object::kInsert)
          ExpandAt(static_cast<Dw_Insert&>(*o), x, depth + 1, out);
        else if (k < plan.runs.size() && !PlaceRuns(plan.runs[k], x, last, out))
          break;
      }
      if (aborted_ || exceeded_) break;
    }
  }
  // Popped so that the block may be placed again by a sibling reference.
  path_.pop_back();
}
