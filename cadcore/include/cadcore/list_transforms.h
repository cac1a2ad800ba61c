#pragma once
// Mirroring, rotating and scaling lists of entities with the care each kind
// needs beyond a point transform (the rules in list_transform_rules.h), and
// moving a layer's entities from one drawing into another.
#include "geomkit/values/vectors.h"

class Dw_Drawing;
class Gk_Void_List;

// Mirrored copies about the line through p along u, appended to `out`; the
// copies a kind's rule keeps are added to the active drawing and drawn (the
// others, `out` only holds: the caller's). The originals stay. False for an
// empty list or no editing context.
bool api_dw_mirror_entity_list(Gk_Void_List& list, Gk_Pt const& p, Gk_Uvec const& u,
                               Gk_Void_List& out);
// Turns the entities in place about p by a radians, counter-clockwise.
bool api_dw_rotate_entity_list(Gk_Void_List& list, Gk_Pt const& p, double a);
// Scales the entities in place about p by sx and sy.
bool api_dw_scale_entity_list(Gk_Void_List& list, Gk_Pt const& p, double sx, double sy);

// Moves the entities of the layer `name` of src into dst by dst's add rule.
// The layer becomes dst's layer of that name, or its record moves over; the
// moved entities lose their line types; the blocks of moved references
// become dst's blocks of their names, or move over. Unreferenced blocks of
// src are deleted first. False when src has no such layer or no entity on it.
bool api_dw_insert_layer(Dw_Drawing& dst, Dw_Drawing& src, char* name);
// Deletes the blocks that nothing in the drawing refers to (nor an undo
// history that may bring a reference back); false when there was none.
bool api_dw_simplify_drawing(Dw_Drawing& drawing);
