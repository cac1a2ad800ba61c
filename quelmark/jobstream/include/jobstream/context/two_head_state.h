// What a job on a machine with two heads on one beam carries from the
// preparation to the builder: where head 2 stands, how many grid columns
// head 1 cuts, and the fragments the head line cut the drawing into while the
// user's own entities wait outside the drawing.
#pragma once

#include <array>
#include <functional>
#include <set>
#include <memory>
#include <vector>

#include "geomkit/values/vectors.h"

class Dw_Drawable;
class Dw_Object;

// Head values the preparation computes (mm).
struct TwoHeadValues {
  double distance = 0.0;   // D: the head distance the job starts with
  double offset = 0.0;     // a: head 2's offset along X for its coordinates
  bool adjusted = false;   // F: the distance changes within each grid row
  int head1_columns = 0;   // N1: grid columns 0 … N1 − 1 belong to head 1
};

// An entity taken out of the drawing while fragments of it stand in its place,
// with the index it had in the drawing's list.
struct HeadSplitSource {
  Dw_Drawable* entity = nullptr;
  int index = 0;
};

// How the path sorter is to order a list of entities: from `current` (where
// it stands; it leaves it where the order ends), with the band direction and
// the side the bands start from when `placed`, and a band height of its own
// when `band_height` > 0.
struct JobOrderRequest {
  Gk_Pt current;
  bool placed = false;
  int dir = 0;
  int start_corner = 2;
  double band_height = 0.0;
};

struct TwoHeadState {
  TwoHeadValues values;
  // Owned by the drawing while the job runs; deleted by the restore.
  std::vector<Dw_Drawable*> fragments;
  // Unlinked from the drawing, in the order they were taken out; owned here
  // until the restore links them back.
  std::vector<HeadSplitSource> sources;
  // The running two-head job: the layer of the last layer block (−1 none),
  // whether the job's first point is recorded, whether 39 is written.
  int layer = -1;
  bool first_point = false;
  bool no_grid_written = false;
  // The grid cells (template index, row, column) the drawing holds, while
  // a job walks the grid; empty otherwise.
  std::set<std::array<int, 3>> cells;
  // Head-2 cells copied back onto head 1's columns; kept until the next job.
  std::vector<std::unique_ptr<Dw_Object>> copies;
  // Mirror mode: the fragments the band edges cut the drawing into. This list
  // alone owns them; they stay until the next partition or until it is
  // cleared, and are never part of the drawing.
  std::vector<std::unique_ptr<Dw_Object>> mirror_fragments;
  double mirror_centre = 0.0;  // x about which head 2 mirrors head 1
};
