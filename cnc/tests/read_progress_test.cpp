// The watch of a long read: turns come at poll points, rate-limited, with the
// part read so far; a watcher can stop the read through its abort flag; a
// thread without a watcher is not watched, and scopes nest. The watches run
// on a clock of the test's own, which moves with the polls, so that what a
// test sees does not hang on how busy the machine is.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "cnc/base/abort_flag.h"
#include "cnc/base/read_progress.h"
#include "dxf_support.h"

namespace {

// Many short lines: large enough that reading it takes well over one turn.
std::string LargeDxf(int lines) {
  std::string entities;
  entities.reserve(static_cast<std::size_t>(lines) * 48);
  for (int i = 0; i < lines; ++i) {
    const std::string y = std::to_string(i % 1000);
    entities += "0\nLINE\n8\n0\n10\n0\n20\n" + y + "\n11\n5\n21\n" + y + "\n";
  }
  return DxfPairs("0 SECTION|2 ENTITIES|") + entities + DxfPairs("0 ENDSEC|0 EOF");
}

class Recorder final : public ReadWatcher {
 public:
  void Turn(double fraction) override {
    fractions.push_back(fraction);
    if (abort != nullptr && static_cast<int>(fractions.size()) >= stop_after) *abort = true;
  }
  std::vector<double> fractions;
  bool* abort = nullptr;
  int stop_after = 1;
};

// The test's clock, in nanoseconds. While a read runs, every look at it
// finds it a little later, as if each stretch of polls took a while.
std::atomic<std::int64_t> g_now{0};
std::int64_t Now() {
  return g_now.load();
}
std::int64_t Moving() {
  return g_now += 500'000;
}

// Ticks as a reader's polls would while `ms` pass: many polls a millisecond.
void TickFor(int ms) {
  for (int i = 0; i < ms; ++i) {
    g_now += 1'000'000;
    for (int k = 0; k < 200; ++k) TickReadProgress();
  }
}

using ReadProgressTest = DxfTest;

TEST_F(ReadProgressTest, WatcherSeesRisingPartsAndStopsTheReadHalfWay) {
  const std::string dxf = LargeDxf(400'000);
  const int before = op->drawing()->object_list().count();
  bool abort = false;
  Recorder recorder;
  recorder.abort = &abort;
  recorder.stop_after = 3;
  {
    ReadWatchScope watch(recorder, Moving);
    module.ReadDxfBytes(dxf, abort, true, false);
  }
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kAborted);
  EXPECT_EQ(op->drawing()->object_list().count(), before);
  ASSERT_EQ(recorder.fractions.size(), 3u);  // no turn after the stop
  for (std::size_t i = 0; i < recorder.fractions.size(); ++i) {
    EXPECT_GT(recorder.fractions[i], 0.0);
    EXPECT_LT(recorder.fractions[i], 1.0);
    if (i > 0) {
      EXPECT_GE(recorder.fractions[i], recorder.fractions[i - 1]);
    }
  }
}

TEST_F(ReadProgressTest, TurnsAreRateLimitedAndOnlyOnTheWatchedThread) {
  Recorder outer;
  ReadWatchScope watch(outer, Now);
  // Polls never call out before the first period has passed.
  for (int i = 0; i < 1000; ++i) TickReadProgress();
  TickFor(kReadTurnMs - 1);
  EXPECT_TRUE(outer.fractions.empty());

  // Another thread reading meanwhile is not watched.
  std::thread other([] {
    TickFor(3 * kReadTurnMs);
  });
  other.join();
  EXPECT_TRUE(outer.fractions.empty());

  TickFor(5 * kReadTurnMs);
  ASSERT_FALSE(outer.fractions.empty());
  EXPECT_LE(outer.fractions.size(), 5u);
  EXPECT_LT(outer.fractions.back(), 0.0);  // nothing reported a part yet

  // An inner watch takes the turns while it lives, then the outer has them.
  const std::size_t outer_turns = outer.fractions.size();
  {
    Recorder inner;
    ReadWatchScope nested(inner, Now);
    ReportReadProgress(3, 4);
    TickFor(3 * kReadTurnMs);
    ASSERT_FALSE(inner.fractions.empty());
    EXPECT_DOUBLE_EQ(inner.fractions.back(), 0.75);
  }
  EXPECT_EQ(outer.fractions.size(), outer_turns);
  ReportReadProgress(10, 4);  // past the end counts as all of it
  TickFor(3 * kReadTurnMs);
  ASSERT_GT(outer.fractions.size(), outer_turns);
  EXPECT_DOUBLE_EQ(outer.fractions.back(), 1.0);
}

}  // namespace
