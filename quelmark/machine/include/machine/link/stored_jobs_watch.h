#pragma once
// What shows the jobs stored in the controller hears of every change the
// program makes to them (a job downloaded, jobs deleted) and of every change
// of the controller it is connected to, so that the file page on screen
// lists them again at once instead of when it next comes up.
#include <functional>

enum class StoredJobsChange {
  kEdited,           // the program stored or deleted jobs on the controller
  kOtherController,  // a connection was made, made again or dropped
};

// Hears the changes while it lives. The program runs on one thread.
class StoredJobsWatch {
 public:
  explicit StoredJobsWatch(std::function<void(StoredJobsChange)> on_change);
  ~StoredJobsWatch();
  StoredJobsWatch(const StoredJobsWatch&) = delete;
  StoredJobsWatch& operator=(const StoredJobsWatch&) = delete;

 private:
  friend void NoteStoredJobsChanged(StoredJobsChange change);
  std::function<void(StoredJobsChange)> on_change_;
};

// Tells every live watch that the controller's stored jobs changed.
void NoteStoredJobsChanged(StoredJobsChange change = StoredJobsChange::kEdited);
