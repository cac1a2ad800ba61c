// The contour search's crossing points drawn for a person to look at.
#include "geomkit/planar/contour_search.h"
#include "geomkit/surface/draw_helpers.h"

void Gk_Search_Loops::draw_test(HDC dc, Gk_Tran& t) {
  for (Gk_Void_Node* n = intersect_list_.head(); n != nullptr; n = n->next()) {
    const auto* p = static_cast<const Gk_Intersect_Point*>(n->entity());
    api_dw_draw_circle(dc, p->point() * t, 5.0, 0);
  }
}
