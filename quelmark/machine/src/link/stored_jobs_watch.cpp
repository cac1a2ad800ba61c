#include "machine/link/stored_jobs_watch.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::vector<StoredJobsWatch*>& Watches() {
  static std::vector<StoredJobsWatch*> watches;
  return watches;
}

}  // namespace

StoredJobsWatch::StoredJobsWatch(std::function<void(StoredJobsChange)> on_change)
    : on_change_(std::move(on_change)) {
  Watches().push_back(this);
}

StoredJobsWatch::~StoredJobsWatch() {
  std::erase(Watches(), this);
}

void NoteStoredJobsChanged(StoredJobsChange change) {
  // A watch may come or go while it is told: each one still there is told
  // once, from a copy of the list.
  const std::vector<StoredJobsWatch*> told = Watches();
  for (StoredJobsWatch* w : told)
    if (std::find(Watches().begin(), Watches().end(), w) != Watches().end() && w->on_change_)
      w->on_change_(change);
}
