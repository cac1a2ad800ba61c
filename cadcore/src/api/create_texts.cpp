// Creators of texts and tolerance frames.
#include "cadcore/api/create_texts.h"

#include "api/creation.h"
#include "cadcore/annotation/arc_text.h"
#include "cadcore/annotation/mtext.h"
#include "cadcore/annotation/text.h"
#include "cadcore/annotation/tolerance.h"
#include "cadcore/annotation/trace_text.h"
#include "cadcore/api/entity_list.h"
#include "cadcore/text/text_style.h"

bool api_dw_create_text(Dw_Text*& out, char const* text, char const* style, double const* pos,
                        double height, double width_scale, double angle) {
  Dw_Drawing* d = active_drawing();
  // Returns false without an active drawing or a point. `pos` is read as the point's coordinates.
  if (d == nullptr || pos == nullptr) return false;
  auto* t = new Dw_Text(Gk_Pt(pos), text);
  // The drawing's style of that name is taken first, and then height, width scale and angle are
  // overridden on the text's own style.
  t->init_text_style(*d, style);
  t->text_style()->height(height);
  t->text_style()->width_scale(width_scale);
  t->text_style()->angle(angle);
  // `out` is set only on success, after the text is built and added.
  out = dw_add_entity(*d, t);
  return true;
}

// Returns 0 without a drawing.
long api_dw_create_mtext(char* text, char* style, Gk_Pt pos, Gk_Pt direction, double width,
                         double height, int line_style, double line_factor, char attach,
                         char draw_dir) {
  Dw_Drawing* d = active_drawing();
  if (d == nullptr) return 0;
  auto* m = new Dw_Mtext(pos, text);
  m->init_text_style(*d, style);
  m->set_width(width);
  m->set_base_ht(height);
  // The one height sets both the base height and the box height.
  m->set_boxht(height);
  m->set_linespacing_style(line_style);
  m->set_linespacing_factor(line_factor);
  // The char arguments are reinterpreted as unsigned char values.
  m->set_attachpt(static_cast<unsigned char>(attach));
  m->set_drawdir(static_cast<unsigned char>(draw_dir));
  // Subtracting the origin turns the given point into a direction vector.
  m->direction(direction - Gk_Pt());
  return dw_as_value(dw_add_entity(*d, m));
}

long api_dw_create_arc_text(char* text, char* font, double cx, double cy, double cz, double radius,
                            double start, double end) {
  Dw_Drawing* d = active_drawing();
  if (d == nullptr) return 0;
  // The start and end angles and the radius are passed on unchanged, and `font` names the font.
  auto* a = new Dw_Arc_Text(Gk_Pt(cx, cy, cz), start, end, radius, font, text);
  return dw_as_value(dw_add_entity(*d, a));
}

// Returns 0, creating nothing, without a drawing or an active operation.
long api_dw_create_trace_text(long selector, char const* text, double space, double height,
                              double width_scale, double offset, long att, bool rotate180,
                              bool is_loop, bool backword, char const* style, short) {
  Dw_Drawing* d = active_drawing();
  if (d == nullptr || g_active_operation == nullptr) return 0;
  Gk_Void_List designated;
  // The entities `selector` picks out in the active operation are gathered here.
  api_dw_get_entity_list_by_obj_id(designated, selector, *g_active_operation);
  auto* first = static_cast<Dw_Object*>(designated.first());
  // Only the first entity is used, and it must be geometry. Anything else, or an empty result,
  // yields 0.
  if (first == nullptr || first->object_type() != Dw_Object::kGeometry) return 0;
  auto* t = new Dw_Trace_Text();
  t->str(text);
  t->style_name(style);
  t->space(space);
  t->height(height);
  t->width_scale(width_scale);
  t->offset(offset);
  // The last parameter is ignored.
  t->att(static_cast<unsigned>(att));
  t->rotate180(rotate180);
  t->is_loop(is_loop);
  t->backword(backword);
  // The text is laid along its owner, the chosen geometry entity.
  t->owner(static_cast<Dw_Drawable*>(first));
  return dw_as_value(dw_add_entity(*d, t));
}

long api_dw_create_tolerance(Gk_Pt& pos, double angle, char* text, double height) {
  Dw_Drawing* d = active_drawing();
  if (d == nullptr) return 0;
  // Returns 0 without a drawing. Height and angle are set after construction from the point and
  // text.
  auto* f = new Dw_Tolerance(pos, text);
  f->set_height(height);
  f->angle(angle);
  return dw_as_value(dw_add_entity(*d, f));
}
