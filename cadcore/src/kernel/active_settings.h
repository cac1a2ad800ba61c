#pragma once
#include "cadcore/operation/operation.h"

// The settings of the active editing context, or the default block while no
// context exists (importers and tests make entities headless).
inline Dw_System_Setting const& active_settings() {
  return g_active_operation != nullptr ? g_active_operation->system_setting()
                                       : Dw_System_Setting::defaults();
}
