#pragma once
// The frame timers of animated pictures: one window timer per image, its
// identifier the image's address. A tick reaches only an image that is
// still registered, so a late tick never touches a deleted one.
#include "platform/base/win_types.h"

class Dw_Draw_Render;
class Dw_Image;

void image_timer_start(Dw_Image* image, HWND window, unsigned interval_ms);
void image_timer_stop(Dw_Image* image, HWND window);
// The current renderer of the editing context that owns the window.
Dw_Draw_Render* image_timer_render(HWND window);
