// The pattern record's copying, building and drawing.
#include <memory>

#include "cadcore/entities/hatch_type.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/system_setting.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/planar/loop.h"
#include "geomkit/surface/qdc.h"
#include "kernel/active_context.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"

bool Dw_Hatch_Type::copy_to(Dw_Hatch_Type* target) {
  // Copying onto itself would delete the very lines it is about to copy, so that case, like a null
  // target, is a no-op that still returns true.
  if (target == nullptr || target == this) return true;
  target->patterntype(patterntype());
  target->name(name());
  target->desc() = desc();
  target->scale(scale());
  target->savedwg_angle(savedwg_angle());
  target->savedwg_scale(savedwg_scale());
  target->angle(angle());
  // The target's own lines go: undo copies into the live pattern, and an
  // appended copy would double the pattern with every undo.
  Gk_Void_List& lines = target->string_list();
  // The list owns its strings, created with new here and in add_define_string, so they are deleted
  // before the nodes are cleared.
  for (Gk_Void_Node* n = lines.head(); n != nullptr; n = n->next())
    delete static_cast<Dw_String*>(n->entity());
  lines.clear();
  // Null entries are skipped, so the target can end up with fewer nodes than the source.
  for (Gk_Void_Node* n = string_list().head(); n != nullptr; n = n->next())
    if (auto const* line = static_cast<Dw_String const*>(n->entity()))
      lines.add(new Dw_String(*line));
  return true;
}

void Dw_Hatch_Type::add_define_string(Dw_String& line) {
  // A heap copy is stored, so the caller keeps ownership of line.
  string_list().add(new Dw_String(line));
}

bool Dw_Hatch_Type::build_draw() {
  Gk_Void_List& results = result_list();
  // The previous result sets are owned by the list and freed before the pattern is rendered again.
  for (Gk_Void_Node* n = results.head(); n != nullptr; n = n->next())
    delete static_cast<Gk_Pt_Sets*>(n->entity());
  results.clear();
  Gk_Void_List unused;
  render_loops_to_ptsets_list_My(loop_list(), unused, results, 0);
  return true;
}

bool Dw_Hatch_Type::translate(Gk_Tran const& t, short) {
  for (Gk_Void_Node* n = loop_list().head(); n != nullptr; n = n->next()) {
    auto* loop = static_cast<Gk_Loop*>(n->entity());
    if (loop == nullptr) continue;
    loop->translate(t);
    // The box is rebuilt so later box tests see the moved coordinates.
    loop->build_rect();
  }
  // The built results move with the loops, so no rebuild is needed after a move.
  for (Gk_Void_Node* n = result_list().head(); n != nullptr; n = n->next())
    if (auto* lines = static_cast<Gk_Pt_Sets*>(n->entity())) lines->translate(t);
  return true;
}

void Dw_Hatch_Type::draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t, Dw_Drawable* owner) {
  // Without loops nothing is drawn, even if point sets remain.
  if (loop_list().is_empty()) return;
  if (dc == nullptr) dc = qdc.GetDC();
  if (dc == nullptr) return;
  Dw_System_Setting const& settings = active_settings();
  bool const selected = owner != nullptr && owner->flag() == Dw_Drawable::kSelected;
  // With no owner the colour is 0. A line colour equal to the background is inverted in its low 24
  // bits so it stays visible: a background of 0xFFFFFF draws in 0x000000.
  long colour = owner != nullptr ? owner->general().display_color() : 0;
  if (selected)
    colour = settings.get_long_val(Dw_System_Setting::kSelectedColour);
  else if (colour == settings.get_long_val(Dw_System_Setting::kBackgroundColour))
    colour = ~colour & 0xFFFFFF;
  // A selected pattern uses the selection colour and a dotted pen; otherwise the pen is solid.
  platform::ScopedPen pen(dc, selected ? PS_DOT : PS_SOLID, 1, static_cast<COLORREF>(colour));
  for (Gk_Void_Node* n = ptsets_list().head(); n != nullptr; n = n->next())
    if (auto const* lines = static_cast<Gk_Pt_Sets const*>(n->entity())) lines->draw(dc, t, colour);
}
