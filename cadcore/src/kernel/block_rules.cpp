/*
 * Gives every caller the same block rules object, built on first call.
 */
#include "cadcore/kernel/block_rules.h"

Dw_Block_Rules& dw_block_rules() {
  static Dw_Block_Rules rules;
  return rules;
}
