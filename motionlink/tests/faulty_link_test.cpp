// A faulty link: replies cut short, lengths that do not add up, lost and
// foreign replies to commands that move the machine, refused writes and stale
// acknowledgements. No success unless the controller gave or took exactly the
// right data, no motion twice, and every call back within its bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>

#include "link_test_options.h"
#include "link_test_support.h"
#include "platform/dialogs/message_box.h"

namespace {

using linktest::kScaledTimeoutMs;
using linktest::LinkTest;
using sim::Fault;
using sim::FaultRule;

constexpr long kSentinel = 0x5EED;

// Adds up the receive windows and pauses the link opens (scaled ms): the
// time each call allows itself by the link's own clock.
std::shared_ptr<std::atomic<long>> CountWaits() {
  auto total = std::make_shared<std::atomic<long>>(0);
  auto options = motionlink::CurrentLinkTestOptions();
  options.on_wait = [total](int ms) { *total += ms; };
  motionlink::SetLinkTestOptions(options);
  return total;
}

// What the reading commands fill, preset to values no reply carries.
struct Outputs {
  long position[3], values[6], a, b, count, default_index;
  bool busy;
  std::string text;
  _WORK_INFO_V0 info;
  _SysParamSet sys;
  unsigned char names[4][16];

  void Reset() {
    std::fill(std::begin(position), std::end(position), kSentinel);
    std::fill(std::begin(values), std::end(values), kSentinel);
    a = b = count = default_index = kSentinel;
    busy = false;
    text = "unchanged";
    info = {};
    info.totalCount = kSentinel;
    sys = {};
    sys.cardType = 0x5E;
    std::memset(names, 0x5E, sizeof names);
  }
};

// A command that reads data, and whether its outputs still hold what the
// caller put there.
struct Reader {
  const char* name;
  int code;  // the request whose reply is cut
  std::function<long(CMotionMgr&, Outputs&)> call;
  std::function<bool(const Outputs&)> untouched;
};

bool AllSentinel(const long* v, int n) {
  return std::all_of(v, v + n, [](long x) { return x == kSentinel; });
}

const std::vector<Reader>& Readers() {
  static const bool xz[3] = {true, false, true};
  static const double target[3] = {9, 0, 9};
  static const std::vector<Reader> readers = {
      {"GetMuchAxisPos", 0x38,
       [](CMotionMgr& m, Outputs& o) { return m.GetMuchAxisPos(xz, o.position); },
       [](const Outputs& o) { return AllSentinel(o.position, 3); }},
      {"GetMuchAxisInfo", 0x31,
       [](CMotionMgr& m, Outputs& o) { return m.GetMuchAxisInfo(xz, o.values); },
       [](const Outputs& o) { return AllSentinel(o.values, 3); }},
      {"GetIOState", 0x33, [](CMotionMgr& m, Outputs& o) { return m.GetIOState(o.a, o.b); },
       [](const Outputs& o) { return o.a == kSentinel && o.b == kSentinel; }},
      {"IsBusying", 0x37, [](CMotionMgr& m, Outputs& o) { return m.IsBusying(o.busy); },
       [](const Outputs& o) { return !o.busy; }},
      {"GetWorkInfo", 0x37, [](CMotionMgr& m, Outputs& o) { return m.GetWorkInfo(o.a, o.b); },
       [](const Outputs& o) { return o.a == kSentinel && o.b == kSentinel; }},
      {"GetSysInfo", 0x07, [](CMotionMgr& m, Outputs& o) { return m.GetSysInfo(o.values); },
       [](const Outputs& o) { return AllSentinel(o.values, 6); }},
      {"GetVelInfo", 0x01, [](CMotionMgr& m, Outputs& o) { return m.GetVelInfo(o.text); },
       [](const Outputs& o) { return o.text == "unchanged"; }},
      {"MyGetDefaultFile", 0x14,
       [](CMotionMgr& m, Outputs& o) { return m.MyGetDefaultFile(o.text); },
       [](const Outputs& o) { return o.text == "unchanged"; }},
      {"GetFileNameList", 0x16,
       [](CMotionMgr& m, Outputs& o) {
         return m.GetFileNameList(o.names, 4, o.count, o.default_index);
       },
       [](const Outputs& o) {
         return o.count == kSentinel && o.default_index == kSentinel && o.names[0][0] == 0x5E;
       }},
      {"GetFileNameList, its default name", 0x14,
       [](CMotionMgr& m, Outputs& o) {
         return m.GetFileNameList(o.names, 4, o.count, o.default_index);
       },
       [](const Outputs& o) { return o.count == kSentinel && o.default_index == kSentinel; }},
      {"GetFileInfo", 0x13,
       [](CMotionMgr& m, Outputs& o) { return m.GetFileInfo("JOB1", &o.info); },
       [](const Outputs& o) { return o.info.totalCount == kSentinel && o.info.startMode == 0; }},
      {"GetSysPara", 0x05, [](CMotionMgr& m, Outputs& o) { return m.GetSysPara(o.sys); },
       [](const Outputs& o) { return o.sys.cardType == 0x5E && o.sys.size == 0; }},
      // Its positions are read first: nothing may move on a cut reply.
      {"MulAxisAbsMove", 0x38,
       [](CMotionMgr& m, Outputs&) { return m.MulAxisAbsMove(xz, target, 0, 0); },
       [](const Outputs&) { return true; }},
  };
  return readers;
}

// Files, default name and positions the readers expect to find.
void Furnish(sim::ControllerCore& core) {
  sim::StoredFile job{"JOB1", {1, 2, 3}, {}};
  job.info[0] = 3;
  core.PutFile(job);
  core.SetDefaultFile("JOB1");
  core.SetAxisPositions({1000, -2000, 3000, 0});
}

class MotionFaultyLink : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    controller_ = StartController(4);
    link_ = Connect(*controller_);
    Furnish(controller_->Core());
  }

  sim::ControllerCore& Core() { return controller_->Core(); }

  std::unique_ptr<sim::UdpController> controller_;
  std::unique_ptr<CMotionMgr> link_;
};

