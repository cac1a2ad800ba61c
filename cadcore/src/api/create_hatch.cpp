// The hatch creators.
#include "api/creation.h"
#include "cadcore/annotation/hatch.h"
#include "cadcore/api/create_entities.h"
#include "geomkit/planar/loop.h"

namespace {

// Every hatch that either creator makes gets this colour, set once all its loops are in.
constexpr long kHatchColour = 0xFF00FF;

// A new hatch holding copies of the loops' points in ring order; the loops
// keep their own closed flags when asked, else stay closed.
Dw_Hatch* hatch_over(Gk_Void_List& loops, bool keep_closed) {
  auto* hatch = new Dw_Hatch;
  for (Gk_Void_Node* n = loops.head(); n != nullptr; n = n->next()) {
    auto const* source = static_cast<Gk_Loop const*>(n->entity());
    if (source == nullptr) continue;
    auto* loop = new Gk_Loop;
    Gk_Loop_Node* v = source->head();
    // Copies at most count() points and stops early if the node chain ends first, so a loop whose
    // count exceeds its nodes gets only the nodes there are.
    for (long i = 0; v != nullptr && i < source->count(); ++i, v = v->next()) loop->add(v->point());
    if (keep_closed) loop->closed(source->closed());
    // Called after every point is added, so the loop's rectangle covers all of them.
    loop->build_rect();
    hatch->loop_add(loop);
  }
  hatch->general().color(kHatchColour);
  return hatch;
}

}  // namespace

// Ignores the name, scale, angle and last parameter, and leaves each copied loop closed. Returns 0
// without an active drawing or with an empty list. A list holding only null entries still makes a
// hatch, one with no loops.
long api_dw_create_hatch(Gk_Void_List& loops, char const*, double, double, int) {
  Dw_Drawing* d = active_drawing();
  if (d == nullptr || loops.is_empty()) return 0;
  return dw_as_value(dw_add_entity(*d, hatch_over(loops, false)));
}

// Keeps each source loop's closed flag. Each non-null entry of `lines` is read as a character
// string and appended as a pattern definition line. The name is set only when given. Scale and
// angle are always set, and the angle is in degrees.
long api_dw_create_hatch(Gk_Void_List& loops, Gk_Void_List& lines, char const* name, double scale,
                         double angle) {
  Dw_Drawing* d = active_drawing();
  if (d == nullptr || loops.is_empty()) return 0;
  Dw_Hatch* hatch = hatch_over(loops, true);
  Dw_Hatch_Type& pattern = *hatch->get_hatchtype();
  for (Gk_Void_Node* n = lines.head(); n != nullptr; n = n->next()) {
    if (n->entity() == nullptr) continue;
    Dw_String line(static_cast<char const*>(n->entity()));
    pattern.add_define_string(line);
  }
  if (name != nullptr) {
    Dw_String pattern_name(name);
    pattern.name(pattern_name);
  }
  pattern.scale(scale);
  pattern.angle(angle);
  return dw_as_value(dw_add_entity(*d, hatch));
}
