#include "entities/image_timer.h"

#include <set>

#include "cadcore/entities/image.h"
#include "cadcore/kernel/editing_context.h"
#include "platform/loop/message_loop.h"

namespace {

std::set<Dw_Image*>& running() {
  static std::set<Dw_Image*> images;
  return images;
}

void frame_tick(HWND window, UINT, UINT_PTR id, DWORD) {
  auto* image = reinterpret_cast<Dw_Image*>(id);
  if (running().count(image) == 0 || image->object_id() != Dw_Object::kImage) return;
  image->show_next_frame(window);
}

}  // namespace

void image_timer_start(Dw_Image* image, HWND window, unsigned interval_ms) {
  running().insert(image);
  SetTimer(window, reinterpret_cast<UINT_PTR>(image), interval_ms, frame_tick);
}

void image_timer_stop(Dw_Image* image, HWND window) {
  KillTimer(window, reinterpret_cast<UINT_PTR>(image));
  running().erase(image);
}

Dw_Draw_Render* image_timer_render(HWND window) {
  Dw_Editing_Context* context = dw_window_context(window);
  return context != nullptr ? context->cur_draw_render() : nullptr;
}
