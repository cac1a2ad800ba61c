// The 64-byte request and reply exchange against a simulated controller.
#include <gtest/gtest.h>

#include "link_test_support.h"
#include "platform/dialogs/message_box.h"

namespace {

using linktest::LinkTest;
using sim::Fault;
using sim::FaultRule;

class MotionExchange : public LinkTest {};

constexpr int kStatusCode = 0x35;  // GetNowStatus: open check, kind 1

TEST_F(MotionExchange, ADroppedFirstReplyIsAnsweredByTheResendInRealTime) {
  UseTimeScale(1.0);  // the real 1000 ms receive time-out
  auto controller = StartController(2);
  auto link = Connect(*controller);
  controller->Core().SetMachineState(5);
  controller->Core().Faults().Add(FaultRule{kStatusCode, 0, 1, Fault::kDrop});
  long state = -1;
  EXPECT_EQ(link->GetNowStatus(state), 0);
  EXPECT_EQ(state, 5);
  EXPECT_EQ(controller->Core().Requests().size(), 2u);
}

TEST_F(MotionExchange, RepliesThatAreNotTheAnswerFailOrAreRetried) {
  auto controller = StartController(2);
  auto link = Connect(*controller);
  struct Case {
    const char* what;
    FaultRule rule;
    long result;
    std::size_t requests;
  };
  const Case cases[] = {
      {"wrong echo", {kStatusCode, 0, 1, Fault::kWrongEcho}, -1, 1},
      {"wrong kind", {kStatusCode, 0, 1, Fault::kWrongKind}, -1, 1},
      {"two bytes only", {kStatusCode, 0, 1, Fault::kShort, 2}, 0, 2},
      {"from another port", {kStatusCode, 0, 1, Fault::kWrongSender}, 0, 2},
      {"duplicated", {kStatusCode, 0, 1, Fault::kDuplicate}, 0, 1},
      {"no reply at all", {kStatusCode, 0, 3, Fault::kDrop}, -1, 3},
      {"status 70", {kStatusCode, 0, 1, Fault::kStatus, 70}, 0, 1},
  };
  for (const auto& c : cases) {
    // The previous case's stragglers have arrived, to be dropped as stale.
    ASSERT_TRUE(controller->Settle());
    auto before = controller->Core().Requests().size();
    controller->Core().Faults().Clear();
    controller->Core().Faults().Add(c.rule);
    long state = -1;
    EXPECT_EQ(link->GetNowStatus(state), c.result) << c.what;
    ASSERT_TRUE(controller->Settle());
    EXPECT_EQ(controller->Core().Requests().size() - before, c.requests) << c.what;
  }
  // A wrong kind fails even with a good status; a status byte is the result.
  controller->Core().Faults().Add(FaultRule{0x30, 0, 1, Fault::kWrongKind});
  EXPECT_EQ(link->SetWorkControl(0), -1);
  controller->Core().Faults().Add(FaultRule{0x30, 0, 1, Fault::kStatus, 70});
  EXPECT_EQ(link->SetWorkControl(0), 70);
}

TEST_F(MotionExchange, ALateReplyOfOneCommandDoesNotFailTheNext) {
  auto controller = StartController(2);
  auto link = Connect(*controller);
  // The first answer comes after the receive gave up; the resend is answered
  // at once, and the late one arrives afterwards.
  controller->Core().Faults().Add(
      FaultRule{kStatusCode, 0, 1, Fault::kLate, linktest::kScaledTimeoutMs * 3 / 2});
  long state = -1;
  EXPECT_EQ(link->GetNowStatus(state), 0);
  // The late reply is now waiting.
  ASSERT_TRUE(controller->Settle());
  long inputs = 0, outputs = 0;
  EXPECT_EQ(link->GetIOState(inputs, outputs), 0);
  EXPECT_EQ(inputs, 0x5A);
}

TEST_F(MotionExchange, ClosedOrDisconnectedLinksSendNothing) {
  auto controller = StartController(2);
  auto link = Connect(*controller);
  link->m_isOpen = false;
  long state = 0;
  EXPECT_EQ(link->GetNowStatus(state), -1);
  EXPECT_TRUE(controller->Core().Requests().empty());

  // The program disconnects by switching to 192.168.1.0: a success, after
  // which even commands without the open check reach nobody.
  link->m_isOpen = true;
  EXPECT_EQ(link->CommSwitch(0, "192.168.1.0", 34952), 1);
  EXPECT_EQ(link->m_ipString, "192.168.1.0");
  EXPECT_EQ(link->GetNowStatus(state), -1);
  long inputs = 0, outputs = 0;
  EXPECT_EQ(link->GetIOState(inputs, outputs), -1);
  EXPECT_TRUE(controller->Core().Requests().empty());

  // Reconnecting works again; Close leaves the link usable.
  EXPECT_EQ(link->CommSwitch(0, controller->Options().address, controller->Options().port), 1);
  EXPECT_EQ(link->m_linkText, "NET:" + controller->Options().address);
  EXPECT_EQ(link->Close(), 1);
  EXPECT_EQ(link->GetNowStatus(state), 0);
}

TEST_F(MotionExchange, SwitchingToAnAddressWithoutSocketFails) {
  CMotionMgr link;
  EXPECT_EQ(link.CommSwitch(0, "0.0.0.0", 34952), 0);
  EXPECT_EQ(link.CommSwitch(0, "not an address", 34952), 0);
}

TEST_F(MotionExchange, StatusMessagesAppearOnlyWhenSwitchedOnAndForKnownCodes) {
  platform::ScriptedMessageBoxes boxes;
  auto controller = StartController(2);
  auto link = Connect(*controller);
  controller->Core().Faults().Add(FaultRule{0x30, 0, 1, Fault::kStatus, 1});
  EXPECT_EQ(link->SetWorkControl(0), 1);
  EXPECT_TRUE(boxes.Texts().empty());

  link->SetMessage(true);
  controller->Core().Faults().Add(FaultRule{0x30, 0, 1, Fault::kStatus, 1});
  EXPECT_EQ(link->SetWorkControl(0), 1);
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"neicunzhuzu", "DEVICE_BUSY"}));
  boxes.Clear();
  controller->Core().Faults().Add(FaultRule{0x30, 0, 1, Fault::kStatus, 9});
  EXPECT_EQ(link->SetWorkControl(0), 9);
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"neicunzhuzu", "9"}));
  boxes.Clear();
  controller->Core().Faults().Add(FaultRule{0x30, 0, 1, Fault::kStatus, 74});
  EXPECT_EQ(link->SetWorkControl(0), 74);
  EXPECT_TRUE(boxes.Texts().empty());
}

}  // namespace
