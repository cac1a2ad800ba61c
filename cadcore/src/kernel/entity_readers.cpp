/*
 * Answers entity queries through a process-wide table of reader functions that is filled in from
 * outside. Each wrapper fetches its reader and calls it. When the slot is null, it gives null,
 * false or an empty vector.
 */
#include "cadcore/kernel/entity_readers.h"

Dw_Entity_Readers& dw_entity_readers() {
  // The table is built on first call, and every caller shares this one instance.
  static Dw_Entity_Readers readers;
  return readers;
}

// A reader taken out (null) cannot be asked: the answer is "none", as a
// kind without the reader would give.

Gk_Void_List* dw_container_members(Dw_Object* obj) {
  auto const read = dw_entity_readers().container_members;
  return read != nullptr ? read(obj) : nullptr;
}

Dw_Object_List* dw_block_entities(Dw_Object* obj) {
  auto const read = dw_entity_readers().block_entities;
  return read != nullptr ? read(obj) : nullptr;
}

Dw_Block* dw_insert_block(Dw_Object& reference) {
  auto const read = dw_entity_readers().insert_block;
  return read != nullptr ? read(reference) : nullptr;
}

Dw_Block* dw_dimension_block(Dw_Object& dimension) {
  auto const read = dw_entity_readers().dimension_block;
  return read != nullptr ? read(dimension) : nullptr;
}

bool dw_dimension_text_mid(Dw_Drawable& e, Gk_Pt& mid) {
  auto const read = dw_entity_readers().dimension_text_mid;
  // With no reader, the result is false and mid is left as it was.
  return read != nullptr && read(e, mid);
}

Gk_Pt_Set const* dw_curve_contour(Dw_Drawable& e) {
  auto const read = dw_entity_readers().contour;
  return read != nullptr ? read(e) : nullptr;
}

std::vector<Gk_Pt> dw_trace_text_char_positions(Dw_Drawable& e) {
  auto const read = dw_entity_readers().char_positions;
  // With no reader, the result is an empty list of positions.
  return read != nullptr ? read(e) : std::vector<Gk_Pt>{};
}
