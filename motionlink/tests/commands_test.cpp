// Every command against the simulated controller: the request it sends and
// the result it reports, then what the replies fill in.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "link_test_support.h"
#include "platform/dialogs/message_box.h"

namespace {

using linktest::Bytes;
using linktest::LinkTest;
using sim::Fault;
using sim::FaultRule;

class MotionCommands : public LinkTest {
 protected:
  // The base setup runs first, then a controller is started and connected; the stored file gets
  // bytes 0 and 259 of its information record set, and the file-information test later reads these
  // back as startMode 3 and as reserved196[15] == 0x77000000, the top byte of the word at offsets
  // 256 to 259.
  void SetUp() override {
    LinkTest::SetUp();
    controller_ = StartController(2);
    link_ = Connect(*controller_);
    sim::StoredFile job{"JOB1", {1, 2, 3}, {}};
    job.info[0] = 3;
    job.info[259] = 0x77;
    controller_->Core().PutFile(job);
    controller_->Core().SetDefaultFile("JOB1");
    // These positions are what GetMuchAxisPos reports later: axis 0 reads 1000 and axis 2 reads
    // 3000.
    controller_->Core().SetAxisPositions({1000, -2000, 3000, 0});
  }

  // The first request the call sent.
  std::vector<std::uint8_t> FirstRequestOf(const std::function<long()>& call, long& result) {
    // Settling first lets earlier stragglers be logged before the count is taken, so that they are
    // never mistaken for this call's request; a call that sends nothing yields an empty frame,
    // which never equals an expected one.
    EXPECT_TRUE(controller_->Settle());
    auto before = controller_->Core().Requests().size();
    result = call();
    auto requests = controller_->Core().Requests();
    return requests.size() > before ? requests[before] : std::vector<std::uint8_t>{};
  }

