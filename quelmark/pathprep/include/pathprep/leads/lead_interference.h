#pragma once
// The interference check of leads: a lead that crosses a contour is cut back
// to 1 mm before the crossing nearest its touch point, or removed when what
// would stay is too short. Each lead is taken as the straight line between
// its ends, so an arc lead that is changed becomes its chord.
#include <vector>

#include "geomkit/values/vectors.h"

class Dw_Geom;
class Dw_Object_List;

// Appends where the lead from its touch point p to its free end s crosses
// the contour of `other`: nothing for a lead of coinciding ends or when the
// lead's box misses the contour's extents (touching counts as meeting).
void IntersectLeadWithContour(const Gk_Pt& p, const Gk_Pt& s, Dw_Geom* other,
                              std::vector<Gk_Pt>& crossings);

// Checks every lead of the curves of the drawing's top-level list against
// every curve's contour (its own included) and trims or removes the leads
// that cross; the cutting path of a changed curve is rebuilt. Curves whose
// leads cross nothing are left untouched. Answers how many curves changed.
int CheckLeadInterference(Dw_Object_List& entities);
