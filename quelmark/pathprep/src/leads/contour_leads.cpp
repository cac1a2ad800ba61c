// The lead operations on lists and on one contour: which contours get leads,
// where, on which side, and the fallback for inner leads that reach outside.
#include "pathprep/leads/contour_leads.h"

#include <algorithm>
#include <cmath>

#include "cadcore/curves/geom.h"
#include "cadcore/kernel/object.h"
#include "cadcore/kernel/object_list.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"
#include "lead_math.h"
#include "pathprep/geometry/contour_winding.h"
#include "pathprep/leads/lead_settings.h"

LeadSettings g_leadSettings;

namespace lead_math {

int LeadSide(Dw_Geom* e) {
  int const side = Slot(e, kLeadSideSlot);
  if (side == 0 || side == 1) return side;
  SetSlot(e, kLeadSideSlot, 0);
  return 0;
}

int LeadWinding(Dw_Geom* e) {
  return Slot(e, kWindingSlot) == 1 ? 1 : 0;
}

}  // namespace lead_math

namespace {

using lead_math::Flat;

constexpr double kClosedGap = 0.01;   // mm: ends this near make a closed contour
constexpr double kSegmentMove = 0.5;  // mm: a segment worth a lead moves this far
constexpr double kLeadPointSlack = 0.0001;
constexpr double kReachSlack = 0.01;  // mm: leads this far outside the box reach out

enum class Placement { kVertex, kSegment };

Dw_Geom* LeadCurveOf(Dw_Object* o) {
  if (o == nullptr || o->object_type() != Dw_Object::kGeometry) return nullptr;
  return dynamic_cast<Dw_Geom*>(o);
}

Gk_Pt SegmentMiddle(const Gk_Pt& a, const Gk_Pt& b) {
  return {(a.x() + b.x()) / 2, (a.y() + b.y()) / 2, 0.0};
}

// The set-angle lead point of the list drivers: the middle of the first
// segment that moves, else of the last one.
void SegmentLeadPoint(Gk_Pt const* p, int n, Gk_Pt& at, int& k) {
  k = n - 2;
  for (int i = 0; i <= n - 3; ++i) {
    if (std::fabs(p[i + 1].x() - p[i].x()) > kSegmentMove ||
        std::fabs(p[i + 1].y() - p[i].y()) > kSegmentMove) {
      k = i;
      break;
    }
  }
  at = SegmentMiddle(p[k], p[k + 1]);
}

// Winding and side into the contour's slots.
void MarkSideAndWinding(Dw_Geom* e) {
  using lead_math::SetSlot;
  SetSlot(e, kWindingSlot, IsCounterClockwise(*e) ? 0 : 1);
  int side = lead_math::Slot(e, kNestParitySlot);
  if (g_leadSettings.side == 1) side = 0;
  if (g_leadSettings.side == 2) side = 1;
  SetSlot(e, kLeadSideSlot, side);
}

// Builds and installs both leads and the end treatment at `at` on segment k.
void InstallLeads(Dw_Geom* e, Placement placement, const Gk_Pt& at, int k) {
  Gk_Pt_List lead_in, lead_out, extra;
  Gk_Tran t;
  if (placement == Placement::kVertex)
    BuildVertexLeadIn(e, lead_in);
  else
    BuildLeadIn(e, at, k, lead_in);
  // A contour the overcut or notch does not fit is cut without one; the
  // setting stays for the next contour.
  bool const end_treated = g_leadSettings.endMode > 0 && PlaceEndTreatment(e, at, k, t, extra);
  if (!end_treated) {
    t = Gk_Tran();
    extra.kill_all();
  }
  if (placement == Placement::kVertex)
    BuildVertexLeadOut(e, lead_out, t);
  else
    BuildLeadOut(e, at, k, lead_out, t);
  e->SetStartAndEndEdge(lead_in, lead_out);
  InstallLeadPath(e, end_treated, extra, lead_in, lead_out);
  e->build_draw();
}

// Inner leads that reach outside the contour's box move to the middle of a
// long segment, at 45° (line) or along it (arc).
void MoveInnerLeadsInside(Dw_Geom* e) {
  if (lead_math::LeadSide(e) != 1) return;
  Gk_Rect const box = e->rect();
  Gk_Rect const& all = e->all_rect();
  if (all.width() - box.width() <= kReachSlack && all.heigh() - box.heigh() <= kReachSlack) return;
  Gk_Pt at;
  int k = 0;
  if (!FindLeadPoint(e, at, k)) return;
  LeadSettings& ls = g_leadSettings;
  double const in_angle = ls.inAngle, out_angle = ls.outAngle;
  ls.inAngle = ls.inType == 1 ? lead_math::kQuarterPi : 0.0;
  ls.outAngle = ls.outType == 1 ? lead_math::kQuarterPi : 0.0;
  AddContourLead(e, at, k);
  ls.inAngle = in_angle;
  ls.outAngle = out_angle;
}

void LeadOneOfList(Dw_Object* o, Placement placement) {
  Dw_Geom* e = LeadCurveOf(o);
  if (e == nullptr) return;
  Gk_Pt_Set const& pts = e->segment_set();
  int const n = pts.count();
  Gk_Pt const* p = pts.points();
  // Open contours keep what they have.
  if (n < 3 || !PointsCoincide(p[0], p[n - 1], kClosedGap)) {
    e->closed(0);
    return;
  }
  e->closed(1);
  if (n < 4) return;
  if (e->GetLineInfo() > 0) DeleteContourLeads(e);
  MarkSideAndWinding(e);
  if (placement == Placement::kVertex) {
    InstallLeads(e, placement, p[0], 0);
  } else {
    Gk_Pt at;
    int k = 0;
    SegmentLeadPoint(p, n, at, k);
    InstallLeads(e, placement, at, k);
  }
  MoveInnerLeadsInside(e);
}

void LeadSelection(Gk_Void_List& selection, Placement placement) {
  for (Gk_Void_Node* node = selection.head(); node != nullptr; node = node->next())
    LeadOneOfList(static_cast<Dw_Drawable*>(node->entity()), placement);
}

void LeadEntities(Dw_Object_List& entities, Placement placement) {
  for (Dw_Object* o = entities.get_head(); o != nullptr; o = o->next()) LeadOneOfList(o, placement);
}

}  // namespace

