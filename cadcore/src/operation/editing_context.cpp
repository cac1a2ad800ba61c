// The context finders of the editing-context interface: the one place that
// turns the exported context globals into the interface the lower folders
// use.
#include "cadcore/kernel/editing_context.h"

#include "cadcore/operation/operation.h"

Dw_Editing_Context* dw_find_operation_context(Dw_Operation* op) {
  return op;
}

Dw_Editing_Context* dw_find_active_context() {
  return g_active_operation;
}

Dw_Editing_Context* dw_find_window_context(HWND window) {
  for (Gk_Void_Node* n = g_operation_list.head(); n != nullptr; n = n->next()) {
    auto* op = static_cast<Dw_Operation*>(n->entity());
    if (op != nullptr && op->wnd() == window) return op;
  }
  return nullptr;
}
