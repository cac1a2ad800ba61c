#pragma once
// Message boxes that only tell something (OK alone), raised on this thread
// while a drawing handed over by another program is taken up, are kept
// back instead of shown: its sender waits for what became of the drawing
// and hears their texts (a download's refusal among them) before the
// person has answered them. Release shows them, in order, through the
// handler that was in place before, so that an enclosing HeldNotices keeps
// them in turn. Questions pass through at once.
#include <string>
#include <thread>
#include <vector>

#include "platform/dialogs/message_box.h"

class HeldNotices {
 public:
  HeldNotices();
  // Releases what is still held.
  ~HeldNotices();
  HeldNotices(const HeldNotices&) = delete;
  HeldNotices& operator=(const HeldNotices&) = delete;

  // The texts held so far, in order, on one line: joined, and their line
  // breaks replaced, by a blank.
  std::string Texts() const;
  // Stops holding and raises every box held; one whose owner is gone by
  // then belongs to `fallback_owner`.
  void Release(HWND fallback_owner = nullptr);

 private:
  platform::MessageBoxHandler previous_;
  std::vector<platform::MessageBoxRequest> held_;
  std::thread::id thread_;
  bool holding_ = true;
};