  // Members are destroyed in reverse order, so link_ goes before the controller it talks to.
  std::unique_ptr<sim::UdpController> controller_;
  std::unique_ptr<CMotionMgr> link_;
};

// A 64-byte command frame: the given leading bytes, zeros after them.
std::vector<std::uint8_t> CommandFrame(std::initializer_list<int> head) {
  // Short heads are padded with zeros to the full 64 bytes, e.g. {0x35, 0xFA, 0} becomes code,
  // 0xFA, length 0, then 61 zeros.
  auto frame = Bytes(head);
  frame.resize(64, 0);
  return frame;
}

// A parameter-block frame: the four header bytes and, for a write, the record.
template <class Record>
std::vector<std::uint8_t> BlockFrame(std::initializer_list<int> head,
                                     const Record* record = nullptr) {
  // Unlike command frames this is not padded: a read is only the four header bytes, and a write is
  // those bytes followed by the record's ToBytes(). Reads name Record explicitly because it cannot
  // be deduced from the defaulted null pointer.
  auto frame = Bytes(head);
  if (record != nullptr) {
    auto bytes = record->ToBytes();
    frame.insert(frame.end(), bytes.begin(), bytes.end());
  }
  return frame;
}

// Reply kinds a command accepts: a number, or one of these.
constexpr int kNotTested = -1;  // any kind is taken (at most a warning)
// Rows with kNoKind skip both the reply-kind probe and the later wrong-kind pass.
constexpr int kNoKind = -2;     // parameter blocks: no command-frame reply

// The rows run in order against one controller and share its state: DownFile creates "NEW" before
// the first delete, so the second delete finds nothing and reports 70.
TEST_F(MotionCommands, EveryCommandSendsItsRequestExpectsItsReplyKindAndReportsItsResult) {
  // Collects the texts of message boxes raised during the test; they are compared once both loops
  // are done.
  platform::ScriptedMessageBoxes boxes;
  CMotionMgr& m = *link_;
  // Axis masks index axes 0 to 2. Home(xy) sends them as bits (1 | 2 = 3), while
  // GetMuchAxisPos(xz) lists the indices 0 and 2, and GetMuchAxisInfo(y) sends index 1.
  const bool xz[3] = {true, false, true};
  const bool xy[3] = {true, true, false};
  const bool y[3] = {false, true, false};
  // Distances go out in micrometres: 1.5 becomes 1500 (0xDC, 5, 0, 0) and -2.25 becomes -2250
  // (0x36, 0xF7, 0xFF, 0xFF), each after its axis index and following the two speeds, which are
  // sent low byte first.
  const double rel[3] = {1.5, 0, -2.25};
  // SetMuchAxisPos sends each selected axis index followed by its value as four bytes, low byte
  // first: axis 0 with 5, then axis 1 with 6.
  const long pos[3] = {5, 6, 0};
  long values[6] = {}, a = 0, b = 0, p[3] = {};
  bool busy = false;
  std::string text;
  _WORK_INFO_V0 info;
  unsigned char names[4][16];
  const unsigned char data[3] = {9, 8, 7};
  _SysParamSet sys;
  _NetParamSet net;
  net.ip[0] = 192;
  net.cardName[0] = 'N';
  // The check is taken after the edits, so it matches the record as it is sent; selector 0 is used
  // for the network record, 1 for user records and 2 for machine records.
  net.check = ParaamCheck(&net, 0);
  _UserParamSet user, user_out;
  user_out.data[0] = 0x11;
  // After WriteUserPara the controller's user block must equal user_out's bytes, so these two
  // marked bytes are compared there.
  user_out.data[259] = 0x22;
  user_out.check = ParaamCheck(&user_out, 1);
  _MaunParamSet machine, machine_out;
  machine_out.data[43] = 0x33;
  machine_out.check = ParaamCheck(&machine_out, 2);
  // This 8-byte file is what UpdateContronlSys announces: its frame carries the size 8 low byte
  // first, and the controller must end up holding exactly these bytes.
  const std::string firmware = (folder_ / "fw.upd").string();
  std::ofstream(firmware, std::ios::binary) << "FIRMWARE";

  // kind is the expected byte 1 of the reply, or one of the two markers above; result is the value
  // the call must return.
  struct Row {
    const char* name;
    std::function<long()> call;
    std::vector<std::uint8_t> request;  // the whole frame as sent
    int kind;
    long result;
  };
  // OneAxisCtrl(0, 0, 1500) shows the third argument sent as a 32-bit count, 0xDC 5 0 0.
  // SetSysPara announces 0xD0 = 208, the record size, and SetNetParameter is the one block row
  // whose success value is 1.
  const std::vector<Row> rows = {
      {"SetWorkControl", [&] { return m.SetWorkControl(0); }, CommandFrame({0x30, 0xFA, 1, 0}), 1, 0},
      {"Stop", [&] { return m.Stop(); }, CommandFrame({0x30, 0xFA, 1, 1}), 1, 0},
      {"Pause_continue", [&] { return m.Pause_continue(); }, CommandFrame({0x30, 0xFA, 1, 3}), kNotTested,
       0},
      {"JogStop", [&] { return m.JogStop(); }, CommandFrame({0x30, 0xFA, 1, 1}), 1, 0},
      {"MoveRect", [&] { return m.MoveRect(); }, CommandFrame({0x36, 0xFA, 1, 1}), kNotTested, 0},
      {"TestCmd", [&] { return m.TestCmd(0x100); }, CommandFrame({0x36, 0xFA, 1, 0}), 1, 0},
      {"Home", [&] { return m.Home(xy); }, CommandFrame({0x23, 0xFA, 1, 3}), 1, 0},
      {"OneAxisCtrl", [&] { return m.OneAxisCtrl(3, 1, 0); },
       CommandFrame({0x20, 0xFA, 6, 3, 1, 0, 0, 0, 0}), 1, 0},
      {"OneAxisCtrl far", [&] { return m.OneAxisCtrl(0, 0, 1500); },
       CommandFrame({0x20, 0xFA, 6, 0, 0, 0xDC, 5, 0, 0}), 1, 0},
      {"StopSelAxis", [&] { return m.StopSelAxis(2, 7); }, CommandFrame({0x22, 0xFA, 2, 2, 7}), 2, 0},
      {"MulAxisRlvMove", [&] { return m.MulAxisRlvMove(xz, rel, 0x1234, 0x5678); },
       CommandFrame({0x21, 0xFA, 10, 0x34, 0x12, 0x78, 0x56, 0, 0xDC, 5, 0, 0, 2, 0x36, 0xF7, 0xFF, 0xFF}),
       1, 0},
      {"GetMuchAxisPos", [&] { return m.GetMuchAxisPos(xz, p); }, CommandFrame({0x38, 0xFA, 2, 0, 2}), 9,
       0},
      {"GetMuchAxisInfo", [&] { return m.GetMuchAxisInfo(y, p); }, CommandFrame({0x31, 0xFA, 1, 1}), 5, 0},
      {"SetMuchAxisPos", [&] { return m.SetMuchAxisPos(xy, pos); },
       CommandFrame({0x32, 0xFA, 10, 0, 5, 0, 0, 0, 1, 6, 0, 0, 0}), 5, 0},
      {"GetIOState", [&] { return m.GetIOState(a, b); }, CommandFrame({0x33, 0xFA, 0}), 3, 0},
      {"SetOutIOState", [&] { return m.SetOutIOState(9); }, CommandFrame({0x34, 0xFA, 1, 9}), 1, 0},
      {"GetNowStatus", [&] { return m.GetNowStatus(a); }, CommandFrame({0x35, 0xFA, 0}), 1, 0},
      {"IsBusying", [&] { return m.IsBusying(busy); }, CommandFrame({0x37, 0xFA, 0}), 2, 0},
      // Expects kind 7, but another kind only warns.
      {"GetWorkInfo", [&] { return m.GetWorkInfo(a, b); }, CommandFrame({0x37, 0xFA, 0}), kNotTested, 1},
      {"DownFile", [&] { return m.DownFile("NEW", 3, data, {}); },
       CommandFrame({0x10, 0xFA, 0x14, 'N', 'E', 'W', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}),
       1, 0},
      {"FileExist yes", [&] { return m.FileExist("JOB1"); },
       CommandFrame({0x17, 0xFA, 0x10, 'J', 'O', 'B', '1'}), 1, 3},
      {"FileExist no", [&] { return m.FileExist("NONE"); },
       CommandFrame({0x17, 0xFA, 0x10, 'N', 'O', 'N', 'E'}), 1, 0},
      {"MyDeleteFile", [&] { return m.MyDeleteFile("NEW"); },
       CommandFrame({0x12, 0xFA, 0x10, 'N', 'E', 'W'}), 1, 0},
      {"MyDeleteFile missing", [&] { return m.MyDeleteFile("NEW"); },
       CommandFrame({0x12, 0xFA, 0x10, 'N', 'E', 'W'}), 1, 70},
      {"GetFileNameList", [&] { return m.GetFileNameList(names, 4, a, b); }, CommandFrame({0x16, 0xFA, 0}),
       9, 0},
      {"GetFileInfo", [&] { return m.GetFileInfo("JOB1", &info); },
       CommandFrame({0x13, 0xFA, 0x10, 'J', 'O', 'B', '1'}), 5, 0},
      {"SetFileinfo", [&] { return m.SetFileinfo("JOB1", info); },
       CommandFrame({0x0A, 0xFA, 4, 0, 4, 1, 0, 0, 'J', 'O', 'B', '1'}), 1, 0},
      {"MyGetDefaultFile", [&] { return m.MyGetDefaultFile(text); }, CommandFrame({0x14, 0xFA, 0}), 17, 0},
      {"SetDefaultFile", [&] { return m.SetDefaultFile("JOB1"); },
       CommandFrame({0x15, 0xFA, 0x10, 'J', 'O', 'B', '1'}), kNotTested, 0},
      {"MySetDefaultFile", [&] { return m.MySetDefaultFile("JOB1"); },
       CommandFrame({0x15, 0xFA, 0x10, 'J', 'O', 'B', '1'}), 2, 0},
      {"GetSysPara", [&] { return m.GetSysPara(sys); }, CommandFrame({0x05, 0xFA, 0}), 5, 0},
      {"SetSysPara", [&] { return m.SetSysPara(sys); }, CommandFrame({0x06, 0xFA, 4, 0, 0xD0, 0, 0, 0}), 1,
       0},
      {"SysParaBackup", [&] { return m.SysParaBackup(); }, CommandFrame({0x1A, 0xFA, 0}), 1, 1},
      {"SysParaRestore", [&] { return m.SysParaRestore(); }, CommandFrame({0x19, 0xFA, 0}), 1, 1},
      {"SetSysModel", [&] { return m.SetSysModel(2); }, CommandFrame({0x0B, 0xFA, 1, 2}), 1, 0},
      {"GetSysInfo", [&] { return m.GetSysInfo(values); }, CommandFrame({0x07, 0xFA, 0}), 9, 0},
      {"GetVelInfo", [&] { return m.GetVelInfo(text); }, CommandFrame({0x01, 0xFA, 0}), 7, 0},
      {"SetNetParameter", [&] { return m.SetNetParameter(net); },
       BlockFrame({0x1E, 0xE1, 3, 0}, &net), kNoKind, 1},
      {"ReadUserPara", [&] { return m.ReadUserPara(user); },
       BlockFrame<_UserParamSet>({0x1E, 0xE1, 2, 1}), kNoKind, 0},
      {"WriteUserPara", [&] { return m.WriteUserPara(user_out); },
       BlockFrame({0x1E, 0xE1, 3, 1}, &user_out), kNoKind, 0},
      {"ReadMachinePara", [&] { return m.ReadMachinePara(machine); },
       BlockFrame<_MaunParamSet>({0x1E, 0xE1, 2, 2}), kNoKind, 0},
      {"WriteMachinePara", [&] { return m.WriteMachinePara(machine_out); },
       BlockFrame({0x1E, 0xE1, 3, 2}, &machine_out), kNoKind, 0},
      {"UpdateContronlSys", [&] { return m.UpdateContronlSys(firmware, {}, false); },
       CommandFrame({0x04, 0xFA, 5, 0, 8, 0, 0, 0}), 1, 0},
  };
  // A separate, fresh core is used, so the kind it answers with depends only on the expected frame
  // and not on what the test controller holds at that point.
  sim::ControllerCore probe;  // answers with the kind each request calls for
  for (const auto& row : rows) {
    long result = -99;
    auto request = FirstRequestOf(row.call, result);
    EXPECT_EQ(result, row.result) << row.name;
    EXPECT_EQ(request, row.request) << row.name;
    // Only rows with a real kind are probed, using the expected frame rather than the one actually
    // sent.
    if (row.kind >= 0) {
      auto replies = probe.Handle(row.request, sim::Transport::kUdp);
      ASSERT_FALSE(replies.empty()) << row.name;
      EXPECT_EQ(replies[0].bytes[1], row.kind) << row.name;
    }
  }
  // The work-information reply of this controller has kind 2: a warning only.
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"SPC_rDATA_WINFO error"});
  // These check the side effects of three rows: the firmware contents, the model set by
  // SetSysModel(2), and the user block written by WriteUserPara.
  EXPECT_EQ(controller_->Core().Firmware(), Bytes({'F', 'I', 'R', 'M', 'W', 'A', 'R', 'E'}));
  EXPECT_EQ(controller_->Core().SysModel(), 2);
  EXPECT_EQ(controller_->Core().UserParams(), user_out.ToBytes());

  // Another reply kind fails every command that tests it, whatever the status.
  for (const auto& row : rows) {
    // Settling drains replies from the previous row, and clearing drops earlier rules, so that
    // exactly one fault applies to the first reply of this row's command code.
    if (row.kind == kNoKind) continue;
    ASSERT_TRUE(controller_->Settle());
    controller_->Core().Faults().Clear();
    controller_->Core().Faults().Add(FaultRule{row.request[0], 0, 1, Fault::kWrongKind});
    // Rows with kNotTested must still return their normal result; every other row must return -1.
    EXPECT_EQ(row.call(), row.kind == kNotTested ? row.result : -1)
        << row.name << " with another kind";
  }
}

