#include "command_exchange.h"

#include <algorithm>

#include "link_timing.h"
#include "platform/dialogs/message_box.h"

enum class CMotionMgr::Heard {
  kReply,      // a reply to this request, with everything the command reads
  kNothing,    // nothing usable within the window
  kForeign,    // a reply that echoes another code
  kWrongKind,  // the right code with another reply kind
};

CMotionMgr::Heard CMotionMgr::Listen(const Exchange& exchange, std::uint8_t* reply, int& skipped,
                                     long& receive_error) {
  const std::uint8_t code = exchange.request[0];
  const motionlink::Deadline window(kReplyTimeoutMs);
  for (;;) {
    std::size_t received = 0;
    receive_error = RecvFrame(reply, kFrameSize, window, received);
    if (receive_error != 0) return Heard::kNothing;
    if (reply[0] != code) {
      // Skipped replies count against this window, not a fresh one.
      if (exchange.echo == Exchange::Echo::kSkip && skipped < 3) {
        ++skipped;
        if (window.Passed()) return Heard::kNothing;
        continue;
      }
      if (exchange.echo == Exchange::Echo::kWarn)
        MessageBox(nullptr, exchange.echo_warning, "", MB_OK);
      return Heard::kForeign;
    }
    if (exchange.kind >= 0 && reply[1] != exchange.kind) return Heard::kWrongKind;
    const bool status_only = reply[2] != 0 && !exchange.data_with_any_status;
    if (received < exchange.min_reply && !status_only) {
      receive_error = -1;
      return Heard::kNothing;  // it lacks what the command reads: no answer
    }
    return Heard::kReply;
  }
}

long CMotionMgr::Run(const Exchange& exchange, std::uint8_t* reply) {
  if (exchange.check_open && !GetOpenState()) return -1;
  long receive_error = -1;
  int skipped = 0;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt == 0 || exchange.repeatable) {
      DropStaleReplies();
      if (SendFrame(exchange.request.data(), kFrameSize, kReplyTimeoutMs) != 0) return -1;
      skipped = 0;
      if (exchange.wait_after_send_ms > 0) motionlink::SleepMs(exchange.wait_after_send_ms);
    }
    switch (Listen(exchange, reply, skipped, receive_error)) {
      case Heard::kReply:
        return 0;
      case Heard::kWrongKind:
        return -1;
      case Heard::kForeign:
        return exchange.repeatable ? -1 : kUnanswered;
      case Heard::kNothing:
        break;  // resend, or for a command sent once, listen again
    }
  }
  if (!exchange.repeatable) return kUnanswered;
  return exchange.return_receive_error ? receive_error : -1;
}

long CMotionMgr::StatusOr(const std::uint8_t* reply, long success) {
  long status = ReportStatus(reply[2], 1);
  return status != 0 ? status : success;
}
