#pragma once
// Block references turned into the polylines (and texts) of their blocks,
// each placed where the reference shows it. A point p of a block inserted
// at the top level lands at M(p − base), with M the reference's own
// transform (scale by the factors' sizes, mirror for negative x or y
// factors, turn, move to the insertion point); a reference inside a block
// composes the enclosing placement last, as every CAD program shows it.
//
// What a file could make endless or huge is refused or cut: a reference to
// a block already being expanded on its own path makes nothing (a block
// that contains itself, directly or through others); references nested
// deeper than kDxfMaxInsertDepth refuse the whole expansion, and so does an
// expansion that would make more than its budget allows, or cost more
// visits than its visit budget (a block of points placed in a large grid
// makes nothing, yet each cell walks the block; references to an empty
// block make nothing, yet each is a transform to work out). That is known
// before anything is made: the plan makes what each block's own entities
// make once (the expansion then places those runs in every cell) and
// multiplies it, and the visits a cell costs, by the cells of the
// references, through nested blocks. A count while placing stops what the
// plan could not foresee (references that reach a block again through
// others). A reference with x or y factor 0 makes nothing.
//
// A block's runs are made once and copied into every cell but the last one
// it is placed in, which takes them: a block placed once holds its points
// once, and the budget counts what is held (the runs, then the copies).
// Where blocks reach each other in a cycle the number of placements is not
// known ahead, and every cell takes a copy.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "cnc/base/import_budget.h"
#include "cnc/base/read_report.h"
#include "dxf/dxf_shapes.h"
#include "geomkit/values/transform.h"

class Dw_Block;
class Dw_Drawable;
class Dw_Insert;

inline constexpr int kDxfMaxInsertDepth = 64;
// The refusal of a deeper file (%1: the file's name, %2: the depth).
inline constexpr int kDxfTextNestedTooDeep = 35195;
// The refusal of references that would cost more visits than their budget
// (%1: the file's name).
inline constexpr int kDxfTextTooMuchPlacing = 35197;
// Working out a transform takes about as long as visiting this many
// entities that make nothing: placing a cell costs that beside the visits
// of its block's entities, and so does a reference among them.
inline constexpr std::size_t kDxfCellVisits = 48;

// The reference's own transform M (its rotation is in degrees); with a grid
// (rows and columns), that of its first cell.
Gk_Tran DxfInsertTransform(Dw_Insert& insert);

class DxfInsertExpansion {
 public:
  // `budget` bounds what the expansion makes and `visits` what placing
  // may cost: what the file may make and spend for its size
  // (DxfMadeBudget, DxfVisitBudget). `held` is what the import holds of
  // that budget already (the reader's texts and splines): the expansion
  // counts on from it.
  DxfInsertExpansion(bool& abort, bool with_texts, const ImportBudget& budget, std::size_t visits,
                     const ImportBudget& held = {});

  // Plans the expansion of these references; false when it would pass the
  // nesting depth or the budget (refusal() says which) or the abort flag
  // stopped it.
  bool Plan(const std::vector<Dw_Insert*>& references);

  // Appends what `insert` shows, placed by `enclosing` after its own
  // transform: a polyline for every curve and (with texts) every glyph
  // stroke or contour of its texts, and the expansion of every nested
  // reference.
  void Expand(Dw_Insert& insert, const Gk_Tran& enclosing,
              std::vector<std::unique_ptr<Dw_Drawable>>& out);

  // A ceiling was reached while expanding (what was made is then
  // incomplete and must be dropped).
  bool exceeded() const { return exceeded_; }
  // The abort flag stopped the plan or the expansion.
  bool aborted() const { return aborted_; }
  // Why the plan or the expansion was refused.
  const ReadReport& refusal() const { return refusal_; }
  // The points of the polylines made so far.
  std::size_t points_made() const { return placed_points_; }
  // The visits (cells and the references in them at kDxfCellVisits, and
  // the other entities of their blocks) the plan counted, and those
  // placing has made so far.
  std::size_t planned_visits() const { return planned_visits_; }
  std::size_t visits() const { return visits_.entities(); }

 private:
  // What one reference of a block makes, and the runs of its own
  // entities (one list per entity of the block, in order).
  struct BlockPlan {
    std::size_t entities = 0;
    std::size_t points = 0;  // with the polylines' objects (PointsWorth)
    std::size_t own = 0;     // visits of the block's entities, whatever they make
    std::size_t visits = 0;  // a cell of it, and what is placed below it
    int depth = 0;           // deepest chain of references below it
    bool counting = false;
    std::size_t cells_left = 0;  // placements still to come (when known)
    std::vector<std::vector<DxfRun>> runs;
  };
  BlockPlan& Count(Dw_Block& block, int level);
  // How often each block will be placed, from the references' cells.
  void CountPlacements(const std::vector<Dw_Insert*>& references);
  void ExpandAt(Dw_Insert& insert, const Gk_Tran& enclosing, int depth,
                std::vector<std::unique_ptr<Dw_Drawable>>& out);
  // Copies the runs into polylines placed by x, or with `take` hands their
  // points over.
  bool PlaceRuns(std::vector<DxfRun>& runs, const Gk_Tran& x, bool take,
                 std::vector<std::unique_ptr<Dw_Drawable>>& out);
  void RefuseTooDeep();
  void RefuseOverBudget(const BudgetCounter& counter);
  void RefuseTooMuchPlacing();

  bool& abort_;
  bool with_texts_;
  ImportBudget budget_;
  ImportBudget held_before_;
  std::size_t visit_budget_;
  bool exceeded_ = false;
  bool aborted_ = false;
  ReadReport refusal_;
  // What is held: what was before, the runs made for the blocks' own
  // entities (each to be a polyline) and the copies placed; the points of
  // the polylines placed; the visits of placing.
  BudgetCounter held_;
  std::size_t placed_points_ = 0;
  BudgetCounter visits_;
  std::size_t planned_visits_ = 0;
  // A block reaches itself through references: placements are not known.
  bool cyclic_ = false;
  // The blocks counted, each after every block it places.
  std::vector<Dw_Block*> counted_;
  std::vector<Dw_Block*> path_;
  std::unordered_map<Dw_Block*, BlockPlan> plans_;
  // What a block makes where it reaches itself: nothing (never changed).
  BlockPlan none_;
};
