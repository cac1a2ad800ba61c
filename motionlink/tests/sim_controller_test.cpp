// The simulated controller itself: its fault scripting and protocol checks.
#include <gtest/gtest.h>

#include "controller_sim/controller_core.h"
#include "controller_sim/fault_plan.h"
#include "controller_sim/udp_controller.h"

namespace {

using sim::Fault;
using sim::FaultPlan;
using sim::FaultRule;

// Fields are code (-1 matches any code), requests to skip, requests to apply, and the fault. Each
// rule that matches a request advances its own count even when another rule supplies the fault.
// Trace: the first 0x10 is skipped by both rules. The second is dropped by rule one while rule two
// spends its second skip. 0x20 reaches only rule two, which applies once. The last 0x10 uses rule
// one's second drop.
TEST(SimFaultPlan, RulesSkipThenApplyAndEveryMatchingRuleCounts) {
  FaultPlan plan;
  plan.Add(FaultRule{0x10, 1, 2, Fault::kDrop});
  plan.Add(FaultRule{-1, 2, 1, Fault::kDuplicate});
  EXPECT_FALSE(plan.Take(0x10));                         // skipped by both
  EXPECT_EQ(plan.Take(0x10)->fault, Fault::kDrop);       // first rule due
  EXPECT_EQ(plan.Take(0x20)->fault, Fault::kDuplicate);  // second rule due (its third request)
  EXPECT_EQ(plan.Take(0x10)->fault, Fault::kDrop);
  EXPECT_FALSE(plan.Take(0x10));  // both used up
}

// Returns a zero-filled frame of `size` bytes (64 by default) whose first bytes are `head`.
std::vector<std::uint8_t> Frame(std::initializer_list<int> head, std::size_t size = 64) {
  std::vector<std::uint8_t> f(size, 0);
  std::size_t i = 0;
  for (int v : head) f[i++] = static_cast<std::uint8_t>(v);
  return f;
}

TEST(SimCore, DownloadBlocksMustComeInOrderAndRepeatsAreAcknowledgedAgain) {
  sim::ControllerCore core;
  auto announce = Frame({0x10, 0xFA, 0x14, 'J', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5});
  // Byte 2 of a reply is the status checked throughout: 0 when accepted, 6 when refused.
  ASSERT_EQ(core.Handle(announce, sim::Transport::kUdp).at(0).bytes[2], 0);
  // Block frame: code 0x81, sequence in byte 1, payload length in byte 2, data from byte 4.
  // Sending sequence 1 first is refused because 0 is expected.
  auto block = Frame({0x81, 1, 2, 0, 'a', 'b'}, 1024);
  EXPECT_EQ(core.Handle(block, sim::Transport::kUdp).at(0).bytes[2], 6);  // sequence 1 before 0
  block[1] = 0;
  auto ack = core.Handle(block, sim::Transport::kUdp).at(0).bytes;
  EXPECT_EQ((std::vector<int>{ack[0], ack[1], ack[2], ack[3]}), (std::vector<int>{0x81, 2, 0, 0}));
  EXPECT_EQ(core.Handle(block, sim::Transport::kUdp).at(0).bytes[2], 0);  // the same block again
  // Sequence and data are right, but the frame is 1000 bytes rather than 1024, so it is refused.
  // The same block at 1024 bytes is then accepted.
  auto short_block = Frame({0x81, 1, 3, 0, 'c', 'd', 'e'}, 1000);
  EXPECT_EQ(core.Handle(short_block, sim::Transport::kUdp).at(0).bytes[2], 6);  // not a whole block
  auto last = Frame({0x81, 1, 3, 0, 'c', 'd', 'e'}, 1024);
  EXPECT_EQ(core.Handle(last, sim::Transport::kUdp).at(0).bytes[2], 0);
  ASSERT_EQ(core.Files().size(), 1u);
  EXPECT_EQ(core.Files()[0].data, (std::vector<std::uint8_t>{'a', 'b', 'c', 'd', 'e'}));
}

TEST(SimCore, AReplyRepeatedLaterGoesOutAheadOfTheReplyItWaitsFor) {
  sim::ControllerCore core;
  // kRepeatLater with value 2 holds a copy of the announce's reply. The copy goes out with the
  // second request after the announce, block 1, ahead of that block's own reply.
  core.Faults().Add(FaultRule{.code = 0x10, .fault = Fault::kRepeatLater, .value = 2});
  auto announce = Frame({0x10, 0xFA, 0x14, 'J', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8});
  auto first = core.Handle(announce, sim::Transport::kUdp);
  ASSERT_EQ(first.size(), 1u);
  auto block = Frame({0x81, 0, 4, 0, 'a', 'b', 'c', 'd'}, 1024);
  EXPECT_EQ(core.Handle(block, sim::Transport::kUdp).size(), 1u);
  block[1] = 1;
  auto replies = core.Handle(block, sim::Transport::kUdp);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0].bytes, first[0].bytes);
  EXPECT_EQ((std::vector<int>{replies[1].bytes[0], replies[1].bytes[3]}),
            (std::vector<int>{0x81, 1}));
  ASSERT_EQ(core.Files().size(), 1u);  // the copy changed nothing
  EXPECT_EQ(core.Files()[0].data.size(), 8u);
}

TEST(SimCore, UploadsAnswerTheAskedLengthInWholeBlocks) {
  sim::ControllerCore core;
  // Over USB, code 0x05 announces an upload, and reply bytes 3 and 4 give the record length, 208,
  // low byte first.
  auto announce = core.Handle(Frame({0x05, 0xFA, 0}), sim::Transport::kUsb).at(0).bytes;
  EXPECT_EQ(announce[3] | announce[4] << 8, 208);
  // The request asks for 100 bytes at sequence 0. The reply is a whole 6143-byte block, whose
  // bytes 1 and 2 echo the asked length.
  auto block = core.Handle(Frame({0x82, 0, 2, 100, 0}), sim::Transport::kUsb).at(0).bytes;
  EXPECT_EQ(block.size(), 6143u);
  EXPECT_EQ(block[1] | block[2] << 8, 100);
  EXPECT_EQ(block[4 + 2], 'V');
  // The second request asks for the remaining 108 bytes (208 - 100), and byte 3 of its reply
  // carries sequence 1.
  auto rest = core.Handle(Frame({0x82, 1, 2, 108, 0}), sim::Transport::kUsb).at(0).bytes;
  EXPECT_EQ(rest[3], 1);
  EXPECT_EQ(rest[1] | rest[2] << 8, 108);
}

TEST(SimUdpController, BindsOnlyLoopbackAddresses) {
  sim::UdpControllerOptions outside;
  outside.address = "192.168.1.10";
  outside.port = 0;
  sim::UdpController refused(outside);
  EXPECT_FALSE(refused.Start());

  sim::UdpControllerOptions brief;
  brief.address = "127.0.0.1";
  brief.port = 0;
  brief.lifetime = std::chrono::milliseconds(10);
  sim::UdpController controller(brief);
  EXPECT_TRUE(controller.Start());
  controller.Stop();
}

}  // namespace
