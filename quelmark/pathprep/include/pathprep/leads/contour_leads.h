#pragma once
// Lead-in and lead-out paths for closed contours, with an optional overcut
// or notch at the end of the cut, installed in the curve's lead model.
//
// Two ways of placing them: at the contour's start vertex with a direction
// that follows the corner there (automatic angle), or at the middle of a
// segment at the settings' angles (set angle). The side comes from the
// contour's nesting parity (user-data slot 9, written by the contour
// classification the callers run first) unless the settings force it; the
// builders leave the side in slot 10 and the winding in slot 11 (1 clockwise).
// No undo command is opened here; the kernel backs an entity up when one is.
#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"

class Dw_Geom;
class Dw_Object;
class Dw_Object_List;
class Gk_Pt_List;
class Gk_Void_List;

// User-data slots the lead code reads and writes.
inline constexpr int kNestParitySlot = 9;
inline constexpr int kLeadSideSlot = 10;
inline constexpr int kWindingSlot = 11;

// Automatic-angle leads at the start vertex of every closed contour of the
// selection (entries are Dw_Drawable*) or of the drawing's top-level list.
void AddLeadsSelected(Gk_Void_List& selection);
void AddLeadsAll(Dw_Object_List& entities);
// Set-angle leads in the middle of the first segment that moves more than
// 0.5 in x or y.
void AddLeadsSelectedAtSegment(Gk_Void_List& selection);
void AddLeadsAllAtSegment(Dw_Object_List& entities);
// Set-angle leads for one contour at p on segment k (the manual lead tool
// and the inner-side fallback). Old leads go first, even when the contour
// then proves open; nothing for an entity that is not a curve.
void AddContourLead(Dw_Object* entity, const Gk_Pt& p, int k);

// Removes both leads and rebuilds the cutting path.
void DeleteContourLeads(Dw_Geom* entity);
// DeleteContourLeads for every curve entity of the list, closed or not.
void DeleteLeadsSelected(Gk_Void_List& selection);
void DeleteLeadsAll(Dw_Object_List& entities);

// Tolerance 0: the points agree within resabs; otherwise their distance is
// below the tolerance.
bool PointsCoincide(const Gk_Pt& a, const Gk_Pt& b, double tolerance);
// The middle of the first segment longer than twice the longer lead length
// (plus 0.0001), and its index; false when there is none.
bool FindLeadPoint(Dw_Geom* entity, Gk_Pt& p, int& k);
// The corner at b between a→b and b→c in degrees: 180 for a straight run,
// near 0 for a spike.
double CornerAngle(const Gk_Pt& a, const Gk_Pt& b, const Gk_Pt& c);

// Automatic-angle lead points: the lead-in ends at p[0], the lead-out
// starts at p[n-1] and every point of it is mapped through t.
void BuildVertexLeadIn(Dw_Geom* entity, Gk_Pt_List& out);
void BuildVertexLeadOut(Dw_Geom* entity, Gk_Pt_List& out, const Gk_Tran& t);
// Set-angle lead points at p on segment k.
void BuildLeadIn(Dw_Geom* entity, const Gk_Pt& p, int k, Gk_Pt_List& out);
void BuildLeadOut(Dw_Geom* entity, const Gk_Pt& p, int k, Gk_Pt_List& out, const Gk_Tran& t);

// The overcut or notch of the settings for a cut that starts at p on
// segment k: the contour points it adds go to `extra`, and t carries p to
// where the cut stops (the lead-out is built at p and mapped through t).
// False, with t and extra untouched, when the contour is shorter than the
// length, the length is 0, or the stop point cannot be found.
bool PlaceEndTreatment(Dw_Geom* entity, const Gk_Pt& p, int k, Gk_Tran& t, Gk_Pt_List& extra);
// The combined cutting path: lead-in, extra, lead-out as given when an end
// treatment was placed (`extra` may then be empty); otherwise the kernel
// rebuilds it from the stored leads.
void InstallLeadPath(Dw_Geom* entity, bool end_treated, const Gk_Pt_List& extra,
                     const Gk_Pt_List& lead_in, const Gk_Pt_List& lead_out);