TEST_F(MotionFaultyLink, RepliesCutToTheirHeaderFailEveryCommandThatReadsData) {
  platform::ScriptedMessageBoxes boxes;  // the work-information reply's kind only warns
  Outputs out;
  for (const auto& r : Readers()) {
    ASSERT_TRUE(controller_->Settle());
    Core().Faults().Clear();
    // Every attempt's reply is cut to code, kind and status.
    Core().Faults().Add(FaultRule{r.code, 0, 3, Fault::kShort, 3});
    const auto moves_before = Core().RequestsWithCode(0x21);
    out.Reset();
    EXPECT_EQ(r.call(*link_, out), -1) << r.name;
    EXPECT_TRUE(r.untouched(out)) << r.name;
    EXPECT_EQ(Core().RequestsWithCode(0x21), moves_before) << r.name;
  }
  EXPECT_EQ(Core().AxisPositions()[0], 1000);
}

TEST_F(MotionFaultyLink, ACutReplyOverUsbIsNoAnswerEither) {
  platform::ScriptedMessageBoxes boxes;
  auto device = std::make_shared<sim::UsbController>();
  usb_.Backend().Attach(device);
  Furnish(device->Core());
  CMotionMgr link;
  link.GetConfiInfor();
  ASSERT_EQ(link.m_kind, LinkKind::kUsb);
  Outputs out;
  for (const auto& r : Readers()) {
    device->Core().Faults().Clear();
    device->Core().Faults().Add(FaultRule{r.code, 0, 3, Fault::kShort, 3});
    out.Reset();
    EXPECT_EQ(r.call(link, out), -1) << r.name;
    EXPECT_TRUE(r.untouched(out)) << r.name;
  }
  // Once the faults are used up the same calls read the right data.
  long position[3] = {};
  const bool xz[3] = {true, false, true};
  EXPECT_EQ(link.GetMuchAxisPos(xz, position), 0);
  EXPECT_EQ(position[2], 3000);
}

