#pragma once
// The group the program wraps entities of fill layers in: a plain group
// made from one entity, shown filled. Its outline flag (the group's first
// flag byte) says whether the outline is cut after the fill (mode 3) or not
// (mode 1); its second flag byte asks for a solid fill.
#include "cadcore/entities/group.h"

class CLayerGroup : public Dw_Group {
 public:
  // `entity` becomes the only member; the group takes its colour index.
  explicit CLayerGroup(Dw_Drawable* entity);
  ~CLayerGroup() override;
};

// The group's outline flag: fill and also cut the outline.
inline bool CutsOutline(Dw_Group& g) {
  return g.flag1() != 0;
}
