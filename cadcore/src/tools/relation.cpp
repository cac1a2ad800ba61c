/*
 * Compares two snap relations by type and first entity, and turns a snapped line or polyline into
 * a green outline node on a rubber band.
 */
#include "cadcore/tools/relation.h"

#include "cadcore/curves/line.h"
#include "cadcore/curves/lines.h"
#include "cadcore/tools/rubber.h"

// An empty entity list never matches, not even a copy of itself. process_snap therefore treats
// such a relation as a change.
bool Dw_Relation::is_same(Dw_Relation& other) {
  return type_ == other.type_ && ent_list_.count() == other.ent_list_.count() &&
         !ent_list_.is_empty() && ent_list_.first() == other.ent_list_.first();
}

// Only an entity that both passes the dynamic_cast and reports the matching object_id gets an
// outline; anything else adds nothing. A line gives 2 points and a polyline gives its own point
// count. A count of 0 or less gives an empty array that the node will not draw. The rubber keeps
// the node only between draw_begin and draw_end and otherwise deletes it.
void Dw_Relation::add_draw_note_to_rubber(Dw_Rubber& rubber) {
  auto* first = static_cast<Dw_Object*>(ent_list_.first());
  if (first == nullptr) return;
  Dw_Rubber_Lines* note = nullptr;
  if (auto* line = dynamic_cast<Dw_Line*>(first);
      line != nullptr && first->object_id() == Dw_Object::kLine) {
    note = new Dw_Rubber_Lines(new Gk_Pt[2]{line->start(), line->end()}, 2);
  } else if (auto* lines = dynamic_cast<Dw_Lines*>(first);
             lines != nullptr && first->object_id() == Dw_Object::kLines) {
    int const n = lines->count();
    auto* pts = new Gk_Pt[static_cast<size_t>(n > 0 ? n : 0)];
    for (int i = 0; i < n; ++i) pts[i] = lines->points()[i];
    note = new Dw_Rubber_Lines(pts, n);
  }
  if (note == nullptr) return;
  // Style and width 0 with colour 0x00FF00. Dw_Rubber_Node::color later turns this colour into the
  // actual pen colour.
  note->set_prop(0, 0, 0x00FF00);
  rubber.add_node_to_newlist(note);
}
