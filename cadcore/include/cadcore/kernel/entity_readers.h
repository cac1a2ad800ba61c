#pragma once
// What the editing context needs to know about entity kinds whose classes
// come with their own code: the contour of a curve, the text position of a
// dimension, the character positions of a trace text and the block an insert
// shows. Each kind's code installs its reader; a missing reader means the
// kind cannot be asked (and is treated as the rules for that case say). The
// kinds sit in folders above the kernel, which reaches them only here.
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

// The readers, each filled in by the folder of its entity kind when the
// library is loaded (api/kernel_hooks.cpp). The defaults are those of a
// kernel without entity kinds: nothing is a container, a block, a
// dimension, a curve or a trace text.
struct Dw_Entity_Readers {
  // Member list of a group, block group, embedded group or group of all.
  Gk_Void_List* (*container_members)(Dw_Object* obj) = [](Dw_Object*) -> Gk_Void_List* {
    return nullptr;
  };
  // The entity list of a block definition (object id 7).
  Dw_Object_List* (*block_entities)(Dw_Object* obj) = [](Dw_Object*) -> Dw_Object_List* {
    return nullptr;
  };
  // The block a block reference or multiple reference shows.
  Dw_Block* (*insert_block)(Dw_Object& insert) = [](Dw_Object&) -> Dw_Block* { return nullptr; };
  // The block a dimension shows through its own reference.
  Dw_Block* (*dimension_block)(Dw_Object& dimension) = [](Dw_Object&) -> Dw_Block* {
    return nullptr;
  };
  // Tessellated contour of a curve or area (object type 6); null for none.
  Gk_Pt_Set const* (*contour)(Dw_Drawable& e) = [](Dw_Drawable&) -> Gk_Pt_Set const* {
    return nullptr;
  };
  // Middle point of a dimension's text; false when it has none.
  bool (*dimension_text_mid)(Dw_Drawable& e, Gk_Pt& mid) = [](Dw_Drawable&, Gk_Pt&) {
    return false;
  };
  // Positions of a trace text's characters.
  std::vector<Gk_Pt> (*char_positions)(Dw_Drawable& e) = [](Dw_Drawable&) {
    return std::vector<Gk_Pt>();
  };
};

Dw_Entity_Readers& dw_entity_readers();

// The readers by name, for callers that ask one question.
// Member list of a group, block group, embedded group or group of all; null
// for any other object (and for null).
Gk_Void_List* dw_container_members(Dw_Object* obj);
// The entity list of a block definition (object id 7); null for any other
// object (and for null).
Dw_Object_List* dw_block_entities(Dw_Object* obj);
// The block a single or multiple reference, or a dimension shown through a
// block, shows; null for other objects. Such a dimension is a reference
// wherever references count.
Dw_Block* dw_insert_block(Dw_Object& reference);
// The block a dimension shows through its own reference; null for a
// dimension drawn by itself and for other objects.
Dw_Block* dw_dimension_block(Dw_Object& dimension);
// The middle of a dimension's text; false for other drawables.
bool dw_dimension_text_mid(Dw_Drawable& e, Gk_Pt& mid);
// The contour of a curve entity (Dw_Geom); null for any other drawable.
Gk_Pt_Set const* dw_curve_contour(Dw_Drawable& e);
// The base positions of a trace text's characters; none for other drawables.
std::vector<Gk_Pt> dw_trace_text_char_positions(Dw_Drawable& e);
