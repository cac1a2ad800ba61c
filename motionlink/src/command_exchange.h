#pragma once
// One 64-byte request and the rules its reply must meet.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "byte_order.h"
#include "gbk_text.h"
#include "motionlink/motion_mgr.h"

inline constexpr std::size_t kFrameSize = 64;
inline constexpr int kReplyTimeoutMs = 1000;
inline constexpr int kAttempts = 3;
inline constexpr std::size_t kNameBytes = 16;

// Run's answer for a command that may not be sent twice when no valid reply
// came to its one request: whether it took effect is not known. Never handed
// to the program; the command reads the machine back or answers -1.
inline constexpr long kUnanswered = -2;

struct CMotionMgr::Exchange {
  enum class Echo {
    kRequired,  // a reply with another code fails the command
    kWarn,      // it shows `echo_warning` first
    kSkip,      // it is skipped, at most three per request
  };

  Exchange(std::uint8_t code, std::uint8_t data_length) {
    request[0] = code;
    request[1] = 0xFA;
    request[2] = data_length;
  }
  void Put8(std::size_t at, long value) { request[at] = static_cast<std::uint8_t>(value); }
  void Put16(std::size_t at, long value) {
    motionlink::PutLe<std::uint16_t>(&request[at], static_cast<std::uint16_t>(value));
  }
  void Put32(std::size_t at, long value) {
    motionlink::PutLe<std::uint32_t>(&request[at], static_cast<std::uint32_t>(value));
  }
  // A name in its 16-byte field, as code-page bytes.
  void PutName(std::size_t at, std::string_view utf8) {
    std::string bytes = motionlink::ToCodePage(utf8, kNameBytes);
    std::copy(bytes.begin(), bytes.end(), request.begin() + static_cast<std::ptrdiff_t>(at));
  }

  std::array<std::uint8_t, kFrameSize> request{};
  bool check_open = true;
  int kind = -1;  // expected reply kind; -1: not tested
  Echo echo = Echo::kRequired;
  const char* echo_warning = nullptr;
  int wait_after_send_ms = 0;
  bool return_receive_error = false;  // after three failed receives, their error instead of -1
  // Bytes the command reads: code, kind and status and its data. A shorter
  // reply is no answer. Unless `data_with_any_status`, a reply with a
  // non-zero status needs only the three, since its status is all it says.
  std::size_t min_reply = 3;
  bool data_with_any_status = false;
  // False for a command whose repetition changes the machine: its request
  // goes out once, and the three receive windows only listen.
  bool repeatable = true;
};

namespace motionlink {
inline std::int32_t ReplyI32(const std::uint8_t* reply, std::size_t at) {
  return GetLe<std::int32_t>(reply + at);
}
}  // namespace motionlink

// Uploads a record whose announced length must be exactly its size into a
// copy, so that a failed or short upload leaves `record` as it was. -1 when the
// length differs or the upload fails.
template <class Record>
long CMotionMgr::UploadRecord(long announced, Record& record) {
  if (announced != static_cast<long>(Record::kSize)) return -1;
  auto bytes = record.ToBytes();
  if (GetUpData(bytes.data(), announced) != 0) return -1;
  record = Record::FromBytes(bytes);
  return 0;
}
