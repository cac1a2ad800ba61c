#pragma once
// The caller's abort flag, which another thread may set while a DXF file is
// read, expanded or converted.
#include <atomic>

inline bool DxfAbortSet(bool& abort) {
  return std::atomic_ref<bool>(abort).load(std::memory_order_relaxed);
}
