// The context finders and the accessors the lower folders call.
#include "cadcore/kernel/editing_context.h"

Dw_Context_Finders& dw_context_finders() {
  static Dw_Context_Finders finders;
  return finders;
}

Dw_Editing_Context* dw_context(Dw_Operation* op) {
  return dw_context_finders().of_operation(op);
}

Dw_Editing_Context* dw_active_context() {
  return dw_context_finders().active();
}

Dw_Editing_Context* dw_window_context(HWND window) {
  return dw_context_finders().of_window(window);
}
