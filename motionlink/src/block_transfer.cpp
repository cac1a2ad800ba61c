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

}  // namespace

long CMotionMgr::SendBlock(std::vector<std::uint8_t>& block, std::uint8_t sequence, bool first,
                           bool last) {
  const std::size_t size = BlockSize();
  const std::uint8_t previous = static_cast<std::uint8_t>(sequence - 1);
  int failed_receives = 0;
  int busy_replies = 0;
  for (;;) {
    DropStaleReplies();
    if (SendFrame(block.data(), size, kReplyTimeoutMs) != 0) return -1;
    std::uint8_t ack[kFrameSize];
    bool received = false;
    // A repeated acknowledgement of the previous block is no answer to this one.
    for (int stale = 0; stale < kAttempts; ++stale) {
      received = RecvFrame(ack, kFrameSize, kReplyTimeoutMs, 4) == 0;
      if (!received || first || ack[0] != kDownCode || ack[1] != 2 || ack[2] != 0 ||
          ack[3] != previous)
        break;
      received = false;
    }
    if (!received) {
      if (++failed_receives >= kAttempts) return -1;
      if (!last) motionlink::SleepMs(kRetryWaitMs);
      continue;
    }
    const bool busy = ack[2] == kBusyStatus;
    // The last block looks at a busy status before the code.
    if (!(last && busy) && ack[0] != kDownCode) return -1;
    if (busy) {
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
                              bool show_progress) {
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
    if (long result = SendBlock(block, sequence, i == 0, false); result != 0) return result;
    ++sequence;
    offset += payload;
  }
  if (rest > 0) {
    progress(100);
    block[1] = sequence;
    motionlink::PutLe<std::uint16_t>(&block[2], static_cast<std::uint16_t>(rest));
    std::memcpy(&block[4], source + offset, rest);
    if (long result = SendBlock(block, sequence, full_blocks == 0, true); result != 0)
      return result;
  }
  return 0;
}

long CMotionMgr::GetUpData(void* destination, long length) {
  if (destination == nullptr || length <= 0) return -1;
  auto* target = static_cast<std::uint8_t*>(destination);
  const std::size_t wanted_total = static_cast<std::size_t>(length);
  const std::size_t size = BlockSize();
  const std::size_t payload = size - 4;
  const std::size_t blocks = (wanted_total + payload - 1) / payload;

  std::vector<std::uint8_t> block(size + 1, 0);
  std::size_t position = 0;
  std::uint8_t sequence = 0;
  for (std::size_t k = 0; k < blocks; ++k) {
    std::array<std::uint8_t, kFrameSize> request{};
    request[0] = kUpCode;
    request[1] = sequence;
    request[2] = 2;
    motionlink::PutLe<std::uint16_t>(
        &request[3], static_cast<std::uint16_t>(std::min(wanted_total - k * payload, payload)));
    std::size_t received = 0;
    for (int attempt = 0;; ++attempt) {
      DropStaleReplies();
      if (SendFrame(request.data(), kFrameSize, kReplyTimeoutMs) != 0) return -1;
      std::fill(block.begin(), block.end(), 0);
      if (RecvBlock(block.data(), size, kReplyTimeoutMs, received) == 0 && received >= 4) break;
      if (attempt + 1 >= kAttempts) return -1;
    }
    if (block[0] != kUpCode || block[3] != sequence) return -1;
    // A block must hold the bytes it announces; only what fits is copied.
    const std::size_t announced = motionlink::GetLe<std::uint16_t>(&block[1]);
    if (announced > received - 4) return -1;
    const std::size_t copy = std::min(announced, wanted_total - position);
    std::memcpy(target + position, &block[4], copy);
    position += copy;
    ++sequence;
  }
  // Success only when every byte asked for arrived.
  return position == wanted_total ? 0 : -1;
}
