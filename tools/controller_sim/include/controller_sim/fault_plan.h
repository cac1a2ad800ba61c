#pragma once
// Scripted faults of the simulated controller: each rule picks requests by
// their code and changes or withholds the reply.
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace sim {

enum class Fault {
  kDrop,         // no reply at all
  kDuplicate,    // the reply twice
  kLate,         // the reply after `value` ms (UDP) or after one empty read (USB)
  kWrongEcho,    // byte 0 of the reply changed
  kStrayFirst,   // a copy with byte 0 changed, then the reply itself
  kWrongKind,    // byte 1 of the reply changed
  kShort,        // the reply cut to `value` bytes
  kWrongSender,  // the reply sent from another port (UDP only)
  kStatus,       // a reply with status `value`, the request itself not acted on
  kRefuseBlock,  // parameter blocks: the block's header echoed with status `value` after
                 // it, the block itself not acted on (a write is not stored)
  kShortWrite,   // USB only: the device takes only `value` bytes of the write
  kIgnore,       // the request is lost: not acted on, no reply
  kStaleAck,     // a download block is taken, its acknowledgement lost; the previous
                 // block's arrives `count` times instead, every `value` ms (UDP)
  kRepeatLater,  // the reply, and a copy of it again just before the reply to the
                 // `value`-th request after it (a duplicate the network held back)
};

struct FaultRule {
  int code = -1;  // request byte 0 to match; -1 matches every request
  int skip = 0;   // matching requests let through first
  int times = 1;  // matching requests the fault then applies to
  Fault fault = Fault::kDrop;
  int value = 0;
  int count = 1;
  // Request byte 1 to match as well (a download block's sequence number);
  // -1 matches any. A block picked by its number keeps its fault however
  // often the host had to send earlier blocks again.
  int second = -1;
};

class FaultPlan {
 public:
  void Add(const FaultRule& rule);
  void Clear();
  // The fault for a request with this code and second byte, consuming one
  // use of the rule.
  std::optional<FaultRule> Take(std::uint8_t code, int second = -1);

 private:
  std::mutex mutex_;
  std::vector<FaultRule> rules_;
};

}  // namespace sim
