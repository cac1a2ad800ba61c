#pragma once
// A layer's contours as the collection gathers them into the layer's nest,
// with what the ordering needs of each taken while the contour is at hand.
#include <memory>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/entity_extents.h"
#include "pathorder/geom_cast.h"
#include "pathorder/keep_changes.h"
#include "pathprep/pathorder/contour_nest.h"
#include "pathprep/pathorder/path_order.h"

struct CPathOrder::LayerContours {
  // What the gathering takes: the slot it fills and, by layer, the layer
  // index its entities carry.
  int slot = 0;
  bool by_layer = false;
  int layer = 0;
  // Gathered in the walk that keeps the entities, before the job is known
  // to be taken: the nest and its frame stay the gathering's until then,
  // and the last collection's nests (and the frame they hang from) stay as
  // they are. `changes` notes the paths the gathering gives back.
  bool held = false;
  pathorder::KeepChanges* changes = nullptr;
  pathorder::GeomCast as_geom;

  CContourNest* nest = nullptr;  // made with the first contour
  std::unique_ptr<CContourNest> held_nest;
  std::unique_ptr<Dw_Lines> held_frame;
  Dw_Rect_Union extents;
  std::vector<double> sizes;  // for the automatic band height
  bool contain = false;
  bool rows = false;
};
