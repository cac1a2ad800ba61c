// The vendor limits and the pulse-equivalent calculator.
#include <gmock/gmock.h>

#include "settings/access/vendor_dialog.h"
#include "settings/pages/machine_page.h"
#include "settings/pages/pulse_calc_dialog.h"
#include "settings_test_support.h"

namespace {

using ::testing::ElementsAre;

class VendorTest : public settings_test::SettingsTest {};

TEST_F(VendorTest, LimitsAreStoredBehindTheVendorPasswordAndAMinusCannotBeTyped) {
  // The password dialog opens before the limits dialog, so its answer is queued first.
  AnswerPassword("kq2741");
  ui_.Dialog([](platform::DialogDriver& d) {
    platform::user::TypeChars(d.Control(1469), "-");
    // The typed minus leaves the field at its opening value of 2000.00.
    EXPECT_EQ(d.Text(1469), "2000.00");
    d.Type(1469, "150");
    d.Click(IDOK);
  });
  RunVendorLimits(state_);
  EXPECT_EQ(state_.m_dMaxVel, 150.0);
  // Stored in the state and written to "Config.ini" with six decimals.
  EXPECT_EQ(Value("VENDOR", "MAXVEL"), "150.000000");
}

TEST_F(VendorTest, CancelLeavesTheLimits) {
  const std::string before = Value("VENDOR", "MAXVEL");
  AnswerPassword("kq2741");
  ui_.Dialog([](platform::DialogDriver& d) {
    d.Type(1469, "150");
    d.Click(IDCANCEL);
  });
  RunVendorLimits(state_);
  EXPECT_EQ(Value("VENDOR", "MAXVEL"), before);
  // Cancel leaves both the file and the state's 2000.
  EXPECT_EQ(state_.m_dMaxVel, 2000.0);
}

TEST_F(VendorTest, AWrongPasswordNeverOpensTheLimits) {
  // The only script clicks 1358, the control that AnswerPassword clicks to cancel; the log proves
  // that no other dialog opened.
  ui_.Dialog([](platform::DialogDriver& d) { d.Click(1358); });
  RunVendorLimits(state_);
  EXPECT_THAT(ui_.Log(), ElementsAre("dialog 207"));
}

TEST_F(VendorTest, ALoweredSpeedLimitRefusesTheNextMachineApply) {
  state_.m_iLaserKhz = 5000;
  AnswerPassword("kq2741");
  ui_.Dialog([](platform::DialogDriver& d) {
    d.Type(1469, "150");
    d.Click(IDOK);
  });
  RunVendorLimits(state_);
  // A machine page made after the vendor limit was lowered checks XY speeds against 10.00 to
  // 150.00, so 151 is refused.
  CMachineParamPage page(state_);
  Open(page);
  Type(page, 1031, "151");
  EXPECT_FALSE(page.OnApply(false, false));
  EXPECT_THAT(boxes_.Texts(), ElementsAre("XY轴移动速度: 输入错误10.00~150.00"));
}

class CalculatorTest : public settings_test::SettingsTest {
 protected:
  // The equivalent and the flags the calculator hands back.
  struct Result {
    double equivalent;
    bool falling_edge, inverted;
  };
  // Both the equivalent handed back and the opening one start at `current`, so a dialog closed
  // without a calculation hands back `current`; `result_` keeps DoModal's answer.
  Result Run(double current, platform::DialogScript script) {
    CPulseCalcDlg calc;
    calc.m_pulseEquivalent = calc.m_currentEquivalent = current;
    ui_.Dialog(std::move(script));
    result_ = calc.DoModal();
    return {calc.m_pulseEquivalent, calc.m_fallingEdge, calc.m_invertedDirection};
  }
  INT_PTR result_ = 0;
};

TEST_F(CalculatorTest, TheMotorDataGiveTheEquivalent) {
  const Result calc = Run(0.0025, [](platform::DialogDriver& d) {
    d.Type(1205, "10000");
    d.Type(1206, "20");
    d.Click(193);
    // The shown result matches 20 / 10000 = 0.002.
    EXPECT_EQ(d.Text(1217), "0.002");
    d.Click(IDOK);
  });
  EXPECT_EQ(result_, IDOK);
  EXPECT_NEAR(calc.equivalent, 0.002, 1e-12);
}

TEST_F(CalculatorTest, AMeasuredMoveScalesTheOpeningEquivalent) {
  const Result calc = Run(0.0025, [](platform::DialogDriver& d) {
    d.Type(1203, "100");
    d.Type(1204, "101");
    d.Click(194);
    d.Click(194);  // always from the opening equivalent
    d.Click(IDOK);
  });
  // 0.0025 × 101 / 100 = 0.002525; the second click gives the same value rather than scaling
  // twice.
  EXPECT_NEAR(calc.equivalent, 0.002525, 1e-12);
}

TEST_F(CalculatorTest, ACommandedLengthOf10001ChangesNothing) {
  const Result calc = Run(0.0025, [](platform::DialogDriver& d) {
    d.Type(1203, "10001");
    d.Type(1204, "10000");
    d.Click(194);
    d.Click(1564);
    d.Click(IDOK);
  });
  // With a commanded length of 10001 the equivalent stays at 0.0025, while the click on 1564 still
  // sets the falling edge.
  EXPECT_EQ(calc.equivalent, 0.0025);
  EXPECT_TRUE(calc.falling_edge);
  EXPECT_FALSE(calc.inverted);
}

TEST(RoundTo7, HalvesGoUp) {
  // Seven decimals, rounding a half upward: 0.00252505 becomes 0.0025251, while 0.00252504 becomes
  // 0.002525.
  EXPECT_NEAR(RoundTo7(0.00252505), 0.0025251, 1e-13);
  EXPECT_NEAR(RoundTo7(0.00252504), 0.002525, 1e-13);
}

}  // namespace
