#include "command_exchange.h"

#include <algorithm>

#include "link_timing.h"
#include "platform/message_box.h"

long CMotionMgr::Run(const Exchange& exchange, std::uint8_t* reply) {
  if (exchange.check_open && !GetOpenState()) return -1;
  const std::uint8_t code = exchange.request[0];
  long receive_error = -1;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    DropStaleReplies();
    if (SendFrame(exchange.request.data(), kFrameSize, kReplyTimeoutMs) != 0) return -1;
    if (exchange.wait_after_send_ms > 0) motionlink::SleepMs(exchange.wait_after_send_ms);
    for (int skipped = 0;; ++skipped) {
      receive_error = RecvFrame(reply, kFrameSize, kReplyTimeoutMs);
      if (receive_error != 0) break;  // resend and wait again
      if (reply[0] != code) {
        if (exchange.echo == Exchange::Echo::kSkip && skipped < 3) continue;
        if (exchange.echo != Exchange::Echo::kWarn) return -1;
        MessageBox(nullptr, exchange.echo_warning, "", MB_OK);
      }
      if (exchange.kind >= 0 && reply[1] != exchange.kind) return -1;
      return 0;
    }
  }
  return exchange.return_receive_error ? receive_error : -1;
}

long CMotionMgr::StatusOr(const std::uint8_t* reply, long success) {
  long status = ReportStatus(reply[2], 1);
  return status != 0 ? status : success;
}
