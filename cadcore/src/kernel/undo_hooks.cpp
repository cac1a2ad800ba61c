/*
 * Holds the one process-wide table of undo hooks, made on first use.
 */
#include "cadcore/kernel/undo_hooks.h"

Dw_Undo_Hooks& dw_undo_hooks() {
  static Dw_Undo_Hooks hooks;
  return hooks;
}
