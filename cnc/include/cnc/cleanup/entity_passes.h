#pragma once
// The clean-up passes of the import over arrays of entities: what
// CFileModule's CloseAll and Smooth do (those wrap these), without a list
// node allocated and freed for every entity going in, made and dropped,
// which on a large drawing cost more than some of the passes' own work.
#include <cstddef>
#include <vector>

#include "cnc/cleanup/cleanup_budget.h"

class CFileModule;
class Dw_Drawable;

namespace cleanup {

// What a pass hands back, appended in the order the list-based pass would
// append it: what it made, and what it replaced or dropped (from the input
// or made by itself). No entity is in both.
struct PassOutput {
  std::vector<Dw_Drawable*> added;
  std::vector<Dw_Drawable*> removed;
};

// What contour closing left out as smaller than its tolerance: curves
// whose ends lie within it (a short stroke, a dash) and what it made that
// is smaller than it both ways (a chain of such curves, or the segment it
// kept of a three-point one). A curve it joined into a chain that stays is
// in the drawing still, and not counted.
struct ClosingLeftOut {
  std::size_t count = 0;
  double largest = 0.0;  // the larger side of the largest one's extents, mm
};

// CFileModule::Clearselect on `input` (nulls are skipped): answers the
// number of coinciding segments cut out.
long filter_duplicates(CFileModule& module, const std::vector<Dw_Drawable*>& input,
                       PassOutput& out);
// The same within a budget: the index of the curves' segments, the
// retraced polylines and the pieces it makes are counted before they are
// taken, and the vertices it walks and its searches' looks as work. Once
// the budget has passed nothing more is cut: the curves not reached stay
// as they are (a curve whose pieces had no room stays whole).
long filter_duplicates(CFileModule& module, const std::vector<Dw_Drawable*>& input, PassOutput& out,
                       CleanupBudget& budget);
// CFileModule::CloseAll on `input` (nulls are skipped); answers what it
// left out as smaller than its tolerance.
ClosingLeftOut close_contours(CFileModule& module, const std::vector<Dw_Drawable*>& input,
                              bool close_open, PassOutput& out);
// The same within a budget: what it joins and makes is counted as it goes
// (the entities' own points are the caller's to count, and to give back
// when it frees the ones handed back as removed). Once the budget has
// passed nothing more is joined, closed or dropped: the pieces not reached
// stay as they are, and a chain made already is handed back as made.
ClosingLeftOut close_contours(CFileModule& module, const std::vector<Dw_Drawable*>& input,
                              bool close_open, PassOutput& out, CleanupBudget& budget);
// CFileModule::Smooth on `input` (nulls are skipped).
void smooth_contours(CFileModule& module, const std::vector<Dw_Drawable*>& input,
                     double coefficient, PassOutput& out);
// The same smoothing for a caller that owns `entities` (each at most once):
// afterwards they hold what smooth_contours would leave of them, in the
// same order (the ones it keeps, then the ones it made), and every entity
// it replaced or dropped is freed, each as soon as it is done with. The
// heap's free room (what the passes before it freed) is handed back to the
// system first, so that the process holds what the budget counts.
void smooth_contours_in_place(CFileModule& module, std::vector<Dw_Drawable*>& entities,
                              double coefficient);
// The same within a budget, which counts the entities' points as held
// already and gives back those of each entity freed. Once the budget has
// passed, or has not the room or the work for the next entity, that entity
// and every one after it stay as they are.
void smooth_contours_in_place(CFileModule& module, std::vector<Dw_Drawable*>& entities,
                              double coefficient, CleanupBudget& budget);

}  // namespace cleanup
