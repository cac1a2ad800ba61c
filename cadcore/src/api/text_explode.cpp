/*
 * Turns text entities into polylines, one for each point run of a text's built draw node. Each
 * polyline gets the text's display colour, is placed in the drawing and is collected in out.
 * Dw_Text and each run of a Dw_Mtext are placed by the drawing's normal add. Trace text characters
 * go to the front of the temporary block when no group is open. A text whose node is not a
 * point-set collection yields nothing.
 */
#include "cadcore/api/text_explode.h"

#include <memory>

#include "cadcore/annotation/mtext.h"
#include "cadcore/annotation/text.h"
#include "cadcore/annotation/trace_text.h"
#include "cadcore/api/make_entities.h"
#include "cadcore/curves/lines.h"
#include "cadcore/display/draw_nodes.h"
#include "cadcore/entities/block.h"
#include "cadcore/kernel/drawing.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/point_set.h"

namespace {

enum class Placing { kAddRule, kFrontOfOpenBlock };

// With no drawing, the polylines are only returned in out.
void add(Dw_Drawing* d, Dw_Lines* e, Placing placing) {
  if (d == nullptr) return;
  if (placing == Placing::kFrontOfOpenBlock && d->open_group() == nullptr &&
      d->temp_block() != nullptr)
    d->temp_block()->object_list().add_head(e);
  else
    d->add_object(e);
}

// One polyline per run of the text's node; nothing for a text never built.
void explode_one(Dw_Text& text, Dw_Drawing* d, Gk_Void_List& out, Placing placing) {
  auto* runs = dynamic_cast<Gk_Pt_Sets*>(text.draw_node());
  if (runs == nullptr) return;
  Gk_Void_List lists;
  runs->set_to_list(lists, Gk_Tran());
  for (Gk_Void_Node* n = lists.head(); n != nullptr; n = n->next()) {
    // Takes ownership of each point list made by set_to_list, so the list is freed even when no
    // polyline is made from it.
    std::unique_ptr<Gk_Pt_List> points(static_cast<Gk_Pt_List*>(n->entity()));
    Dw_Lines* lines = nullptr;
    if (!api_dw_make_lines(lines, *points)) continue;
    lines->general().display_color(text.general().display_color());
    lines->build_draw();
    add(d, lines, placing);
    out.add(lines);
  }
}

}  // namespace

bool api_explode_text(Dw_Text* text, short, Dw_Drawing* drawing, Gk_Void_List& out) {
  // Only plain text reports failure for a text that was never built. The Dw_Mtext and trace text
  // versions return true even when nothing comes out.
  if (text == nullptr || text->draw_node() == nullptr) return false;
  explode_one(*text, drawing, out, Placing::kAddRule);
  return true;
}

bool api_explode_mtext(Dw_Mtext* mtext, short, Dw_Drawing* drawing, Gk_Void_List& out) {
  if (mtext == nullptr) return false;
  for (auto const& run : mtext->runs()) explode_one(*run, drawing, out, Placing::kAddRule);
  return true;
}

bool api_explode_tracetext(Dw_Trace_Text* text, short, Dw_Drawing* drawing, Gk_Void_List& out) {
  if (text == nullptr) return false;
  for (auto const& c : text->characters())
    explode_one(*c, drawing, out, Placing::kFrontOfOpenBlock);
  return true;
}
