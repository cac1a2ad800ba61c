#pragma once
// What the creators share: the drawing they create into and the last steps
// of the common road.
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"

// The drawing of the active editing context; null without one.
inline Dw_Drawing* dw_active_drawing() {
  return g_active_operation != nullptr ? g_active_operation->drawing() : nullptr;
}

// The entity's address in the value form of the creators.
inline long dw_as_value(void const* p) {
  return static_cast<long>(reinterpret_cast<std::uintptr_t>(p));
}

// Hands a new entity to the drawing by its add rule, built first when asked.
template <typename T>
T* dw_add_entity(Dw_Drawing& d, T* e, bool build = true) {
  if (build) e->build_draw();
  d.add_object(e);
  return e;
}

// Repaints one entity in the current view of the active editing context.
inline void dw_redraw_created(Dw_Drawable* e) {
  if (g_active_operation == nullptr) return;
  if (Dw_Draw_Render* r = g_active_operation->cur_draw_render()) r->redraw_object(e);
}
