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

// What the check changed, for the person to be told.
struct LeadCheckResult {
  int curves = 0;     // curves whose leads changed (their cutting path rebuilt)
  int removed = 0;    // leads taken away: too little was left before the crossing
  int shortened = 0;  // leads cut back before the crossing
};

// Checks every lead of the curves of the drawing's top-level list against
// every curve's contour (its own included) and trims or removes the leads
// that cross; the cutting path of a changed curve is rebuilt. Curves whose
// leads cross nothing are left untouched.
LeadCheckResult CheckLeadInterference(Dw_Object_List& entities);
