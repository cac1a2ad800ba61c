#pragma once
// What shows the jobs stored in the controller hears of every change the
// program makes to them (a job downloaded, jobs deleted), so that the file
// page on screen lists them again at once instead of when it next comes up.
#include <functional>

// Hears the changes while it lives. The program runs on one thread.
class StoredJobsWatch {
 public:
  explicit StoredJobsWatch(std::function<void()> on_change);
  ~StoredJobsWatch();
  StoredJobsWatch(const StoredJobsWatch&) = delete;
  StoredJobsWatch& operator=(const StoredJobsWatch&) = delete;

 private:
  friend void NoteStoredJobsChanged();
  std::function<void()> on_change_;
};

// Tells every live watch that the program changed the controller's stored
// jobs.
void NoteStoredJobsChanged();
