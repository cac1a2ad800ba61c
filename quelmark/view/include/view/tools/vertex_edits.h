#pragma once
// The vertex edits a drag makes on one entity and the outline it shows
// while the drag goes on, shared by the select tool and the add-point tool.
// `edit_mode` and `selected` (the selection's size) are the select tool's
// conditions; the add-point tool passes true and 1, which lifts them.
#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"

class Dw_Drawable;
class Dw_Rubber;

// A closed contour stores its start again as its last point: the index of
// that twin of point k of the n points, or -1 when k has none.
int ClosingTwin(const Gk_Pt* points, int n, int k);
// Whether the entity takes a vertex edit for this grab; when it does, the
// entity is backed up, edited and rebuilt.
bool EditVertex(Dw_Drawable& e, const Gk_Pt& grab, int grab_type, const Gk_Pt& cursor,
                bool edit_mode, int selected);
// Queues the edited outline of the entity in the rubber; false when the
// entity takes no edit for this grab (nothing queued).
bool PreviewVertexEdit(Dw_Rubber& rubber, Dw_Drawable& e, const Gk_Pt& grab, int grab_type,
                       const Gk_Pt& cursor, bool edit_mode, int selected,
                       const Gk_Tran& to_screen);
