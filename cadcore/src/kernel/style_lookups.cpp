/*
 * Holds the one process-wide table of style lookups, made on first use.
 */
#include "cadcore/kernel/style_lookups.h"

Dw_Style_Lookups& dw_style_lookups() {
  static Dw_Style_Lookups lookups;
  return lookups;
}