void AddLeadsSelected(Gk_Void_List& selection) {
  LeadSelection(selection, Placement::kVertex);
}

void AddLeadsAll(Dw_Object_List& entities) {
  LeadEntities(entities, Placement::kVertex);
}

void AddLeadsSelectedAtSegment(Gk_Void_List& selection) {
  LeadSelection(selection, Placement::kSegment);
}

void AddLeadsAllAtSegment(Dw_Object_List& entities) {
  LeadEntities(entities, Placement::kSegment);
}

void AddContourLead(Dw_Object* entity, const Gk_Pt& p, int k) {
  Dw_Geom* e = LeadCurveOf(entity);
  if (e == nullptr) return;
  if (e->GetLineInfo() > 0) DeleteContourLeads(e);
  Gk_Pt_Set const& pts = e->segment_set();
  int const n = pts.count();
  if (n <= 2 || !PointsCoincide(pts[0], pts[n - 1], kClosedGap)) {
    e->closed(0);
    return;
  }
  e->closed(1);
  MarkSideAndWinding(e);
  InstallLeads(e, Placement::kSegment, Flat(p), k);
}

void DeleteContourLeads(Dw_Geom* entity) {
  entity->DeleteStartAndEndEdge(true, true);
  entity->UpEdgeNew();
}

void DeleteLeadsSelected(Gk_Void_List& selection) {
  for (Gk_Void_Node* node = selection.head(); node != nullptr; node = node->next())
    if (Dw_Geom* e = LeadCurveOf(static_cast<Dw_Drawable*>(node->entity()))) DeleteContourLeads(e);
}

void DeleteLeadsAll(Dw_Object_List& entities) {
  for (Dw_Object* o = entities.get_head(); o != nullptr; o = o->next())
    if (Dw_Geom* e = LeadCurveOf(o)) DeleteContourLeads(e);
}

bool PointsCoincide(const Gk_Pt& a, const Gk_Pt& b, double tolerance) {
  if (tolerance == 0.0) return same_point(a, b, resabs);
  return (a - b).len() < tolerance;
}

bool FindLeadPoint(Dw_Geom* e, Gk_Pt& p, int& k) {
  LeadSettings const& ls = g_leadSettings;
  double const longest = std::max(ls.inLength, ls.outLength);
  Gk_Pt_Set const& pts = e->segment_set();
  for (int i = 1; i < pts.count(); ++i) {
    if (lead_math::PlanarLength(pts[i] - pts[i - 1]) - 2 * longest > kLeadPointSlack) {
      k = i - 1;
      p = SegmentMiddle(pts[i - 1], pts[i]);
      return true;
    }
  }
  return false;
}