TEST_F(MotionFaultyLink, AnnouncedLengthsMustBeExact) {
  platform::ScriptedMessageBoxes boxes;
  _SysParamSet sys;
  sys.cardType = 0x5E;
  _WORK_INFO_V0 info;
  info.totalCount = kSentinel;
  unsigned char names[80][16];
  std::memset(names, 0x5E, sizeof names);
  long count = kSentinel, default_index = kSentinel;
  auto untouched = [&] {
    return sys.cardType == 0x5E && sys.size == 0 && info.totalCount == kSentinel &&
           count == kSentinel && default_index == kSentinel && names[0][0] == 0x5E;
  };
  for (int delta : {-1, 1, -16, 16}) {
    Core().SetUploadSkew(delta, 0);
    EXPECT_EQ(link_->GetSysPara(sys), -1) << delta;
    EXPECT_EQ(link_->GetFileInfo("JOB1", &info), -1) << delta;
    // A byte count that is not 16 per announced name.
    EXPECT_EQ(link_->GetFileNameList(names, 80, count, default_index), -1) << delta;
    EXPECT_TRUE(untouched()) << delta;
  }
  // No record length, so nothing was asked to be uploaded.
  EXPECT_EQ(Core().RequestsWithCode(0x82), 0u);

  // Seventy names take two blocks; the first brings 16 bytes too few and the
  // last 16 too many, so the total matches but the names would shift.
  Core().SetUploadSkew(0, 0);
  for (int i = 0; i < 69; ++i) Core().PutFile({"N" + std::to_string(i), {1}, {}});
  Core().SetUploadBlockDeltas({-16, 16});
  EXPECT_EQ(link_->GetFileNameList(names, 80, count, default_index), -1);
  EXPECT_TRUE(untouched());
  Core().SetUploadBlockDeltas({});
  EXPECT_EQ(link_->GetFileNameList(names, 80, count, default_index), 0);
  EXPECT_EQ(count, 70);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(names[69]), 3), "N68");

  // A parameter block one byte longer than its record is not the record.
  _MaunParamSet machine;
  machine.data[0] = 0xEE;
  Core().Faults().Add(FaultRule{0x1E, 0, 1, Fault::kShort, 4 + 48 + 1});
  EXPECT_EQ(link_->ReadMachinePara(machine), -1);
  EXPECT_EQ(machine.data[0], 0xEE);
  EXPECT_EQ(link_->ReadMachinePara(machine), 0);
}

TEST_F(MotionFaultyLink, AnUploadBlockWhoseReplyWasLostIsAskedForAgain) {
  Core().Faults().Add(FaultRule{0x82, 0, 1, Fault::kDrop});
  _SysParamSet sys;
  EXPECT_EQ(link_->GetSysPara(sys), 0);
  EXPECT_EQ(sys.ToBytes(), Core().SysRecord());
  EXPECT_EQ(Core().RequestsWithCode(0x82), 2u);
}

// Commands whose repetition changes the machine, under a lost reply, a
// foreign reply and a lost request.
struct OnceCase {
  const char* name;
  std::function<long(CMotionMgr&)> call;
  std::uint8_t state_before;  // the machine state: 0 idle, 1 working (this simulator's)
  int code;
  Fault fault;
  long result;
  std::function<bool(sim::ControllerCore&)> machine;  // the machine as it must be after
};

