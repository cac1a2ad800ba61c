// The feed a job carries and the layer speed check of the download.
#include <gtest/gtest.h>

#include "cnc/module/file_module.h"
#include "machine/download/job_values.h"
#include "shell/state/app_state.h"

namespace {

// Each case runs ComputeFeed on the same drawing and table, changing only mode, order, kind and
// the horizontal flag. Mode 0 gives code 0 and length 0. In mode 1, order 0 gives code 1 and order
// 1 gives code 2. In mode 2, order 0 gives 241 and order 1 gives 242. Mode 3 gives 255.
TEST(FeedValues, EachModeComputesItsCodeAndLength) {
  struct Case {
    const char* what;
    FeedInputs in;
    int code;
    double length;
  };
  // Drawing 100 × 40, table 600 × 400, feed value 50.
  auto in = [](int mode, int order, int kind, bool horizontal) {
    FeedInputs f;
    f.mode = mode, f.order = order, f.kind = kind, f.horizontal = horizontal;
    f.length = 50, f.width = 100, f.height = 40, f.table_width = 600, f.table_height = 400;
    return f;
  };
  // Kind 0 keeps the feed value 50 as the length. Kind 1 adds a dimension to it: in modes 1 and 3
  // the drawing's (50 + 40 = 90 along Y, 50 + 100 = 150 along X), and in mode 2 the table's (50 +
  // 600 = 650 along X, 50 + 400 = 450 along Y).
  const Case cases[] = {
      {"none", in(0, 1, 1, true), 0, 0},
      {"feed before, fixed", in(1, 0, 0, false), 1, 50},
      {"feed after, spacing along Y", in(1, 1, 1, false), 2, 90},
      {"feed, spacing along X", in(1, 0, 1, true), 1, 150},
      {"push plate, fixed", in(2, 1, 0, true), 242, 50},
      {"push plate, spacing along X: the real table", in(2, 0, 1, true), 241, 650},
      {"push plate, spacing along Y", in(2, 0, 1, false), 241, 450},
      {"synchronous, fixed", in(3, 0, 0, false), 255, 50},
      {"synchronous, spacing", in(3, 0, 1, false), 255, 90},
  };
  for (const Case& c : cases) {
    const FeedValues v = ComputeFeed(c.in);
    EXPECT_EQ(v.code, c.code) << c.what;
    EXPECT_DOUBLE_EQ(v.length, c.length) << c.what;
  }
  // Continuous cut feeds only what lies beyond the drawing.
  EXPECT_DOUBLE_EQ(ContinuousCutFeed(in(1, 0, 0, false)).length, 10);
  // Along Y, above, 50 − 40 = 10. Along X, 50 − 100 would be −50, which comes out as 0.
  EXPECT_DOUBLE_EQ(ContinuousCutFeed(in(1, 0, 0, true)).length, 0) << "never negative";
  // Synchronous mode keeps its code 255 under a continuous cut. Push-plate mode, on the next line,
  // yields code 0 even with a spacing kind.
  EXPECT_EQ(ContinuousCutFeed(in(3, 0, 0, false)).code, 255);
  EXPECT_EQ(ContinuousCutFeed(in(2, 0, 1, false)).code, 0);
}

// Here the order is fixed at 1 by the lambda, so every feed-mode case reports code 2. The length
// defaults to 150 unless a case passes a shorter one.
TEST(FeedValues, ContinuousCutFeedsWhatTheDrawingLeavesOverInFeedAndSynchronousModesOnly) {
  // Drawing 100 × 40, table 600 × 400, feed value 150, feed after the work;
  // a two-head base is set and must not count.
  auto in = [](int mode, int kind, bool horizontal, double length = 150) {
    FeedInputs f;
    f.mode = mode, f.order = 1, f.kind = kind, f.horizontal = horizontal, f.length = length;
    f.width = 100, f.height = 40, f.table_width = 600, f.table_height = 400, f.base = 7;
    return f;
  };
  struct Case {
    const char* what;
    FeedInputs in;
    int code;
    double length;
  };
  // Fixed kinds subtract the drawing's extent along the feed direction: 150 − 40 = 110 along Y and
  // 150 − 100 = 50 along X. They clamp at 0, so 30 − 40 and 60 − 100 both give 0. Spacing kinds
  // pass 150 through unchanged, and push-plate mode gives no feed at all.
  const Case cases[] = {
      {"none", in(0, 0, false), 0, 0},
      {"none, spacing", in(0, 1, true), 0, 0},
      {"feed, fixed, along Y: less the height", in(1, 0, false), 2, 110},
      {"feed, fixed, along X: less the width", in(1, 0, true), 2, 50},
      {"feed, fixed, shorter than the drawing", in(1, 0, false, 30), 2, 0},
      {"feed, spacing: the value itself", in(1, 1, false), 2, 150},
      {"feed, spacing along X", in(1, 1, true), 2, 150},
      {"push plate: no feed", in(2, 0, false), 0, 0},
      {"push plate, spacing: no feed", in(2, 1, true), 0, 0},
      {"synchronous, fixed, along Y", in(3, 0, false), 255, 110},
      {"synchronous, fixed, along X", in(3, 0, true), 255, 50},
      {"synchronous, fixed, shorter than the drawing", in(3, 0, true, 60), 255, 0},
      {"synchronous, spacing", in(3, 1, false), 255, 150},
  };
  for (const Case& c : cases) {
    const FeedValues v = ContinuousCutFeed(c.in);
    EXPECT_EQ(v.code, c.code) << c.what;
    EXPECT_DOUBLE_EQ(v.length, c.length) << c.what;
  }
}

// The base values clear every threshold: cut layer 1 accelerates at 1000 against a start
// acceleration of 500, bitmap layer 3 runs at 100 and 1000 against 20 and 500, and travel
// accelerates at 2000.
TEST(LayerSpeeds, TheFirstLayerBelowTheStartValuesIsNamedByItsText) {
  CAppState state;
  state.m_dStartVel = 20;
  state.m_dStartAcc = 500;
  state.m_dDkStartVel = 10;
  state.m_dNoneAcc = 2000;
  CFileModule module;
  // Both layer tables are sized so that indices 1 and 3, the layers listed in m_vUsedLay, exist.
  module.m_vLayInfo.resize(46);
  module.m_vBmpLayInfo.resize(46);
  module.m_vUsedLay = {UsedLayer(1, 2, true), UsedLayer(3, 0, true)};
  module.m_vLayInfo[1].mode = 2;
  module.m_vLayInfo[1].WORKACC = 1000;
  module.m_vBmpLayInfo[3].BMPVEL = 100;
  module.m_vBmpLayInfo[3].BMPACC = 1000;
  struct Case {
    const char* what;
    void (*change)(CAppState&, CFileModule&);
    int text;
  };
  // Each case lowers one value below its threshold and checks only the returned text id. The case
  // that changes nothing returns 0.
  const Case cases[] = {
      {"all fast enough", [](CAppState&, CFileModule&) {}, 0},
      {"bitmap speed", [](CAppState&, CFileModule& m) { m.m_vBmpLayInfo[3].BMPVEL = 19; }, kStartSpeedText},
      {"cut acceleration unchecked", [](CAppState&, CFileModule& m) { m.m_vLayInfo[1].WORKACC = 100; }, 0},
      {"cut acceleration checked",
       [](CAppState& s, CFileModule& m) {
         // Cut acceleration is held against the start acceleration only when m_bBsVel is set: the
         // same 100 returns 0 in the unchecked case above.
         s.m_bBsVel = true;
         m.m_vLayInfo[1].WORKACC = 100;
       },
       kStartAccelerationText},
      {"travel acceleration", [](CAppState& s, CFileModule&) { s.m_bBsVel = true, s.m_dNoneAcc = 1; },
       kStartAccelerationText},
  };
  for (const Case& c : cases) {
    // A fresh state and module are built for each case from the templates, so no case's change
    // leaks into the next. m_bBsVel is not copied, so only the cases that set it have it set.
    CAppState s;
    s.m_dStartVel = state.m_dStartVel, s.m_dStartAcc = state.m_dStartAcc;
    s.m_dDkStartVel = state.m_dDkStartVel, s.m_dNoneAcc = state.m_dNoneAcc;
    CFileModule m;
    m.m_vLayInfo = module.m_vLayInfo;
    m.m_vBmpLayInfo = module.m_vBmpLayInfo;
    m.m_vUsedLay = module.m_vUsedLay;
    c.change(s, m);
    EXPECT_EQ(CheckLayerSpeeds(m, s), c.text) << c.what;
  }
}

}  // namespace
