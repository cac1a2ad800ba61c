#pragma once
// The simulated controller on a loopback UDP address: answers discovery
// broadcasts and command frames through its ControllerCore. It runs on its own
// thread and stops when told, when destroyed, or after its lifetime.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "controller_sim/controller_core.h"

namespace sim {

struct UdpControllerOptions {
  std::string address = "127.0.0.2";  // must lie in 127.0.0.0/8
  std::uint16_t port = 34952;
  std::string name = "SIM-CTRL";  // raw name bytes of the discovery reply
  std::array<std::uint8_t, 4> mask{255, 255, 255, 0};
  std::array<std::uint8_t, 4> gateway{127, 0, 0, 254};
  // Discovery faults.
  bool answer_discovery = true;
  std::size_t discovery_reply_bytes = 38;  // fewer makes a short reply
  bool discovery_from_other_port = false;
  std::string discovery_claims_address;  // non-empty: the reply names this address
  std::chrono::milliseconds lifetime{60000};
};

class UdpController {
 public:
  explicit UdpController(UdpControllerOptions options,
                         std::shared_ptr<ControllerCore> core = std::make_shared<ControllerCore>());
  ~UdpController();
  UdpController(const UdpController&) = delete;
  UdpController& operator=(const UdpController&) = delete;

  // Binds and starts answering; false when the address cannot be bound.
  bool Start();
  void Stop();

  ControllerCore& Core() { return *core_; }
  const UdpControllerOptions& Options() const { return options_; }
  std::size_t DiscoveryRequests() const { return discovery_requests_.load(); }

  // Waits until every datagram sent to the controller before the call has
  // been answered, late replies included, so that nothing of it is still on
  // its way. False when that takes longer than `limit` or it is not running.
  bool Settle(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Waits until every datagram sent to the controller before the call has
  // been handled and the replies due at once are sent; late replies may
  // still be on their way. False as Settle.
  bool Answered(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Answered, for every controller of this process that is running.
  static void AllAnswered();

 private:
  void Run();
  // With no request waiting and no late reply due, answers the settles asked for.
  void NoteIdle(bool pending_replies);
  void Wake();  // interrupts the thread's wait

  UdpControllerOptions options_;
  std::shared_ptr<ControllerCore> core_;
  int socket_ = -1;
  int other_socket_ = -1;  // replies "from the wrong sender" leave from here
  int wake_ = -1;          // eventfd that interrupts the wait
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> discovery_requests_{0};
  std::thread thread_;

  std::mutex settle_mutex_;
  std::condition_variable settle_cv_;
  std::uint64_t settles_asked_ = 0;
  std::uint64_t settles_done_ = 0;
  std::uint64_t answers_asked_ = 0;
  std::uint64_t answers_done_ = 0;
};

// A UDP port on 127.0.0.1 that was free a moment ago, for a test's protocol port.
std::uint16_t PickFreeLoopbackPort();

}  // namespace sim