TEST_F(MotionFaultyLink, CommandsThatChangeTheMachineAreNeverSentTwice) {
  platform::ScriptedMessageBoxes boxes;
  // Most cases wait out three receive windows: short ones.
  UseTimeScale(0.05);
  constexpr int kWindowMs = 50;
  const bool x[3] = {true, false, false};
  const double one_mm[3] = {1, 0, 0};
  const double to_5mm[3] = {5, 0, 0};
  auto x_at = [](long um) {
    return [um](sim::ControllerCore& c) { return c.AxisPositions()[0] == um; };
  };
  auto state_is = [](std::uint8_t s) {
    return [s](sim::ControllerCore& c) { return c.MachineState() == s; };
  };
  auto step = [&](CMotionMgr& m) { return m.MulAxisRlvMove(x, one_mm, 0, 0); };
  auto jog = [](CMotionMgr& m) { return m.OneAxisCtrl(0, 0, 500); };
  auto start = [](CMotionMgr& m) { return m.SetWorkControl(0); };
  auto pause = [](CMotionMgr& m) { return m.Pause_continue(); };
  auto to_5 = [&](CMotionMgr& m) { return m.MulAxisAbsMove(x, to_5mm, 0, 0); };
  const OnceCase cases[] = {
      // Moved once; with no start position known, a lost reply is a failure.
      {"relative move, reply lost", step, 1, 0x21, Fault::kDrop, -1, x_at(2000)},
      {"relative move, foreign reply", step, 1, 0x21, Fault::kWrongEcho, -1, x_at(2000)},
      {"jog step, reply lost", jog, 1, 0x20, Fault::kDrop, -1, x_at(1500)},
      {"jog step, foreign reply", jog, 1, 0x20, Fault::kWrongEcho, -1, x_at(1500)},
      // The machine state read back answers a start.
      {"start, reply lost", start, 0, 0x30, Fault::kDrop, 0, state_is(1)},
      {"start, foreign reply", start, 0, 0x30, Fault::kWrongEcho, 0, state_is(1)},
      {"start, request lost", start, 0, 0x30, Fault::kIgnore, -1, state_is(0)},
      // A toggle: once, and a failure since nothing shows it took.
      {"pause, reply lost", pause, 1, 0x30, Fault::kDrop, -1, state_is(2)},
      {"pause, foreign reply", pause, 1, 0x30, Fault::kWrongEcho, -1, state_is(2)},
      // An absolute move knows where it must end: the positions answer.
      {"absolute move, reply lost", to_5, 1, 0x21, Fault::kDrop, 0, x_at(5000)},
      {"absolute move, request lost", to_5, 1, 0x21, Fault::kIgnore, -1, x_at(1000)},
  };
  const auto waited = CountWaits();
  for (const auto& c : cases) {
    ASSERT_TRUE(controller_->Settle());
    Core().Faults().Clear();
    Core().SetAxisPositions({1000, 0, 0, 0});
    Core().SetMachineState(c.state_before);
    Core().Faults().Add(FaultRule{c.code, 0, 3, c.fault});
    const auto sent_before = Core().RequestsWithCode(static_cast<std::uint8_t>(c.code));
    const long waited_before = *waited;
    EXPECT_EQ(c.call(*link_), c.result) << c.name;
    // Three receive windows for the command, three more for a read-back, by
    // the link's own clock.
    EXPECT_LE(*waited - waited_before, 6 * kWindowMs) << c.name;
    ASSERT_TRUE(controller_->Settle());
    EXPECT_EQ(Core().RequestsWithCode(static_cast<std::uint8_t>(c.code)) - sent_before, 1u)
        << c.name;
    EXPECT_TRUE(c.machine(Core())) << c.name;
  }
}

