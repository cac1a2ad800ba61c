#include "cadcore/kernel/entity_readers.h"

Dw_Entity_Readers& dw_entity_readers() {
  static Dw_Entity_Readers readers;
  return readers;
}
