// Commands on the controller's stored job files.
#include <algorithm>
#include <cstring>
#include <vector>

#include "command_exchange.h"
#include "link_timing.h"

namespace {

// Status 1 in the reply to a file announcement is retried, not reported, until the last try.
constexpr std::uint8_t kBusy = 1;
constexpr std::uint8_t kFileNoExist = 70;
constexpr std::size_t kDefaultNameBytes = 12;
constexpr long kInfoBytes = static_cast<long>(_WORK_INFO_V0::kSize);

}  // namespace

// Announces the file with code 0x10, then sends its bytes through SendDownData once the reply
// accepts it. The reply must carry code 0x10 and kind 1, and anything else fails at once. A
// missing reply is resent without a pause, and a busy one after 200 ms.
long CMotionMgr::DownFile(const std::string& name, long length, const unsigned char* data,
                          const ProgressCallback& bar, const std::atomic<bool>* stop) {
  if (!GetOpenState()) return -1;
  // Announcing a file that cannot follow would leave the controller waiting.
  if (data == nullptr || length <= 0) return -1;
  // 0x14 is 20 data bytes: the 16-byte name at offset 3 and the 32-bit length at offset 19.
  Exchange e(0x10, 0x14);
  e.PutName(3, name);
  e.Put32(19, length);
  std::uint8_t reply[kFrameSize];
  // Three replies at most, busy ones and missing ones alike.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    DropStaleReplies();
    if (SendFrame(e.request.data(), kFrameSize, kReplyTimeoutMs) != 0) return -1;
    std::size_t received = 0;
    if (RecvFrame(reply, kFrameSize, motionlink::Deadline(kReplyTimeoutMs), received) != 0)
      continue;
    if (reply[0] != 0x10 || reply[1] != 1) return -1;
    if (reply[2] == 0) return SendDownData(data, length, bar, true, stop);
    if (reply[2] != kBusy) return ReportStatus(reply[2], 1);
    if (attempt + 1 == kAttempts) return ReportStatus(kBusy, 1);
    motionlink::SleepMs(200);
  }
  return -1;
}

long CMotionMgr::FileExist(const std::string& name) {
  Exchange e(0x17, 0x10);
  e.PutName(3, name);
  e.kind = 1;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  // Status 70 becomes 0, and every other status, 0 included, is returned as it came.
  return reply[2] == kFileNoExist ? 0 : reply[2];
}

long CMotionMgr::MyDeleteFile(const std::string& name) {
  Exchange e(0x12, 0x10);
  e.PutName(3, name);
  e.kind = 1;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  return StatusOr(reply, 0);
}

// Reads the total byte count at offset 3 and the name count at offset 7, then uploads the 16-byte
// names and marks the one that matches the default file. An empty list returns 0 and leaves count
// and default_index as they were.
long CMotionMgr::GetFileNameList(unsigned char (*names)[16], long capacity, long& count,
                                 long& default_index) {
  Exchange e(0x16, 0);
  e.kind = 9;
  e.min_reply = 11;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  if (long status = StatusOr(reply, 0); status != 0) return status;
  const long total_bytes = motionlink::ReplyI32(reply, 3);
  const long name_count = motionlink::ReplyI32(reply, 7);
  if (total_bytes == 0 && name_count == 0) return 0;  // no stored files
  // Every name takes 16 bytes: counts that disagree describe no list.
  if (name_count < 0 || total_bytes != name_count * static_cast<long>(kNameBytes)) return -1;
  if (names == nullptr || capacity <= 0) return -1;

  // Never more than the caller's names can hold, whatever was announced.
  const long per_name = static_cast<long>(kNameBytes);
  // For example, with 8 names and a capacity of 5, 128 bytes are announced; 8 is not below 5, so
  // 80 bytes are asked for.
  const long wanted = total_bytes / per_name < capacity ? total_bytes : capacity * per_name;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(wanted) + 1, 0);
  if (GetUpData(buffer.data(), wanted) != 0) return -1;
  std::string default_name;
  if (DefaultFileBytes(default_name) != 0) return -1;

  const long listed = std::min({name_count, wanted / per_name, capacity});
  for (long i = 0; i < listed; ++i) {
    std::memcpy(names[i], &buffer[static_cast<std::size_t>(i) * kNameBytes], kNameBytes);
    // Both sides are raw code-page bytes, since DefaultFileBytes does not convert its name.
    if (motionlink::FieldText(names[i], kNameBytes) == default_name) default_index = i;
  }
  count = listed;
  return 0;
}

// The reply has kind 5 with the record length at offset 3, and UploadRecord must find that length
// equal to the record's size. The open state is not checked first.
long CMotionMgr::GetFileInfo(const std::string& name, _WORK_INFO_V0* info) {
  if (info == nullptr) return -1;
  Exchange e(0x13, 0x10);
  e.PutName(3, name);
  e.check_open = false;
  e.kind = 5;
  e.min_reply = 7;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  if (long status = StatusOr(reply, 0); status != 0) return status;
  return UploadRecord(motionlink::ReplyI32(reply, 3), *info);
}

// The 0x0A request carries 0 at offset 3, the record length at offset 4 and the name at offset 8.
// Once it is accepted, the record bytes follow with no progress and no stop.
long CMotionMgr::SetFileinfo(const std::string& name, const _WORK_INFO_V0& info) {
  Exchange e(0x0A, 4);
  e.Put8(3, 0);
  e.Put32(4, kInfoBytes);
  e.PutName(8, name);
  e.kind = 1;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  if (long status = StatusOr(reply, 0); status != 0) return status;
  auto bytes = info.ToBytes();
  return SendDownData(bytes.data(), kInfoBytes, ProgressCallback(), false);
}

// The reply has kind 17 with a 12-byte name at offset 3, so it needs at least 15 bytes. The name
// stays in code-page form.
long CMotionMgr::DefaultFileBytes(std::string& raw_name) {
  Exchange e(0x14, 0);
  e.check_open = false;
  e.kind = 17;
  e.min_reply = 3 + kDefaultNameBytes;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  if (long status = StatusOr(reply, 0); status != 0) return status;
  raw_name = std::string(motionlink::FieldText(reply + 3, kDefaultNameBytes));
  return 0;
}

long CMotionMgr::MyGetDefaultFile(std::string& name) {
  std::string raw;
  long result = DefaultFileBytes(raw);
  if (result == 0) name = motionlink::FromCodePage(raw);
  return result;
}

long CMotionMgr::SetDefaultFile(const std::string& name) {
  Exchange e(0x15, 0x10);
  e.PutName(3, name);
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  return StatusOr(reply, 0);
}

// Unlike SetDefaultFile, this skips the open check and requires reply kind 2.
long CMotionMgr::MySetDefaultFile(const std::string& name) {
  Exchange e(0x15, 0x10);
  e.PutName(3, name);
  e.check_open = false;
  e.kind = 2;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  return StatusOr(reply, 0);
}