TEST_F(MotionFaultyLink, OverUsbAStepWhoseReplyIsLostIsNotRepeated) {
  auto device = std::make_shared<sim::UsbController>();
  usb_.Backend().Attach(device);
  CMotionMgr link;
  link.GetConfiInfor();
  ASSERT_EQ(link.m_kind, LinkKind::kUsb);
  device->Core().Faults().Add(FaultRule{0x20, 0, 3, Fault::kDrop});
  EXPECT_EQ(link.OneAxisCtrl(1, 0, 250), -1);
  EXPECT_EQ(device->Core().RequestsWithCode(0x20), 1u);
  EXPECT_EQ(device->Core().AxisPositions()[1], 250);
  device->Core().Faults().Add(FaultRule{0x30, 0, 3, Fault::kDrop});
  EXPECT_EQ(link.SetWorkControl(0), 0);
  EXPECT_EQ(device->Core().RequestsWithCode(0x30), 1u);
  // Idempotent commands keep their resend: a stop whose reply was lost.
  device->Core().Faults().Clear();
  device->Core().Faults().Add(FaultRule{0x30, 0, 1, Fault::kDrop});
  EXPECT_EQ(link.Stop(), 0);
  EXPECT_EQ(device->Core().RequestsWithCode(0x30), 3u);
}

TEST_F(MotionFaultyLink, RefusedParameterBlockWritesFail) {
  platform::ScriptedMessageBoxes boxes;
  _UserParamSet user;
  user.data[0] = 7;
  user.check = ParaamCheck(&user, 1);
  _MaunParamSet machine;
  machine.data[1] = 9;
  machine.check = ParaamCheck(&machine, 2);
  _NetParamSet net;
  net.ip[0] = 10;
  net.check = ParaamCheck(net);
  const auto user_before = Core().UserParams();
  const auto net_before = Core().NetParams();

  // The controller answers with a status frame instead of the block's header.
  for (int i = 0; i < 3; ++i) Core().Faults().Add(FaultRule{0x1E, 0, 1, Fault::kStatus, 67});
  EXPECT_EQ(link_->WriteUserPara(user), -1);
  EXPECT_EQ(link_->WriteMachinePara(machine), -1);
  EXPECT_EQ(link_->SetNetParameter(net), -1);
  EXPECT_EQ(Core().UserParams(), user_before);
  EXPECT_EQ(Core().NetParams(), net_before);

  // A record whose check word is wrong is refused by the controller itself.
  user.check += 1;
  net.check += 1;
  EXPECT_EQ(link_->WriteUserPara(user), -1);
  EXPECT_EQ(link_->SetNetParameter(net), -1);
  EXPECT_EQ(Core().UserParams(), user_before);
  EXPECT_EQ(Core().NetParams(), net_before);
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>(5, "参数写入出错!"));

  user.check -= 1;
  EXPECT_EQ(link_->WriteUserPara(user), 0);
  EXPECT_EQ(Core().UserParams(), user.ToBytes());
}

