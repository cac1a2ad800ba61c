#pragma once
// What code without a context at hand takes from the active editing context.
#include "cadcore/kernel/editing_context.h"
#include "cadcore/kernel/system_setting.h"

// The settings of the active editing context, or the default block while no
// context exists (importers and tests make entities headless).
inline Dw_System_Setting const& active_settings() {
  Dw_Editing_Context* context = dw_active_context();
  return context != nullptr ? context->system_setting() : Dw_System_Setting::defaults();
}

// The drawing of the active editing context; null without one.
inline Dw_Drawing* active_drawing() {
  Dw_Editing_Context* context = dw_active_context();
  return context != nullptr ? context->drawing() : nullptr;
}
