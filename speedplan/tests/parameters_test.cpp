// Planner construction, parameter setters and the job-start check.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plan_support.h"
#include "speedplan/planner/speedplan.h"

namespace {

// A fresh planner must hold these defaults with no setter called. The delays alternate 0, 200,
// 200, and every index starts at −1.
TEST(SpeedplanParameters, EveryMemberStartsDefined) {
  CSpeedplan p;
  EXPECT_EQ(p.m_dStartVel, 5.0);
  EXPECT_EQ(p.m_dWorkVel, 100.0);
  EXPECT_EQ(p.m_dMaxVel, 100.0);
  EXPECT_EQ(p.m_dMaxAcc, 1000.0);
  EXPECT_EQ(p.m_dNoneVel, 200.0);
  EXPECT_EQ(p.m_dNoneAcc, 2000.0);
  EXPECT_EQ(p.m_dMinLen, 0.1);
  EXPECT_EQ(p.m_dErrorLen, 0.1);
  EXPECT_EQ(p.m_dCure, 15.0);
  EXPECT_EQ(p.m_bEnable, 1);
  EXPECT_EQ(p.m_bInserted, 0);
  // Left unset in the old layout; defined here.
  EXPECT_EQ(p.m_dMinAcc, 0.0);
  EXPECT_EQ(p.m_dStartAcc, 0.0);
  EXPECT_EQ(p.m_dNoneJerk, 0.0);
  const long delays[6] = {0, 200, 200, 0, 200, 200};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p.m_lDelay[i], delays[i]);
  for (int index : p.m_nIndex) EXPECT_EQ(index, -1);
}

TEST(SpeedplanParameters, AnalysisValuesAreClamped) {
  struct Case {
    double step, percentage, ratio;
    double want_cure, want_error;
  };
  // The percentage is clamped to [1, 100] into m_dCure, and the ratio is clamped to [0.03, 1] into
  // m_dErrorLen; the step is stored as given. For example, −3 becomes 1, 150 becomes 100, 0.01
  // becomes 0.03 and 5 becomes 1.
  const Case cases[] = {
      {0.2, 0, 0.01, 1, 0.03},        {0.2, 150, 5, 100, 1}, {0.5, 15, 0.1, 15, 0.1},
      {0.2, 1, 0.03, 1, 0.03},        {0.2, 100, 1, 100, 1}, {0.2, -3, -1, 1, 0.03},
      {0.05, 99.5, 0.99, 99.5, 0.99},
  };
  for (const Case& c : cases) {
    CSpeedplan p;
    p.SetAnalyParameter(c.step, c.percentage, c.ratio);
    EXPECT_EQ(p.m_dMinLen, c.step);
    EXPECT_EQ(p.m_dCure, c.want_cure) << c.percentage;
    EXPECT_EQ(p.m_dErrorLen, c.want_error) << c.ratio;
  }
}

TEST(SpeedplanParameters, SettersStoreWhatTheyAreGiven) {
  CSpeedplan p;
  // The cases bring values beyond 2 in size to ±2 and keep 1.5 and −2 unchanged.
  p.SetAxisParameter(3, -7);
  EXPECT_EQ(p.m_dAxisX, 2);
  EXPECT_EQ(p.m_dAxisY, -2);
  p.SetAxisParameter(1.5, -2);
  EXPECT_EQ(p.m_dAxisX, 1.5);
  EXPECT_EQ(p.m_dAxisY, -2);

  // GetMotionParameter returns the first eight arguments in order, and GetMaxdAcc returns the
  // sixth. The ninth and tenth arguments land in m_dStartAcc and m_dNoneJerk.
  p.SetMotionParameter(150, 1, 100, 4, 6, 2500, 300, 3500, 150, 40000);
  double v[8];
  p.GetMotionParameter(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  const double want[8] = {150, 1, 100, 4, 6, 2500, 300, 3500};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(v[i], want[i]) << i;
  EXPECT_EQ(p.GetMaxdAcc(), 2500);
  EXPECT_EQ(p.m_dStartAcc, 150);
  EXPECT_EQ(p.m_dNoneJerk, 40000);

  // Each SetCirclePara call appends, so one call with two entries and one with a single entry
  // leave three.
  p.SetCirclePara({{1, 10}, {3, 20}});
  p.SetCirclePara({{5, 30}});
  ASSERT_EQ(p.m_vCirclePara.size(), 3u);
  EXPECT_EQ(p.m_vCirclePara[2].dVel, 30);

  p.SetDelayData(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(p.m_lDelay[5], 6);
  p.m_nIndex[2] = 7;
  // IniData puts every index back to −1. Jianxi returns 1 for an empty point list.
  p.IniData();
  EXPECT_EQ(p.m_nIndex[2], -1);
  std::vector<MyPoint> none;
  EXPECT_EQ(p.Jianxi(none, Gk_Pt()), 1);
}

TEST(SpeedplanParameters, JobStartRefusesValuesThePlanningWouldDivideBy) {
  struct Case {
    double start, cruise, acc, travel, travel_acc, start_acc, jerk;
    bool s_curve, ok;
    const char* mentions;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each failing case has exactly one bad value, and the message must name that field. The jerk
  // and the start acceleration are refused only when s_curve is set. A zero start speed passes,
  // and a NaN cruise speed is refused.
  const Case cases[] = {
      {5, 100, 1000, 200, 2000, 150, 40000, true, true, ""},
      {0, 100, 1000, 200, 2000, 0, 40000, true, true, ""},  // standstill starts are fine
      {5, 0, 1000, 200, 2000, 150, 40000, false, false, "加工速度"},
      {5, 100, 0, 200, 2000, 150, 40000, false, false, "加工加速度"},
      {5, 100, 1000, -1, 2000, 150, 40000, false, false, "空程速度"},
      {5, 100, 1000, 200, 0, 150, 40000, false, false, "空程加速度"},
      {-1, 100, 1000, 200, 2000, 150, 40000, false, false, "起始速度"},
      {5, 100, 1000, 200, 2000, 150, 0, true, false, "加加速度"},
      {5, 100, 1000, 200, 2000, -5, 40000, true, false, "起始加速度"},
      {5, 100, 1000, 200, 2000, 150, 0, false, true, ""},  // the jerk is the S road's
      {5, nan, 1000, 200, 2000, 150, 40000, false, false, "加工速度"},
  };
  for (const Case& c : cases) {
    CSpeedplan p;
    // The message collector is tied to this planner, so each case sees only its own messages.
    plantest::Messages messages(p);
    p.SetMotionParameter(c.start, c.cruise, c.cruise, 5, 5, c.acc, c.travel, c.travel_acc,
                         c.start_acc, c.jerk);
    EXPECT_EQ(p.CheckMotionParameter(c.s_curve), c.ok) << c.mentions;
    if (c.ok) {
      EXPECT_TRUE(messages.texts.empty());
    } else {
      ASSERT_EQ(messages.texts.size(), 1u) << "one message per check";
      EXPECT_NE(messages.texts[0].find(c.mentions), std::string::npos) << messages.texts[0];
    }
  }
}

}  // namespace
