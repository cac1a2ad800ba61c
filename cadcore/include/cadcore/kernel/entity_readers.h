#pragma once
// What the editing context needs to know about entity kinds whose classes
// come with their own code: the contour of a curve, the text position of a
// dimension, the character positions of a trace text and the block an insert
// shows. Each kind's code installs its reader; a missing reader means the
// kind cannot be asked (and is treated as the rules for that case say).
#include <vector>

#include "geomkit/values/vectors.h"

class Dw_Block;
class Dw_Drawable;
class Dw_Object;
class Dw_Object_List;
class Gk_Pt_Set;
class Gk_Void_List;

// Containers are never nested deeper than this; a walk stops there, so that
// a container that holds itself cannot hang it.
inline constexpr int kMostContainerDepth = 64;
// Member list of a group, block group, embedded group or group of all; null
// for any other object (and for null).
Gk_Void_List* dw_container_members(Dw_Object* obj);
// The entity list of a block definition (object id 7); null for any other
// object (and for null).
Dw_Object_List* dw_block_entities(Dw_Object* obj);

// The block a single or multiple reference shows; null for other objects.
Dw_Block* dw_insert_block(Dw_Object& reference);
// The contour of a curve entity (Dw_Geom); null for any other drawable.
Gk_Pt_Set const* dw_curve_contour(Dw_Drawable& e);
// The base positions of a trace text's characters; none for other drawables.
std::vector<Gk_Pt> dw_trace_text_char_positions(Dw_Drawable& e);

struct Dw_Entity_Readers {
  // Tessellated contour of a curve or area (object type 6); null for none.
  Gk_Pt_Set const* (*contour)(Dw_Drawable& e) = dw_curve_contour;
  // Middle point of a dimension's text; false when it has none.
  bool (*dimension_text_mid)(Dw_Drawable& e, Gk_Pt& mid) = nullptr;
  // Positions of a trace text's characters.
  std::vector<Gk_Pt> (*char_positions)(Dw_Drawable& e) = dw_trace_text_char_positions;
  // The block a block reference or multiple reference shows.
  Dw_Block* (*insert_block)(Dw_Object& insert) = dw_insert_block;
};

Dw_Entity_Readers& dw_entity_readers();
