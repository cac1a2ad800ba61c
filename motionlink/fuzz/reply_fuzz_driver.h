#pragma once
// Shared by the fuzz targets that feed controller replies to the link: an
// input names one command and the replies the controller gives to its
// requests, one reply per request in turn:
//   byte 0      the command: high nibble the group, low nibble the command
//               in it (see RunCommand)
//   bytes 1..4  its arguments
//   then        replies: a kind byte (0xF1 no reply at all, 0xF2 from another
//               sender, anything else an ordinary reply), a little-endian
//               16-bit length, the bytes
// Whatever the replies hold, a command must not report success without the
// data it reads, must leave its outputs alone when it fails, must never send
// a command that changes the machine twice, and must not touch memory it
// was not given.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "motionlink/motion_mgr.h"
#include "platform/dialogs/message_box.h"

namespace replyfuzz {

inline constexpr std::size_t kMaxReplies = 96;
inline constexpr std::size_t kMaxReplyBytes = 7000;  // a USB block and some
// Reply kinds that cost a whole receive window on a real socket: rare values,
// so that random inputs seldom pay for them.
inline constexpr std::uint8_t kSilent = 0xF1;
inline constexpr std::uint8_t kOtherSender = 0xF2;

struct Reply {
  bool silent = false;        // nothing comes: the receive times out
  bool other_sender = false;  // network: it comes from another port
  std::vector<std::uint8_t> bytes;
};

struct Input {
  std::uint8_t command = 0;
  std::array<std::uint8_t, 4> args{};
  std::vector<Reply> replies;
};

inline Input Parse(const std::uint8_t* data, std::size_t size) {
  Input in;
  std::size_t at = 0;
  if (at < size) in.command = data[at++];
  for (auto& a : in.args) a = at < size ? data[at++] : 0;
  while (at < size && in.replies.size() < kMaxReplies) {
    Reply r;
    const std::uint8_t kind = data[at++];
    r.silent = kind == kSilent;
    r.other_sender = kind == kOtherSender;
    std::size_t length = 0;
    if (at + 2 <= size) {
      length = static_cast<std::size_t>(data[at] | data[at + 1] << 8);
      at += 2;
    } else {
      at = size;
    }
    length = std::min({length, size - at, kMaxReplyBytes});
    r.bytes.assign(data + at, data + at + length);
    at += length;
    in.replies.push_back(std::move(r));
  }
  return in;
}

// The link's warnings answer themselves silently: thousands of runs a second
// would otherwise flood the log.
inline void SilenceMessageBoxes() {
  platform::SetMessageBoxHandler([](const platform::MessageBoxRequest&) { return IDOK; });
}

// The command byte: its high nibble picks a group, its low one the command.
inline unsigned Sub(const Input& in) {
  return in.command % 16u;
}

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

#define REPLYFUZZ_CHECK(condition)                   \
  do {                                               \
    if (!(condition)) ::replyfuzz::Fail(#condition); \
  } while (false)

// A result code as the program may see it: -1, 0, 1 or a controller status.
inline bool IsResultCode(long r) {
  return r >= -1 && r <= 255;
}

template <class Record>
bool SameBytes(const Record& a, const Record& b) {
  return a.ToBytes() == b.ToBytes();
}

// Counts the requests with a code that reached the controller.
using SentCounter = std::function<std::size_t(std::uint8_t code)>;

inline void ReadRecords(CMotionMgr& link, const Input& in) {
  switch (Sub(in) % 5) {
    case 0: {
      _SysParamSet record;
      record.cardType = 0x5E;
      const _SysParamSet before = record;
      const long r = link.GetSysPara(record);
      REPLYFUZZ_CHECK(IsResultCode(r));
      if (r == 0) REPLYFUZZ_CHECK(record.IsValid());
      // A failure leaves the record, or (after whole uploads that did not
      // validate) holds the last of them.
      if (r != 0) REPLYFUZZ_CHECK(SameBytes(record, before) || !record.IsValid());
      break;
    }
    case 1: {
      _WORK_INFO_V0 info;
      info.totalCount = 0x5EED;
      const _WORK_INFO_V0 before = info;
      const long r = link.GetFileInfo("JOB", &info);
      REPLYFUZZ_CHECK(IsResultCode(r));
      if (r != 0) REPLYFUZZ_CHECK(SameBytes(info, before));
      break;
    }
    case 2: {
      const long capacity = 1 + in.args[0] % 8;
      unsigned char names[8][16];
      std::memset(names, 0x5E, sizeof names);
      long count = -7, default_index = -7;
      const long r = link.GetFileNameList(names, capacity, count, default_index);
      REPLYFUZZ_CHECK(IsResultCode(r));
      if (r != 0 || count == -7) {
        REPLYFUZZ_CHECK(count == -7 && default_index == -7);
        for (const auto& name : names) REPLYFUZZ_CHECK(name[0] == 0x5E);
      } else {
        REPLYFUZZ_CHECK(count >= 0 && count <= capacity);
        REPLYFUZZ_CHECK(default_index == -7 || (default_index >= 0 && default_index < count));
      }
      for (long i = capacity; i < 8; ++i) REPLYFUZZ_CHECK(names[i][0] == 0x5E);
      break;
    }
    case 3: {
      _UserParamSet user;
      user.data[0] = 0x5E;
      const _UserParamSet before = user;
      const long r = link.ReadUserPara(user);
      REPLYFUZZ_CHECK(r == 0 || r == -1);
      if (r == 0) REPLYFUZZ_CHECK(ParaamCheck(&user, 1) == user.check);
      if (r != 0) REPLYFUZZ_CHECK(SameBytes(user, before));
      break;
    }
    default: {
      _MaunParamSet machine;
      machine.data[0] = 0x5E;
      const _MaunParamSet before = machine;
      const long r = link.ReadMachinePara(machine);
      REPLYFUZZ_CHECK(r == 0 || r == -1);
      if (r == 0) REPLYFUZZ_CHECK(ParaamCheck(&machine, 2) == machine.check);
      if (r != 0) REPLYFUZZ_CHECK(SameBytes(machine, before));
      break;
    }
  }
}

inline void Transfers(CMotionMgr& link, const Input& in) {
  const std::size_t length = 1 + static_cast<std::size_t>(in.args[1] | in.args[2] << 8) % 14000;
  switch (Sub(in) % 4) {
    case 0: {
      // An upload never writes past what it was asked for.
      std::vector<std::uint8_t> buffer(length + 64, 0xA5);
      const long r = link.GetUpData(buffer.data(), static_cast<long>(length));
      REPLYFUZZ_CHECK(r == 0 || r == -1);
      for (std::size_t i = length; i < buffer.size(); ++i) REPLYFUZZ_CHECK(buffer[i] == 0xA5);
      break;
    }
    case 1: {
      std::vector<std::uint8_t> data(length, 0x3C);
      REPLYFUZZ_CHECK(
          IsResultCode(link.SendDownData(data.data(), static_cast<long>(length), {}, false)));
      break;
    }
    case 2: {
      std::vector<std::uint8_t> data(length % 3000 + 1, 0x3C);
      REPLYFUZZ_CHECK(
          IsResultCode(link.DownFile("JOB", static_cast<long>(data.size()), data.data(), {})));
      break;
    }
    default: {
      _SysParamSet record;
      record.size = 208;
      record.magic[0] = 'V';
      record.magic[1] = 'R';
      _WORK_INFO_V0 info;
      const long r = in.args[0] & 1 ? link.SetSysPara(record) : link.SetFileinfo("JOB", info);
      REPLYFUZZ_CHECK(IsResultCode(r));
      break;
    }
  }
}

inline void ParameterWrites(CMotionMgr& link, const Input& in) {
  _UserParamSet user;
  user.check = ParaamCheck(&user, 1);
  _MaunParamSet machine;
  machine.check = ParaamCheck(&machine, 2);
  _NetParamSet net;
  net.check = ParaamCheck(net);
  switch (in.args[0] % 3) {
    case 0: {
      const long r = link.WriteUserPara(user);
      REPLYFUZZ_CHECK(r == 0 || r == -1);
      break;
    }
    case 1: {
      const long r = link.WriteMachinePara(machine);
      REPLYFUZZ_CHECK(r == 0 || r == -1);
      break;
    }
    default: {
      const long r = link.SetNetParameter(net);
      REPLYFUZZ_CHECK(r == 1 || r == -1);
      break;
    }
  }
}

inline void Queries(CMotionMgr& link, const Input& in) {
  const bool axes[3] = {(in.args[0] & 1) != 0, (in.args[0] & 2) != 0, (in.args[0] & 4) != 0};
  constexpr long kSentinel = 0x5EED;
  long values[6] = {kSentinel, kSentinel, kSentinel, kSentinel, kSentinel, kSentinel};
  auto untouched = [&](int n) {
    return std::all_of(values, values + n, [](long v) { return v == kSentinel; });
  };
  std::string text = "unchanged";
  bool busy = false;
  long r = 0;
  switch (Sub(in) % 9) {
    case 0:
      r = link.GetMuchAxisPos(axes, values);
      if (r != 0) REPLYFUZZ_CHECK(untouched(3));
      for (int axis = 0; axis < 3; ++axis) {
        if (!axes[axis]) REPLYFUZZ_CHECK(values[axis] == kSentinel);
      }
      break;
    case 1:
      r = link.GetMuchAxisInfo(axes, values);
      if (r != 0) REPLYFUZZ_CHECK(untouched(3));
      break;
    case 2:
      r = link.GetSysInfo(values);
      if (r != 0) REPLYFUZZ_CHECK(untouched(6));
      break;
    case 3:
      r = link.GetIOState(values[0], values[1]);
      if (r != 0) REPLYFUZZ_CHECK(untouched(2));
      break;
    case 4:
      r = link.GetVelInfo(text);
      if (r != 0) REPLYFUZZ_CHECK(text == "unchanged");
      break;
    case 5:
      r = link.MyGetDefaultFile(text);
      if (r != 0) REPLYFUZZ_CHECK(text == "unchanged");
      break;
    case 6:
      r = link.IsBusying(busy);
      if (r != 0) REPLYFUZZ_CHECK(!busy);
      break;
    case 7:
      r = link.GetWorkInfo(values[0], values[1]);
      REPLYFUZZ_CHECK(r == 1 || r == -1);
      if (r == -1) REPLYFUZZ_CHECK(untouched(2));
      break;
    default:
      r = link.GetNowStatus(values[0]);
      if (r != 0) REPLYFUZZ_CHECK(untouched(1));
      break;
  }
  REPLYFUZZ_CHECK(IsResultCode(r));
}

// Commands that change the machine: each goes out at most once.
inline void Motion(CMotionMgr& link, const Input& in, const SentCounter& sent) {
  const bool axes[3] = {(in.args[0] & 1) != 0, (in.args[0] & 2) != 0, (in.args[0] & 4) != 0};
  const double mm[3] = {1.5, -2.25, 0.5};
  long r = 0;
  std::uint8_t code = 0;
  switch (Sub(in) % 7) {
    case 0:
      r = link.MulAxisAbsMove(axes, mm, 0, 0);
      code = 0x21;
      break;
    case 1:
      r = link.MulAxisRlvMove(axes, mm, 0, 0);
      code = 0x21;
      break;
    case 2:
      r = link.SetWorkControl(0);
      code = 0x30;
      break;
    case 3:
      r = link.Pause_continue();
      code = 0x30;
      break;
    case 4:
      r = link.OneAxisCtrl(in.args[1] % 4, in.args[2] & 1, 1 + in.args[3]);
      code = 0x20;
      break;
    case 5:
      r = link.TestCmd(0);
      code = 0x36;
      break;
    default:
      r = link.MoveRect();
      code = 0x36;
      break;
  }
  REPLYFUZZ_CHECK(IsResultCode(r));
  REPLYFUZZ_CHECK(sent(code) <= 1);
}

inline void RunCommand(CMotionMgr& link, const Input& in, const SentCounter& sent) {
  switch (in.command / 16 % 5) {
    case 0:
      ReadRecords(link, in);
      break;
    case 1:
      Transfers(link, in);
      break;
    case 2:
      ParameterWrites(link, in);
      break;
    case 3:
      Queries(link, in);
      break;
    default:
      Motion(link, in, sent);
      break;
  }
}

}  // namespace replyfuzz
