// Binding block references to their blocks once the whole file is read.
#include "cadcore/entities/block.h"
#include "dxf/dxf_insert_ref.h"
#include "dxf/dxf_reader.h"

void DxfReader::ResolveInserts() {
  // One pass over every reference read (inside blocks too), so that a block
  // that refers to itself, directly or through others, binds like any other
  // and nothing walks its references round in a circle.
  for (DxfInsertRef* insert : inserts_) {
    const auto it = block_by_name_.find(insert->block_name);
    if (it != block_by_name_.end()) insert->block(it->second);
  }
}
