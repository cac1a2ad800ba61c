#pragma once
// The abort flag every reader polls: the preview's worker reads a file while
// the dialog's thread may set the flag, so the poll is an atomic load of the
// plain bool the readers' interface passes (a load never writes, so a
// reader holding the flag as const may poll it too). A poll is also the
// point where whoever watches a long read on this thread gets its turn (and
// may set the flag then), so it is ticked before the load.
#include <atomic>

#include "cnc/base/read_progress.h"

inline bool AbortRequested(const bool& abort) {
  TickReadProgress();
  return std::atomic_ref<bool>(const_cast<bool&>(abort)).load(std::memory_order_relaxed);
}
