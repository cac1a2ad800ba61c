// Acknowledged block transfers: downloads (0x81) and uploads (0x82).
#include <algorithm>
#include <cstring>
#include <vector>

#include "byte_order.h"
#include "command_exchange.h"
#include "link_timing.h"

namespace {

constexpr std::uint8_t kDownCode = 0x81;
constexpr std::uint8_t kUpCode = 0x82;
constexpr std::uint8_t kBusyStatus = 4;
constexpr int kRetryWaitMs = 100;
constexpr int kBusyWaitMs = 500;
// Busy acknowledgements are waited out for about a minute, then reported.
constexpr int kMaxBusyReplies = 120;
constexpr std::size_t kAckBytes = 4;  // code, kind, status, sequence
constexpr std::size_t kUpHeaderBytes = 4;

// An acknowledgement that accepts another block than `sequence` and is no
// answer to it: the previous block's, sent again, or for the first block of a
// transfer any other block's, left from an earlier transfer.
bool IsStaleAck(const std::uint8_t* ack, std::uint8_t sequence, bool first) {
  if (ack[0] != kDownCode || ack[1] != 2 || ack[2] != 0) return false;
  return first ? ack[3] != sequence : ack[3] == static_cast<std::uint8_t>(sequence - 1);
}

// A reply of another command, such as a repeated answer to the file
// announcement: no acknowledgement at all. The last block reads a busy
// status before the code, so a busy reply counts there whatever its code.
bool IsForeignReply(const std::uint8_t* ack, bool last) {
  return ack[0] != kDownCode && !(last && ack[2] == kBusyStatus);
}

bool StopAsked(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load();
}

}  // namespace

// Listens for the acknowledgement of one block within one receive window;
// stale acknowledgements and other commands' replies are skipped inside the
// same window.
bool CMotionMgr::AwaitAck(std::uint8_t* ack, std::uint8_t sequence, bool first, bool last) {
  const motionlink::Deadline window(kReplyTimeoutMs);
  for (;;) {
    std::size_t received = 0;
    if (RecvFrame(ack, kFrameSize, window, received) != 0 || received < kAckBytes) return false;
    if (!IsStaleAck(ack, sequence, first) && !IsForeignReply(ack, last)) return true;
    if (window.Passed()) return false;
  }
}

long CMotionMgr::SendBlock(std::vector<std::uint8_t>& block, std::uint8_t sequence, bool first,
                           bool last, const std::atomic<bool>* stop) {
  const std::size_t size = BlockSize();
  int failed_windows = 0;
  int busy_replies = 0;
  for (;;) {
    // A busy controller may be waited for a minute: a stop is heard between
    // the tries, never while a block waits for its acknowledgement.
    if (StopAsked(stop)) return kTransferStopped;
    DropStaleReplies();
    if (SendFrame(block.data(), size, kReplyTimeoutMs) != 0) return -1;
    std::uint8_t ack[kFrameSize];
    if (!AwaitAck(ack, sequence, first, last)) {
      if (++failed_windows >= kAttempts) return -1;
      if (!last) motionlink::SleepMs(kRetryWaitMs);
      continue;
    }
    if (ack[2] == kBusyStatus) {
      if (++busy_replies >= kMaxBusyReplies) return ReportStatus(kBusyStatus, 1);
      motionlink::SleepMs(kBusyWaitMs);
      continue;
    }
    if (ack[0] != kDownCode || ack[1] != 2) return -1;
    if (ack[2] != 0) return ReportStatus(ack[2], 1);
    return ack[3] == sequence ? 0 : -1;
  }
}

long CMotionMgr::SendDownData(const void* data, long length, const ProgressCallback& bar,
                              bool show_progress, const std::atomic<bool>* stop) {
  if (data == nullptr || length <= 0) return -1;
  const auto* source = static_cast<const std::uint8_t*>(data);
  const std::size_t size = BlockSize();
  const std::size_t payload = size - 4;
  const std::size_t full_blocks = static_cast<std::size_t>(length) / payload;
  const std::size_t rest = static_cast<std::size_t>(length) % payload;
  auto progress = [&](int position) {
    if (show_progress && bar) bar(position);
  };

  // One buffer for the whole transfer: bytes past a short payload keep what
  // the previous block left there.
  std::vector<std::uint8_t> block(size + 1, 0);
  block[0] = kDownCode;
  std::uint8_t sequence = 0;
  std::size_t offset = 0;
  for (std::size_t i = 0; i < full_blocks; ++i) {
    progress(static_cast<int>(static_cast<double>(i) * 100.0 / static_cast<double>(full_blocks)));
    block[1] = sequence;
    motionlink::PutLe<std::uint16_t>(&block[2], static_cast<std::uint16_t>(payload));
    std::memcpy(&block[4], source + offset, payload);
    if (long result = SendBlock(block, sequence, i == 0, false, stop); result != 0) return result;
    ++sequence;
    offset += payload;
  }
  if (rest > 0) {
    progress(100);
    block[1] = sequence;
    motionlink::PutLe<std::uint16_t>(&block[2], static_cast<std::uint16_t>(rest));
    std::memcpy(&block[4], source + offset, rest);
    if (long result = SendBlock(block, sequence, full_blocks == 0, true, stop); result != 0)
      return result;
  }
  return 0;
}

long CMotionMgr::GetUpData(void* destination, long length) {
  if (destination == nullptr || length <= 0) return -1;
  auto* target = static_cast<std::uint8_t*>(destination);
  const std::size_t wanted_total = static_cast<std::size_t>(length);
  const std::size_t size = BlockSize();
  const std::size_t payload = size - kUpHeaderBytes;
  const std::size_t blocks = (wanted_total + payload - 1) / payload;

  std::vector<std::uint8_t> block(size + 1, 0);
  std::size_t position = 0;
  std::uint8_t sequence = 0;
  for (std::size_t k = 0; k < blocks; ++k) {
    const std::size_t wanted = std::min(wanted_total - position, payload);
    std::array<std::uint8_t, kFrameSize> request{};
    request[0] = kUpCode;
    request[1] = sequence;
    request[2] = 2;
    motionlink::PutLe<std::uint16_t>(&request[3], static_cast<std::uint16_t>(wanted));
    std::size_t received = 0;
    for (int attempt = 0;; ++attempt) {
      DropStaleReplies();
      if (SendFrame(request.data(), kFrameSize, kReplyTimeoutMs) != 0) return -1;
      std::fill(block.begin(), block.end(), 0);
      if (RecvBlock(block.data(), size, motionlink::Deadline(kReplyTimeoutMs), received) == 0 &&
          received >= kUpHeaderBytes)
        break;
      if (attempt + 1 >= kAttempts) return -1;
    }
    if (block[0] != kUpCode || block[3] != sequence) return -1;
    // A block carries exactly what was asked of it; only the last may bring
    // more, which is not kept. It must hold the bytes it announces.
    const std::size_t announced = motionlink::GetLe<std::uint16_t>(&block[1]);
    const bool last = k + 1 == blocks;
    if (announced > std::min(received, size) - kUpHeaderBytes) return -1;
    if (last ? announced < wanted : announced != wanted) return -1;
    std::memcpy(target + position, &block[kUpHeaderBytes], wanted);
    position += wanted;
    ++sequence;
  }
  return 0;
}
