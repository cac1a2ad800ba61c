/*
 * Stamps each slot with the current record number when Set writes it. The readers count a slot
 * only when its stamp matches, and codes outside 0..1099 are dropped. Stored values are views of
 * the caller's text.
 */
#include "dxf/dxf_group_map.h"

#include "dxf/dxf_values.h"

void DxfGroupMap::Clear() {
  // Clearing only advances the stamp, so every earlier slot stops matching without being touched.
  if (++record_ != 0) return;
  slots_.fill(Slot{});  // the counter wrapped: old marks must not match again
  record_ = 1;
}

void DxfGroupMap::Set(int code, std::string_view value) {
  if (code < 0 || code >= kCodes) return;
  slots_[static_cast<std::size_t>(code)] = Slot{record_, value};
}

bool DxfGroupMap::Has(int code) const {
  return code >= 0 && code < kCodes && slots_[static_cast<std::size_t>(code)].record == record_;
}

std::string_view DxfGroupMap::Get(int code) const {
  return Has(code) ? slots_[static_cast<std::size_t>(code)].value : std::string_view();
}

std::string_view DxfGroupMap::Str(int code, std::string_view fallback) const {
  return Has(code) ? Get(code) : fallback;
}

double DxfGroupMap::Real(int code, double fallback) const {
  return Has(code) ? DxfReal(Get(code)) : fallback;
}

int DxfGroupMap::Int(int code, int fallback) const {
  return Has(code) ? DxfInt(Get(code)) : fallback;
}