// Each command must write only the outputs it names and leave every other value as the caller set
// it.
TEST_F(MotionCommands, RepliesFillOnlyWhatTheirCommandNames) {
  const bool xz[3] = {true, false, true};
  // Axis 1 is not selected, so its -1 must survive the call.
  long position[3] = {-1, -1, -1};
  EXPECT_EQ(link_->GetMuchAxisPos(xz, position), 0);
  EXPECT_EQ(position[0], 1000);
  EXPECT_EQ(position[1], -1);
  EXPECT_EQ(position[2], 3000);

  // GetSysInfo replaces values[0] as a whole but only the low 16 bits of values[1] and values[2].
  // For example, 0x7FFF0000 with a reply of 0xBEEF becomes 0x7FFFBEEF, and values[4] is set to -1.
  long values[6] = {0, 0x7FFF0000L, static_cast<long>(0xABCD0000L), 0, 0, 0};
  EXPECT_EQ(link_->GetSysInfo(values), 0);
  EXPECT_EQ(values[0], 0x01020304);
  EXPECT_EQ(values[1], 0x7FFFBEEFL);  // only the low 16 bits are replaced
  EXPECT_EQ(values[2], static_cast<long>(0xABCD1234L));
  EXPECT_EQ(values[4], -1);

  std::string version;
  EXPECT_EQ(link_->GetVelInfo(version), 0);
  EXPECT_EQ(version, "V5.2.1");

  long inputs = 0, outputs = 0;
  // The output value just written is the one read back, while the inputs come from the simulator
  // as 0x5A.
  EXPECT_EQ(link_->SetOutIOState(0x42), 0);
  EXPECT_EQ(link_->GetIOState(inputs, outputs), 0);
  EXPECT_EQ(inputs, 0x5A);
  EXPECT_EQ(outputs, 0x42);

  // With reply kind 7, GetWorkInfo returns 1 and gives both the full value and its low 16 bits
  // (0x0201).
  controller_->Core().SetWorkValue(0x00030201);
  bool busy = false;
  EXPECT_EQ(link_->IsBusying(busy), 0);
  EXPECT_TRUE(busy);
  controller_->Core().SetWorkReplyKind(7);
  long value = 0, low16 = 0;
  EXPECT_EQ(link_->GetWorkInfo(value, low16), 1);
  EXPECT_EQ(value, 0x00030201);
  EXPECT_EQ(low16, 0x0201);
  value = low16 = -5;
  // A reply with status 2 still returns 1 but leaves both outputs at -5.
  controller_->Core().Faults().Add(FaultRule{0x37, 0, 1, Fault::kStatus, 2});
  EXPECT_EQ(link_->GetWorkInfo(value, low16), 1);
  EXPECT_EQ(value, -5);
  EXPECT_EQ(low16, -5);
}

