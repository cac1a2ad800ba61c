#include "shell/work/long_work.h"

#include <cmath>
#include <utility>

#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"

namespace {

// Wrapping tick arithmetic: whether `span` ms went by since `since`.
bool Passed(DWORD now, DWORD since, DWORD span) {
  return now - since >= span;
}

}  // namespace

CLongWork::CLongWork(platform::Frame* frame, std::string stage, bool cancellable)
    : frame_(frame),
      stage_(std::move(stage)),
      cancellable_(cancellable),
      start_(GetTickCount()),
      last_turn_(start_),
      watch_(*this) {}

CLongWork::~CLongWork() {
  // What a person did since the last turn goes too: it was done while the
  // work held the window, and short work never held anything.
  if (turned_) platform::PaintHoldingInput();
  if (shown_ && frame_ != nullptr) frame_->HideProgress();
}

void CLongWork::Stage(std::string text) {
  stage_ = std::move(text);
  fraction_ = 0.0;
  // A stage of work that reports nothing else shows at its start.
  if (shown_) ShowBar();
  Turn(-1.0);
}

void CLongWork::Report(double fraction) {
  Turn(fraction);
}

void CLongWork::ShowAtOnceFor(int entities, int large) {
  if (entities < large) return;
  shown_ = true;
  ShowBar();
  last_turn_ = GetTickCount() - kTurnEveryMs;
  Turn(-1.0);
}

void CLongWork::Turn(double fraction) {
  if (fraction >= 0.0) fraction_ = fraction;
  const DWORD now = GetTickCount();
  if (!Passed(now, last_turn_, kTurnEveryMs)) return;
  last_turn_ = now;
  turned_ = true;
  if (shown_ || Passed(now, start_, kShowAfterMs)) {
    shown_ = true;
    ShowBar();
  }
  const bool escape = platform::PaintHoldingInput();
  if (escape && cancellable_) abort_ = true;
}

void CLongWork::ShowBar() {
  if (frame_ == nullptr) return;
  const double part = fraction_ < 0.0 ? 0.0 : (fraction_ > 1.0 ? 1.0 : fraction_);
  frame_->ShowProgress(stage_, static_cast<int>(std::lround(part * 100.0)));
}
