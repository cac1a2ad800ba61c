/*
 * Keeps one set of registered images and one window timer per image, with the image's address as
 * the timer's identifier. frame_tick turns the identifier back into an image and calls
 * show_next_frame only while that address is registered and reports the image kind.
 */
#include "entities/image_timer.h"

#include <set>

#include "cadcore/entities/image.h"
#include "cadcore/operation/operation.h"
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

// The first operation whose window matches supplies its current renderer; null means the frame is
// not painted.
Dw_Draw_Render* image_timer_render(HWND window) {
  for (Gk_Void_Node* n = g_operation_list.head(); n != nullptr; n = n->next()) {
    auto* op = static_cast<Dw_Operation*>(n->entity());
    if (op != nullptr && op->wnd() == window) return op->cur_draw_render();
  }
  return nullptr;
}