TEST_F(MotionCommands, MovesGoWhereTheyAreToldOrNowhere) {
  const bool x[3] = {true, false, false};
  const double target[3] = {2.5, 0, 0};
  // Absolute targets are also sent in micrometres: 2.5 ends with axis 0 at 2500.
  EXPECT_EQ(link_->MulAxisAbsMove(x, target, 0, 0), 0);
  EXPECT_EQ(controller_->Core().AxisPositions()[0], 2500);

  // A distance that no 32-bit micrometre count holds is not sent at all.
  const double huge[3] = {3e6, 0, 0};
  // 3e6 becomes 3e9 micrometres, which is more than 2147483647; NaN has no count at all. Both
  // calls return -1 before anything is sent.
  const double nan[3] = {std::nan(""), 0, 0};
  auto before = controller_->Core().Requests().size();
  EXPECT_EQ(link_->MulAxisRlvMove(x, huge, 0, 0), -1);
  EXPECT_EQ(link_->MulAxisRlvMove(x, nan, 0, 0), -1);
  EXPECT_EQ(controller_->Core().Requests().size(), before);

  // A stray reply with another code before the answer is skipped by the
  // relative move; other commands fail on it.
  const double step[3] = {1, 0, 0};
  // Only one request is logged, so the stray reply was skipped instead of triggering a resend, and
  // the move still ends with axis 0 at 2500 + 1000 = 3500.
  controller_->Core().Faults().Add(FaultRule{0x21, 0, 1, Fault::kStrayFirst});
  before = controller_->Core().Requests().size();
  EXPECT_EQ(link_->MulAxisRlvMove(x, step, 0, 0), 0);
  EXPECT_EQ(controller_->Core().Requests().size(), before + 1);
  EXPECT_EQ(controller_->Core().AxisPositions()[0], 3500);
  controller_->Core().Faults().Add(FaultRule{0x30, 0, 1, Fault::kStrayFirst});
  EXPECT_EQ(link_->SetWorkControl(1), -1);
}

