// Acknowledged block downloads and uploads against the simulated controller.
#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <optional>

#include "link_test_support.h"

namespace {

using linktest::LinkTest;
using sim::Fault;
using sim::FaultRule;

class MotionBlocks : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    controller_ = StartController(3);
    link_ = Connect(*controller_);
  }

  std::vector<std::uint8_t> Pattern(std::size_t n) {
    std::vector<std::uint8_t> data(n);
    for (std::size_t i = 0; i < n; ++i)
      data[i] = static_cast<std::uint8_t>((i * 31 + i / 1020) & 0xFF);
    return data;
  }

  // Downloads `data` as a job file and answers the result with the blocks sent.
  long Download(const std::vector<std::uint8_t>& data, std::vector<int>* progress = nullptr) {
    ProgressCallback bar;
    if (progress) bar = [progress](int p) { progress->push_back(p); };
    return link_->DownFile("JOB", static_cast<long>(data.size()), data.data(), bar);
  }

  std::vector<std::vector<std::uint8_t>> Blocks() {
    std::vector<std::vector<std::uint8_t>> blocks;
    for (auto& r : controller_->Core().Requests()) {
      if (r[0] == 0x81) blocks.push_back(r);
    }
    return blocks;
  }

  std::unique_ptr<sim::UdpController> controller_;
  std::unique_ptr<CMotionMgr> link_;
};

TEST_F(MotionBlocks, ExactlyOneFullBlockShowsOnlyTheFirstProgressStep) {
  auto data = Pattern(1020);
  std::vector<int> progress;
  EXPECT_EQ(Download(data, &progress), 0);
  EXPECT_EQ(progress, std::vector<int>{0});
  auto blocks = Blocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].size(), 1024u);
  EXPECT_EQ(blocks[0][1], 0);
  EXPECT_EQ(blocks[0][2] | blocks[0][3] << 8, 1020);
  EXPECT_EQ(controller_->Core().Files().at(0).data, data);
}

TEST_F(MotionBlocks, APartialLastBlockCarriesThePreviousBlocksBytesAfterItsPayload) {
  auto data = Pattern(1021);
  std::vector<int> progress;
  EXPECT_EQ(Download(data, &progress), 0);
  EXPECT_EQ(progress, (std::vector<int>{0, 100}));
  auto blocks = Blocks();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[1].size(), 1024u);
  EXPECT_EQ(blocks[1][1], 1);
  EXPECT_EQ(blocks[1][2] | blocks[1][3] << 8, 1);
  EXPECT_EQ(blocks[1][4], data[1020]);
  EXPECT_TRUE(std::equal(blocks[1].begin() + 5, blocks[1].end(), blocks[0].begin() + 5));
  EXPECT_EQ(controller_->Core().Files().at(0).data, data);
}

TEST_F(MotionBlocks, SequenceNumbersWrapAfter256BlocksAndBusyBlocksAreResent) {
  auto data = Pattern(1020 * 300 + 17);
  // Block 255 (the 256th) is refused as busy three times, a later one once,
  // the acknowledgement of block 100 is lost and block 50 is acknowledged
  // twice. The blocks are picked by their numbers, so a block the link sends
  // again because a loaded machine answered late shifts none of the faults.
  sim::FaultPlan& faults = controller_->Core().Faults();
  faults.Add(FaultRule{.code = 0x81, .times = 3, .fault = Fault::kStatus, .value = 4, .second = 255});
  faults.Add(FaultRule{.code = 0x81, .fault = Fault::kStatus, .value = 4, .second = 200});
  faults.Add(FaultRule{.code = 0x81, .fault = Fault::kDrop, .second = 100});
  faults.Add(FaultRule{.code = 0x81, .fault = Fault::kDuplicate, .second = 50});
  std::vector<int> progress;
  EXPECT_EQ(Download(data, &progress), 0);
  EXPECT_EQ(controller_->Core().Files().at(0).data, data);
  EXPECT_EQ(progress.size(), 301u);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

  auto blocks = Blocks();
  std::vector<int> sequence;
  for (auto& b : blocks) sequence.push_back(b[1]);
  auto first_255 = std::find(sequence.begin(), sequence.end(), 255) - sequence.begin();
  ASSERT_LT(first_255 + 4, static_cast<long>(sequence.size()));
  // The busy block is sent four times, then the count starts again at 0.
  EXPECT_EQ(std::vector<int>(sequence.begin() + first_255, sequence.begin() + first_255 + 5),
            (std::vector<int>{255, 255, 255, 255, 0}));
  EXPECT_EQ(std::count(sequence.begin(), sequence.end(), 100),
            2);  // lost acknowledgement: sent again
  EXPECT_EQ(controller_->Core().BlocksAccepted(), 301u);
}

