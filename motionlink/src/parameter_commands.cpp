// Controller records and information: system parameters, parameter blocks,
// version and system information.
#include <algorithm>
#include <vector>

#include "command_exchange.h"
#include "link_timing.h"
#include "platform/dialogs/message_box.h"

namespace {

// The length that SetSysPara announces and then sends through SendDownData.
constexpr long kSysBytes = static_cast<long>(_SysParamSet::kSize);
// The status for a system record that fails IsValid, whether before sending or after reading.
constexpr long kParameterError = 68;
constexpr std::uint8_t kBlockHeader0 = 0x1E;
constexpr std::uint8_t kBlockHeader1 = 0xE1;
constexpr std::uint8_t kBlockRead = 2;
constexpr std::uint8_t kBlockWrite = 3;
constexpr std::size_t kBlockReplyBytes = 128;
constexpr std::size_t kBlockHeaderBytes = 4;

// Builds the header 1E E1, the operation and the type. A record, when given, is appended as its
// ToBytes encoding; reads pass nullptr, so their frame is the header alone.
template <class Record>
std::vector<std::uint8_t> BlockFrame(std::uint8_t operation, std::uint8_t type,
                                     const Record* record) {
  std::vector<std::uint8_t> frame{kBlockHeader0, kBlockHeader1, operation, type};
  if (record != nullptr) {
    auto bytes = record->ToBytes();
    frame.insert(frame.end(), bytes.begin(), bytes.end());
  }
  return frame;
}

// The controller's answer starts with the block's own header.
bool EchoesHeader(std::span<const std::uint8_t> frame, const std::vector<std::uint8_t>& reply) {
  // Only the first four bytes are compared; a reply shorter than the header never matches.
  return reply.size() >= kBlockHeaderBytes &&
         std::equal(frame.begin(), frame.begin() + kBlockHeaderBytes, reply.begin());
}

}  // namespace

// Runs up to kAttempts rounds, each dropping stale replies, sending 0x05 and waiting
// kReplyTimeoutMs. A missing or short reply tries again, while a wrong code or a non-zero status
// ends the call at once.
long CMotionMgr::GetSysPara(_SysParamSet& record) {
  if (!GetOpenState()) return -1;
  Exchange e(0x05, 0);
  std::uint8_t reply[kFrameSize];
  long result = -1;
  for (int round = 0; round < kAttempts; ++round) {
    DropStaleReplies();
    // A send failure ends the call without trying again.
    if (SendFrame(e.request.data(), kFrameSize, kReplyTimeoutMs) != 0) return -1;
    std::size_t received = 0;
    if (RecvFrame(reply, kFrameSize, motionlink::Deadline(kReplyTimeoutMs), received) != 0) {
      result = -1;
      continue;
    }
    if (reply[0] != 0x05 || reply[1] != 5) return -1;
    if (long status = StatusOr(reply, 0); status != 0) return status;
    if (received < 7) {  // no length to read: as if nothing came
      result = -1;
      continue;
    }
    // Exactly the record, or nothing is taken.
    _SysParamSet read = record;
    // The 32-bit value at offset 3 is passed to UploadRecord, which fills a copy, so a failed
    // upload leaves the caller's record untouched.
    if (UploadRecord(motionlink::ReplyI32(reply, 3), read) != 0) return -1;
    // A whole record that does not validate is kept for the caller to see.
    record = read;
    if (record.IsValid()) return 0;
    // An invalid record tries again. The result is that of the last round: for example, an invalid
    // record in round 0 followed by no reply in round 1 gives -1, not 68.
    result = kParameterError;
  }
  return result;
}

// Works in two steps. First a 0x06 request announces kSysBytes at offset 4; only on a zero status
// is the encoded record sent with SendDownData, and that call's result is returned.
long CMotionMgr::SetSysPara(const _SysParamSet& record) {
  // Only a whole, valid record may replace the controller's.
  if (!record.IsValid()) return kParameterError;
  Exchange e(0x06, 4);
  e.Put8(3, 0);
  e.Put32(4, kSysBytes);
  e.kind = 1;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  if (long status = StatusOr(reply, 0); status != 0) return status;
  auto bytes = record.ToBytes();
  return SendDownData(bytes.data(), kSysBytes, ProgressCallback(), false);
}

long CMotionMgr::SysParaBackup() {
  Exchange e(0x1A, 0);
  e.kind = 1;
  e.wait_after_send_ms = 10;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  // This call and SysParaRestore read their status at offset 1, where the other commands read
  // offset 0.
  return StatusOr(reply, 1);
}

long CMotionMgr::SysParaRestore() {
  Exchange e(0x19, 0);
  e.kind = 1;
  e.wait_after_send_ms = 10;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  return StatusOr(reply, 1);
}

long CMotionMgr::SetSysModel(long model) {
  Exchange e(0x0B, 1);
  e.Put8(3, model);
  // check_open is false, so the command runs even when GetOpenState would refuse it.
  e.check_open = false;
  e.kind = 1;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  return StatusOr(reply, 0);
}