TEST_F(MotionCommands, StoredFilesRoundTripWithTheirNamesAndInformation) {
  std::vector<unsigned char> job(3000);
  // The fill pattern is i * 7 cut to a byte, so a download that lost or reordered bytes would not
  // compare equal.
  for (std::size_t i = 0; i < job.size(); ++i) job[i] = static_cast<unsigned char>(i * 7);
  // A 20-character name travels as its first 16 bytes.
  EXPECT_EQ(link_->DownFile("ABCDEFGHIJKLMNOPQRST", static_cast<long>(job.size()), job.data(), {}),
            0);
  // This name is stored as the four bytes compared below rather than as its source text, and
  // MyGetDefaultFile turns it back into the same text.
  EXPECT_EQ(link_->DownFile("激光", static_cast<long>(job.size()), job.data(), {}), 0);
  EXPECT_EQ(link_->FileExist("ABCDEFGHIJKLMNOP"), 3);
  auto files = controller_->Core().Files();
  // The three files are JOB1 from SetUp plus the two downloads, listed in that order.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[1].name, "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(files[1].data, std::vector<std::uint8_t>(job.begin(), job.end()));
  EXPECT_EQ(files[2].name, "\xBC\xA4\xB9\xE2");

  EXPECT_EQ(link_->MySetDefaultFile("激光"), 0);
  std::string default_name;
  EXPECT_EQ(link_->MyGetDefaultFile(default_name), 0);
  EXPECT_EQ(default_name, "激光");

  unsigned char names[8][16];
  long count = -1, default_index = -1;
  // default_index is the zero-based list position of the default file: JOB1 is 0, the truncated
  // name is 1 and the third file is 2.
  EXPECT_EQ(link_->GetFileNameList(names, 8, count, default_index), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(default_index, 2);
  // A 16-byte name fills its whole slot, so it is read back with an explicit length.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(names[1]), 16),
            "ABCDEFGHIJKLMNOP");  // no terminator

  _WORK_INFO_V0 info;
  EXPECT_EQ(link_->GetFileInfo("JOB1", &info), 0);
  EXPECT_EQ(info.startMode, 3);
  EXPECT_EQ(info.reserved196[15], 0x77000000);
  info.totalCount = 12;
  // The updated record is stored exactly as info.ToBytes(), totalCount included.
  EXPECT_EQ(link_->SetFileinfo("JOB1", info), 0);
  EXPECT_EQ(controller_->Core().Files()[0].info, info.ToBytes());
  EXPECT_EQ(link_->GetFileInfo("NONE", &info), 70);

  // "*.*" removes every file, after which the list call succeeds but writes neither output.
  EXPECT_EQ(link_->MyDeleteFile("*.*"), 0);
  count = default_index = 42;
  EXPECT_EQ(link_->GetFileNameList(names, 8, count, default_index), 0);
  EXPECT_EQ(count, 42);  // no names: nothing changes
  EXPECT_EQ(default_index, 42);
}