// A controller may answer a write's header and still refuse it (a status
// after the header): only the record read back tells.
TEST_F(MotionFaultyLink, ParameterWritesCountOnlyWhenTheRecordReadsBackAsWritten) {
  platform::ScriptedMessageBoxes boxes;
  _UserParamSet user;
  user.data[0] = 7;
  user.data[5] = 0;  // the controller's own record holds 6 here
  user.check = ParaamCheck(&user, 1);
  _MaunParamSet machine;
  machine.data[1] = 9;
  machine.check = ParaamCheck(&machine, 2);
  const auto user_before = Core().UserParams();
  const auto machine_before = Core().MachineParams();
  const std::vector<std::uint8_t> read_user{0x1E, 0xE1, 2, 1};

  // Refused with status 67 after the echoed header: nothing stored, and the
  // read-back (the request after the write) shows the old record.
  Core().Faults().Add(FaultRule{0x1E, 0, 1, Fault::kRefuseBlock, 67});
  EXPECT_EQ(link_->WriteUserPara(user), -1);
  auto requests = Core().Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].size(), 4u + _UserParamSet::kSize);
  EXPECT_EQ(requests[1], read_user);
  Core().Faults().Add(FaultRule{0x1E, 0, 1, Fault::kRefuseBlock, 67});
  EXPECT_EQ(link_->WriteMachinePara(machine), -1);
  EXPECT_EQ(Core().UserParams(), user_before);
  EXPECT_EQ(Core().MachineParams(), machine_before);

  // Stored, but the read-back gets no answer or a record cut short.
  Core().Faults().Add(FaultRule{0x1E, 1, 3, Fault::kDrop});
  EXPECT_EQ(link_->WriteUserPara(user), -1);
  EXPECT_EQ(Core().UserParams(), user.ToBytes());
  Core().Faults().Add(FaultRule{0x1E, 1, 1, Fault::kShort, 4 + 20});
  EXPECT_EQ(link_->WriteMachinePara(machine), -1);
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>(4, "参数写入出错!"));

  // Stored and read back alike: a success, with nothing shown.
  boxes.Clear();
  user.data[1] = 0x42;
  user.check = ParaamCheck(&user, 1);
  EXPECT_EQ(link_->WriteUserPara(user), 0);
  EXPECT_EQ(link_->WriteMachinePara(machine), 0);
  EXPECT_EQ(Core().UserParams(), user.ToBytes());
  EXPECT_EQ(Core().MachineParams(), machine.ToBytes());
  EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(MotionFaultyLink, StaleAcknowledgementsDoNotStretchTheWaitForALostOne) {
  std::vector<std::uint8_t> data(1020 * 3 + 10);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13);
  // While the real acknowledgements are lost, the previous block's keeps
  // coming every 0.9 receive windows.
  const int every = kScaledTimeoutMs * 9 / 10;
  const auto waited = CountWaits();
  for (int block : {0, 2}) {
    ASSERT_TRUE(controller_->Settle());
    Core().Faults().Clear();
    Core().Faults().Add(FaultRule{0x81, block, 3, Fault::kStaleAck, every, 4});
    const long waited_before = *waited;
    EXPECT_EQ(link_->DownFile("STALE", static_cast<long>(data.size()), data.data(), {}), -1)
        << block;
    // A window for the command that opens the file and one for each block
    // before, then three windows and two short pauses; each stale one
    // restarting a window would add four more.
    const long allowed = (block + 5) * kScaledTimeoutMs;
    EXPECT_LE(*waited - waited_before, allowed) << block;
  }
  // A stale one before the real one, which comes with the resend.
  ASSERT_TRUE(controller_->Settle());
  Core().Faults().Clear();
  Core().Faults().Add(FaultRule{0x81, 0, 1, Fault::kStaleAck, every, 1});
  Core().Faults().Add(FaultRule{0x81, 3, 1, Fault::kStaleAck, every / 3, 2});
  EXPECT_EQ(link_->DownFile("STALE", static_cast<long>(data.size()), data.data(), {}), 0);
  ASSERT_EQ(Core().Files().size(), 2u);
  EXPECT_EQ(Core().Files()[1].data, data);
}

TEST_F(MotionFaultyLink, NoLinkOrALinkOfNoKindNeverAnswersSuccess) {
  CMotionMgr never_opened;
  never_opened.m_isOpen = true;
  long inputs = 0, outputs = 0, state = 0;
  std::uint8_t byte = 1;
  EXPECT_EQ(never_opened.GetIOState(inputs, outputs), -1);
  EXPECT_EQ(never_opened.SetWorkControl(1), -1);

  // A kind read from a settings file that names no transport.
  link_->m_kind = LinkKind::kNone;
  EXPECT_EQ(link_->GetNowStatus(state), -1);
  EXPECT_EQ(link_->SendDownData(&byte, 1, {}, false), -1);
  EXPECT_EQ(link_->GetUpData(&byte, 1), -1);
  EXPECT_EQ(link_->SetNetParameter(_NetParamSet{}), -1);
  EXPECT_TRUE(Core().Requests().empty());
  EXPECT_EQ(LinkKindFromNumber(2), LinkKind::kNone);
  EXPECT_EQ(LinkKindFromNumber(1), LinkKind::kUsb);
  EXPECT_EQ(LinkKindFromNumber(0), LinkKind::kNetwork);
}

}  // namespace