TEST_F(MotionBlocks, RefusedOrBrokenAcknowledgementsEndTheTransfer) {
  auto data = Pattern(5000);
  struct Case {
    const char* what;
    FaultRule rule;
    long result;
  };
  const Case cases[] = {
      {"write failure status", {0x81, 2, 1, Fault::kStatus, 71}, 71},
      // Another code is no acknowledgement: passed over, the block sent again.
      {"wrong code", {0x81, 1, 1, Fault::kWrongEcho}, 0},
      {"wrong kind", {0x81, 1, 1, Fault::kWrongKind}, -1},
      {"never acknowledged", {0x81, 1, 3, Fault::kDrop}, -1},
      {"three bytes only", {0x81, 1, 3, Fault::kShort, 3}, -1},
      {"acknowledged twice", {0x81, 0, 1, Fault::kDuplicate}, 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(controller_->Settle());
    controller_->Core().Faults().Clear();
    controller_->Core().Faults().Add(c.rule);
    EXPECT_EQ(Download(data), c.result) << c.what;
  }
}

// A reply to the file announcement that comes again while the blocks go
// answers no block: it is passed over and the block's own acknowledgement
// taken, at the first block, at block 256 (whose number is 0 again) and at
// the last, partial one, with no block sent twice.
TEST_F(MotionBlocks, ARepeatedAnnouncementReplyIsNoAcknowledgement) {
  const auto data = Pattern(1020 * 561 + 17);  // 562 blocks
  for (int block : {0, 256, 561}) {
    ASSERT_TRUE(controller_->Settle());
    sim::ControllerCore& core = controller_->Core();
    core.Faults().Clear();
    core.Faults().Add(FaultRule{.code = 0x10, .fault = Fault::kRepeatLater, .value = block + 1});
    const std::size_t accepted = core.BlocksAccepted();
    const std::size_t sent = Blocks().size();
    ASSERT_EQ(Download(data), 0) << "repeated at block " << block;
    EXPECT_EQ(core.Files().at(0).data, data) << block;
    EXPECT_EQ(core.BlocksAccepted() - accepted, 562u) << block;
    EXPECT_EQ(Blocks().size() - sent, 562u) << block;
  }
}

TEST_F(MotionBlocks, AControllerThatStaysBusyIsGivenUpOnWithItsStatus) {
  UseTimeScale(0.05);  // about a minute of busy replies, shortened
  controller_->Core().Faults().Add(FaultRule{0x81, 0, 1000, Fault::kStatus, 4});
  auto data = Pattern(100);
  EXPECT_EQ(Download(data), 4);
  // 120 busy replies, each taken however busy the machine is: no resend.
  EXPECT_EQ(Blocks().size(), 120u);
}

// A stop asked for (from any thread) ends the download before its next
// block goes out, at the first block, in the middle, before the partial
// last block, and between the tries of a block the controller keeps calling
// busy: nothing more is sent and no file is stored.
TEST_F(MotionBlocks, AStopEndsTheDownloadBeforeItsNextBlock) {
  UseTimeScale(0.05);  // the busy waits, shortened
  const auto data = Pattern(1020 * 6 + 17);  // six full blocks and a partial one
  struct Case {
    const char* what;
    int stop_at_progress_call;  // -1: none
    int stop_after_sends;       // datagrams sent, the announcement included; -1: none
    std::optional<FaultRule> fault;
    long result;
    std::size_t blocks_sent;
  };
  const Case cases[] = {
      {"before the first block", 0, -1, {}, kTransferStopped, 0},
      {"in the middle", 3, -1, {}, kTransferStopped, 3},
      {"before the partial last block", 6, -1, {}, kTransferStopped, 6},
      // Block 2 is refused as busy over and over; the stop comes after its
      // third try went out.
      {"while the controller is busy", -1, 1 + 2 + 3,
       FaultRule{.code = 0x81, .times = 1000, .fault = Fault::kStatus, .value = 4, .second = 2},
       kTransferStopped, 5},
      {"never asked", -1, -1, {}, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(controller_->Settle());
    sim::ControllerCore& core = controller_->Core();
    core.Faults().Clear();
    if (c.fault) core.Faults().Add(*c.fault);
    ASSERT_EQ(link_->MyDeleteFile("*.*"), 0);
    ASSERT_TRUE(controller_->Settle());
    const std::size_t before = Blocks().size();
    std::atomic<bool> stop{false};
    int progress_calls = 0;
    std::atomic<int> sends{0};
    auto options = motionlink::CurrentLinkTestOptions();
    options.after_network_send = [&] {
      if (++sends == c.stop_after_sends) stop = true;
    };
    const motionlink::ScopedLinkTestOptions counting(options);
    const ProgressCallback bar = [&](int) {
      if (progress_calls++ == c.stop_at_progress_call) stop = true;
    };
    EXPECT_EQ(link_->DownFile("JOB", static_cast<long>(data.size()), data.data(), bar, &stop),
              c.result);
    ASSERT_TRUE(controller_->Settle());
    EXPECT_EQ(Blocks().size() - before, c.blocks_sent);
    const std::vector<sim::StoredFile> files = core.Files();
    if (c.result == 0) {
      ASSERT_EQ(files.size(), 1u);
      EXPECT_EQ(files[0].data, data);
    } else {
      EXPECT_TRUE(files.empty());
    }
  }
}

TEST_F(MotionBlocks, UploadsSucceedOnlyWithEveryByteAndNeverWritePastTheRecord) {
  _SysParamSet record;
  // Blocks longer than asked: only what the record holds is kept.
  controller_->Core().SetUploadSkew(0, 50);
  EXPECT_EQ(link_->GetSysPara(record), 0);
  EXPECT_EQ(record.ToBytes(), controller_->Core().SysRecord());

  // Shorter than asked: the upload fails.
  controller_->Core().SetUploadSkew(0, -8);
  EXPECT_EQ(link_->GetSysPara(record), -1);
  // A block that announces more bytes than it carries fails it too.
  controller_->Core().SetUploadSkew(0, 0);
  controller_->Core().Faults().Add(FaultRule{0x82, 0, 1, Fault::kShort, 100});
  EXPECT_EQ(link_->GetSysPara(record), -1);

  // An announced length other than the record's is no record: nothing is
  // asked for.
  controller_->Core().SetUploadSkew(0, 0, 1 << 20);
  auto before = controller_->Core().Requests().size();
  EXPECT_EQ(link_->GetSysPara(record), -1);
  EXPECT_EQ(controller_->Core().Requests().size(), before + 1);
  controller_->Core().SetUploadSkew(0, 0);
  EXPECT_EQ(link_->GetSysPara(record), 0);
  auto requests = controller_->Core().Requests();
  ASSERT_EQ(requests.size(), before + 3);
  EXPECT_EQ(requests[before + 2][0], 0x82);
  EXPECT_EQ(requests[before + 2][3] | requests[before + 2][4] << 8, 208);

  // A name list longer than the caller's array: only what it holds is asked for.
  unsigned char names[2][16];
  long count = 0, default_index = -1;
  for (int i = 0; i < 5; ++i) controller_->Core().PutFile({"F" + std::to_string(i), {1}, {}});
  EXPECT_EQ(link_->GetFileNameList(names, 2, count, default_index), 0);
  requests = controller_->Core().Requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[requests.size() - 2][3], 32);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(names[1]), 2), "F1");
}

TEST_F(MotionBlocks, UploadsOfNothingOrToNowhereAreRefusedBeforeSending) {
  std::uint8_t byte = 0;
  EXPECT_EQ(link_->GetUpData(nullptr, 5), -1);
  EXPECT_EQ(link_->GetUpData(&byte, 0), -1);
  EXPECT_EQ(link_->SendDownData(&byte, 0, {}, false), -1);
  EXPECT_EQ(link_->SendDownData(nullptr, 3, {}, false), -1);
  EXPECT_TRUE(controller_->Core().Requests().empty());
}

}  // namespace