TEST_F(MotionCommands, ABusyControllerIsAskedThreeTimesBeforeADownloadGivesUp) {
  const unsigned char data[4] = {1, 2, 3, 4};
  // With three busy replies all three tries are used and status 1 is returned; with two, the third
  // try succeeds. Status 7 is returned after the first reply.
  controller_->Core().Faults().Add(FaultRule{0x10, 0, 3, Fault::kStatus, 1});
  EXPECT_EQ(link_->DownFile("BUSY", 4, data, {}), 1);
  controller_->Core().Faults().Add(FaultRule{0x10, 0, 2, Fault::kStatus, 1});
  EXPECT_EQ(link_->DownFile("BUSY", 4, data, {}), 0);
  controller_->Core().Faults().Add(FaultRule{0x10, 0, 1, Fault::kStatus, 7});
  EXPECT_EQ(link_->DownFile("FULL", 4, data, {}), 7);
  // Nothing that could follow is never announced.
  auto before = controller_->Core().Requests().size();
  // Zero or negative lengths and null data return -1 before any request is sent.
  EXPECT_EQ(link_->DownFile("NONE", 0, data, {}), -1);
  EXPECT_EQ(link_->DownFile("NONE", -5, data, {}), -1);
  EXPECT_EQ(link_->DownFile("NONE", 4, nullptr, {}), -1);
  EXPECT_EQ(controller_->Core().Requests().size(), before);
}