// Needs at least 23 reply bytes. values[0], [3], [4] and [5] take the 32-bit fields at offsets 3,
// 11, 15 and 19.
long CMotionMgr::GetSysInfo(long values[6]) {
  Exchange e(0x07, 0);
  e.check_open = false;
  e.kind = 9;
  e.min_reply = 23;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  if (long status = StatusOr(reply, 0); status != 0) return status;
  auto low16 = [&](std::size_t at) {
    return static_cast<long>(motionlink::GetLe<std::uint16_t>(reply + at));
  };
  values[0] = motionlink::ReplyI32(reply, 3);
  // Only the low 16 bits of values[1] and values[2] are replaced and the caller's upper bits are
  // kept, so the caller must initialize them.
  values[1] = (values[1] & ~0xFFFFL) | low16(7);
  values[2] = (values[2] & ~0xFFFFL) | low16(9);
  values[3] = motionlink::ReplyI32(reply, 11);
  values[4] = motionlink::ReplyI32(reply, 15);
  values[5] = motionlink::ReplyI32(reply, 19);
  return 0;
}

long CMotionMgr::GetVelInfo(std::string& version) {
  Exchange e(0x01, 0);
  e.check_open = false;
  e.kind = 7;
  e.min_reply = 9;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  // The status is the byte at offset 2; six text bytes from offset 3 are converted from the code
  // page.
  if (reply[2] != 0) return -1;
  version = motionlink::FromCodePage(motionlink::FieldText(reply + 3, 6));
  return 0;
}

// ---- parameter blocks: a header 1E E1 <2 read | 3 write> <type>, for a write
// followed by the record. The controller accepts a block by answering its
// header, for a read followed by the record; any other answer refuses it.

long CMotionMgr::ExchangeParameterBlock(std::span<const std::uint8_t> frame,
                                        std::size_t reply_capacity, bool check_open,
                                        bool stop_on_send_failure,
                                        std::vector<std::uint8_t>& reply) {
  if (check_open && !GetOpenState()) return -1;
  std::vector<std::uint8_t> buffer(reply_capacity, 0);
  for (int round = 0; round < kAttempts; ++round) {
    DropStaleReplies();
    // When stop_on_send_failure is false, a failed send still waits for a reply in this round.
    if (SendFrame(frame.data(), frame.size(), kReplyTimeoutMs) != 0 && stop_on_send_failure)
      return -1;
    motionlink::SleepMs(1);
    std::size_t received = 0;
    // Any non-empty block ends the exchange with success; its content is judged by the caller. A
    // reply longer than the capacity is cut to it.
    if (RecvBlock(buffer.data(), buffer.size(), motionlink::Deadline(kReplyTimeoutMs), received) ==
            0 &&
        received > 0) {
      buffer.resize(std::min(received, buffer.size()));
      reply = std::move(buffer);
      return 0;
    }
  }
  return -1;
}

long CMotionMgr::WriteParameterBlock(std::span<const std::uint8_t> frame,
                                     std::size_t reply_capacity, bool check_open,
                                     bool stop_on_send_failure) {
  std::vector<std::uint8_t> reply;
  if (ExchangeParameterBlock(frame, reply_capacity, check_open, stop_on_send_failure, reply) != 0)
    return -1;
  // Only a reply that echoes the header counts as success. Any other answer shows a message box,
  // while a transport failure returns -1 without one.
  if (EchoesHeader(frame, reply)) return 0;
  MessageBox(nullptr, "参数写入出错!", "", MB_OK);
  return -1;
}

template <class Record>
long CMotionMgr::ReadParameterBlock(std::uint8_t type, Record& record, bool check_open,
                                    bool stop_on_send_failure) {
  const auto frame = BlockFrame<Record>(kBlockRead, type, nullptr);
  std::vector<std::uint8_t> reply;
  // One byte more than the record: a longer reply shows as one.
  const std::size_t capacity = std::max(kBlockReplyBytes, kBlockHeaderBytes + Record::kSize + 1);
  if (ExchangeParameterBlock(frame, capacity, check_open, stop_on_send_failure, reply) != 0)
    return -1;
  // A read succeeds only with exactly the header and the record and a
  // matching check word; anything else leaves the record as it was.
  if (reply.size() == kBlockHeaderBytes + Record::kSize && EchoesHeader(frame, reply)) {
    std::span<const std::uint8_t, Record::kSize> bytes(reply.data() + kBlockHeaderBytes,
                                                       Record::kSize);
    Record read = Record::FromBytes(bytes);
    // ParaamCheck recomputes the check word over the record bytes and the type, and the result
    // must equal the decoded record's check field.
    if (ParaamCheck(bytes.data(), type) == read.check) {
      record = read;
      return 0;
    }
  }
  // Every failure after a completed exchange, whether from size, header or check word, shows this
  // box.
  MessageBox(nullptr, "返回字节数不正确!", "", MB_OK);
  return -1;
}

long CMotionMgr::SetNetParameter(const _NetParamSet& record) {
  // Returns 1 on success, where the other writers return 0. The open state is not checked, and a
  // failed send does not stop the tries.
  return WriteParameterBlock(BlockFrame(kBlockWrite, 0, &record), kBlockReplyBytes, false, false) ==
                 0
             ? 1
             : -1;
}

long CMotionMgr::ReadUserPara(_UserParamSet& record) {
  return ReadParameterBlock(1, record, false, true);
}

long CMotionMgr::WriteUserPara(const _UserParamSet& record) {
  return WriteParameterBlock(BlockFrame(kBlockWrite, 1, &record), kBlockReplyBytes, false, true);
}

long CMotionMgr::ReadMachinePara(_MaunParamSet& record) {
  // Unlike the other block calls here, this read first requires the link to be open.
  return ReadParameterBlock(2, record, true, false);
}

long CMotionMgr::WriteMachinePara(const _MaunParamSet& record) {
  // The reply capacity here is 1024 bytes instead of 128.
  return WriteParameterBlock(BlockFrame(kBlockWrite, 2, &record), 1024, false, true);
}
