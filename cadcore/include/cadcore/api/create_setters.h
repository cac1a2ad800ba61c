#pragma once
// Setters and helpers beside the creators of create_entities.h.
#include "geomkit/values/vectors.h"

class Dw_Drawable;
class Dw_Polyline;
class Gk_Loop;
struct Dw_Pline_Pos;

// Vertex i of the polyline; false for no polyline or an index outside it.
bool api_dw_set_pline_pos(Dw_Polyline*& pl, int i, double x, double y, double z);
// Contour point i of a point-list polyline (true, nothing changed, for any
// other entity); false for no entity or an index outside the points.
bool api_dw_set_ptset_pos(Dw_Drawable*& e, int i, double x, double y, double z);
// The colour and the layer at that position of the active drawing (none past
// the end); the second value is not used.
bool api_set_drawable_prop(Dw_Drawable*& e, long color, long extra, long layer);
// 0x00BBGGRR of a CAD colour index 0..256; -1 and 256 (by layer) answer the
// colour of the layer at position `layer` when there is one. Indices outside
// -1..256, and -1 without that layer, answer black.
long api_dw_get_color_byindex(short index, short layer);
// Appends the bulge arc from vertex a to vertex b as 49 points (b is left for
// the next segment); a straight segment (no bulge to speak of) appends a only.
void convert_arc_2_lines(Dw_Pline_Pos& a, Dw_Pline_Pos& b, Gk_Loop* loop);