TEST_F(MotionCommands, SystemRecordsRoundTripAndOnlyValidOnesAreWritten) {
  _SysParamSet record;
  EXPECT_EQ(link_->GetSysPara(record), 0);
  EXPECT_EQ(record.cardType, 43);
  // reserved158 starts at byte 158, so element 2 is the byte at offset 160 that is checked after
  // the write.
  EXPECT_EQ(record.reserved158[2], 0xA5);
  auto original = controller_->Core().SysRecord();
  EXPECT_EQ(record.ToBytes(), original);

  record.cardName[0] = 'Z';
  EXPECT_EQ(link_->SetSysPara(record), 0);
  auto written = controller_->Core().SysRecord();
  // cardName starts at byte offset 7 of the record as stored.
  EXPECT_EQ(written[7], 'Z');
  EXPECT_EQ(written[160], 0xA5);  // reserved bytes went back as they came

  auto before = controller_->Core().Requests().size();
  _SysParamSet bad = record;
  // The announced size is 208; 207 is refused locally with 68 and nothing sent, and so is a
  // changed magic byte.
  bad.size = 207;
  EXPECT_EQ(link_->SetSysPara(bad), 68);
  bad = record;
  bad.magic[1] = 'X';
  EXPECT_EQ(link_->SetSysPara(bad), 68);
  EXPECT_EQ(controller_->Core().Requests().size(), before);

  // A controller whose record never validates: 68 after three rounds, and
  // the caller holds the last upload.
  auto broken = original;
  // Byte 2 is magic[0], as the read below shows.
  broken[2] = 'X';
  controller_->Core().SetSysRecord(broken);
  _SysParamSet read;
  EXPECT_EQ(link_->GetSysPara(read), 68);
  EXPECT_EQ(read.magic[0], 'X');
}

TEST_F(MotionCommands, ParameterBlockReadsFillTheRecordOnlyFromAWholeCheckedReply) {
  _UserParamSet user;
  EXPECT_EQ(link_->ReadUserPara(user), 0);
  EXPECT_EQ(user.data[0], 1);
  // The read record carries the check that ParaamCheck with selector 1 computes for it.
  EXPECT_EQ(user.check, ParaamCheck(&user, 1));

  platform::ScriptedMessageBoxes boxes;
  _MaunParamSet machine;
  machine.data[0] = 0xEE;
  // A 20-byte reply is too short for the block, so the read returns -1, leaves the record as it
  // was and raises one message box.
  controller_->Core().Faults().Add(FaultRule{0x1E, 0, 1, Fault::kShort, 20});
  EXPECT_EQ(link_->ReadMachinePara(machine), -1);
  EXPECT_EQ(machine.data[0], 0xEE);
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"返回字节数不正确!"});

  _NetParamSet net;
  net.ip[0] = 10;
  net.check = ParaamCheck(&net, 0);
  // SetNetParameter reports success as 1, and the controller then holds the record's exact bytes.
  EXPECT_EQ(link_->SetNetParameter(net), 1);
  EXPECT_EQ(controller_->Core().NetParams(), net.ToBytes());
}

}  // namespace
