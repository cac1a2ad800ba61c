#pragma once
// What an import does to the geometry a reader brought before it joins the
// drawing: the clean-up passes of the file module and the DXF unit. The
// entities are in no drawing while this runs, so nothing here is recorded;
// the import adds what is left inside its own undo command.
#include <cstddef>
#include <vector>

#include "cnc/cleanup/cleanup_budget.h"
#include "cnc/cleanup/entity_passes.h"

class CFileModule;
class Dw_Drawable;

struct ImportCleanup {
  bool filter = false;  // duplicate and retrace removal
  double filter_length = 0.2;
  bool close = false;  // contour closing (open pieces stay open)
  double close_tolerance = 0.2;
  bool smooth = false;  // only after a drawing reader, never for a job file
  // What the import may hold and do, its reading and the clean-up
  // together (CleanupAllowanceFor the file's size on the import).
  cleanup::CleanupAllowance allowance;
};

// Smoothing coefficient of imported contours.
inline constexpr double kImportSmoothing = 0.12;

// How a clean-up ended: over everything it was asked to do, or stopped at
// the allowance in the filter of repeated lines, or in closing or smoothing.
enum class CleanupEnd { kWhole, kFilteredInPart, kContoursInPart };

// Runs the chosen passes in their order (filter, close, smooth) over
// `geometry`. After each pass the entities it made join the list and the
// ones it replaced leave it and are deleted, so `geometry` always holds what
// is to be added. The passes count what they hold and do against the
// allowance as they go, on top of the geometry and of what the read held
// beyond it; past it they stop, and what they had not reached stays as
// read (no pass after the one that stopped runs). What closing left out as
// smaller than its tolerance goes to `closing_left_out` when given.
CleanupEnd CleanUpImportedGeometry(CFileModule& module, std::vector<Dw_Drawable*>& geometry,
                                   const ImportCleanup& steps,
                                   cleanup::ClosingLeftOut* closing_left_out = nullptr);

// A DXF drawing's unit: 1 inches and 2 centimetres become millimetres,
// scaled about the centre of the geometry's extents; 0 and any other value
// leave it as it is.
void ScaleDxfUnits(std::vector<Dw_Drawable*>& geometry, int unit);
