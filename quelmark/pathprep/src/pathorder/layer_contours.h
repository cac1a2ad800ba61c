#pragma once
// A layer's contours as the collection gathers them into the layer's nest,
// with what the ordering needs of each taken while the contour is at hand.
#include <vector>

#include "cadcore/kernel/entity_extents.h"
#include "pathorder/geom_cast.h"
#include "pathprep/pathorder/contour_nest.h"
#include "pathprep/pathorder/path_order.h"

struct CPathOrder::LayerContours {
  // What the gathering takes: the slot it fills and, by layer, the layer
  // index its entities carry.
  int slot = 0;
  bool by_layer = false;
  int layer = 0;
  // Gathered in the walk that keeps the entities: the nests of the last
  // collection go only when this one's is made, as they would after it.
  bool clear_nests = false;
  pathorder::GeomCast as_geom;

  CContourNest* nest = nullptr;  // made with the first contour
  Dw_Rect_Union extents;
  std::vector<double> sizes;  // for the automatic band height
  bool contain = false;
  bool rows = false;
};
