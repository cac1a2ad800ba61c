#pragma once
// Long work on the user-interface thread (opening, importing, building a
// job, saving): the status bar shows its stage and how far it got once it
// has run for kShowAfterMs, and at most every kTurnEveryMs the window gets a
// turn to paint while a person's input is held back. Esc during a turn sets
// the abort flag the readers poll, when the work can be cancelled; nothing
// else a person does reaches the program until the work ends. Readers on
// this thread report through their abort polls while the work lives.
#include <string>

#include "cnc/base/read_progress.h"
#include "platform/base/win_types.h"

namespace platform {
class Frame;
}

// Language texts of long work's stages and of a cancelled read.
namespace work_text {
inline constexpr int kReading = 35130;
inline constexpr int kCleaningUp = 35131;
inline constexpr int kBuildingJob = 35132;
inline constexpr int kWriting = 35133;
inline constexpr int kImportCancelled = 35134;
inline constexpr int kOpenCancelled = 35135;
}  // namespace work_text

class CLongWork final : private ReadWatcher {
 public:
  static constexpr DWORD kShowAfterMs = 300;
  static constexpr DWORD kTurnEveryMs = 50;
  // Work that cannot report as it goes shows its bar from the start over a
  // drawing of this many entities: about as many as take the bar's delay
  // to build into a job (with its estimate), or to write as a job file.
  static constexpr int kLargeToBuild = 30000;
  static constexpr int kLargeToWrite = 100000;

  // `frame` shows the bar (none: the work only gets its turns).
  CLongWork(platform::Frame* frame, std::string stage, bool cancellable);
  ~CLongWork() override;
  CLongWork(const CLongWork&) = delete;
  CLongWork& operator=(const CLongWork&) = delete;

  // A new stage: its text, the part done back at nothing, and a turn when
  // one is due.
  void Stage(std::string text);
  // The part of the stage done (0..1), and a turn when one is due.
  void Report(double fraction);
  // The bar shows at once, painted before the work goes on, when the work
  // over `entities` counts as large from `large` on (its stages say nothing
  // while they run).
  void ShowAtOnceFor(int entities, int large);

  // The flag to hand the readers; set by Esc when the work can be cancelled.
  bool& AbortFlag() { return abort_; }
  bool Cancelled() const { return abort_; }
  bool BarShown() const { return shown_; }

 private:
  void Turn(double fraction) override;
  void ShowBar();

  platform::Frame* frame_;
  std::string stage_;
  const bool cancellable_;
  bool abort_ = false;
  bool shown_ = false;
  bool turned_ = false;
  double fraction_ = 0.0;
  const DWORD start_;
  DWORD last_turn_;
  ReadWatchScope watch_;
};
