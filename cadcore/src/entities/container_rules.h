#pragma once
// Rules the container classes share, kept out of their public header.
#include <memory>

#include "cadcore/entities/hatch_type.h"
#include "cadcore/kernel/drawable.h"
#include "geomkit/lists/void_list.h"

class Gk_Qdc;

// A container's own pattern record.
inline std::unique_ptr<Dw_Hatch_Type> new_own_pattern() {
  return std::make_unique<Dw_Hatch_Type>();
}

// Deletes the members that the active drawing's entity list does not hold
// (members handed back to the drawing stay alive) and empties the list.
// Without an editing context and drawing nothing is deleted.
void delete_members_outside_drawing(Gk_Void_List& members);

// A member takes its own colour on the canvas, unless the container is
// selected and has no layer (then the selection colour stays).
void dw_set_member_colour(Dw_Drawable& container, Dw_Drawable& member, Gk_Qdc& qdc);

// Colour given for a hatch's outline while a rubber band is dragged.
inline constexpr long kRubberOutline = 0xC0C0C0;

// The unfilled rectangle of an entity's extents, mapped by t, in `colour`.
void draw_extents_outline(Dw_Drawable& e, HDC dc, Gk_Tran const& t, long colour);

// Members shown again at the end of the active drawing's entity list (those
// another list already holds stay where they are).
void hand_back_to_drawing(Gk_Void_List& members);
