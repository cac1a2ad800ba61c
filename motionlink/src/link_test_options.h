#pragma once
// Test-only settings of the controller link, so that test suites and fuzz
// targets run against simulated controllers on loopback addresses, in
// parallel and quickly. Not an installed header: the program never sees or
// changes them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace motionlink {

struct LinkTestOptions {
  // Protocol port used by discovery and by the links that GetConfiInfor opens.
  std::uint16_t port = 34952;
  // Local IPv4 addresses that discovery sends from; empty: every address of
  // the host's interfaces that are up (loopback excepted).
  std::vector<std::string> local_addresses;
  // Where discovery sends its broadcast; empty: 255.255.255.255.
  std::vector<std::string> broadcast_targets;
  // Every wait and time-out is multiplied by this; 0 makes every receive a
  // single poll and every pause none.
  double time_scale = 1.0;
  // Called after every datagram the link sends to a controller, on the link's
  // thread: a fuzzing peer answers there, with no thread to wait for.
  std::function<void()> after_network_send;
  // Called with the scaled length of every receive window the link opens and
  // every pause it makes, on the link's thread: tests add up the time a call
  // allows itself by the link's own clock, whatever the load of the machine.
  std::function<void(int ms)> on_wait;
  // Called on the link's thread when a receive window (or discovery's window
  // for answers) ends with nothing taken, before the link looks one last
  // time: a test waits there until its simulated controllers have answered
  // what they were sent, so that a reply that comes at once is never lost to
  // a busy machine, however short the scaled window.
  std::function<void()> before_window_ends;
};

void SetLinkTestOptions(const LinkTestOptions& options);
LinkTestOptions CurrentLinkTestOptions();
// The same parts without copying the rest.
double CurrentTimeScale();
void AfterNetworkSend();
void NoteWait(int scaled_ms);
void BeforeWindowEnds();

// Drops the loopback addresses AddLoopbackSearchAddress added, so that one
// test's search does not reach into the next.
void ForgetLoopbackSearches();

// Installs options for its lifetime and puts the previous ones back.
class ScopedLinkTestOptions {
 public:
  explicit ScopedLinkTestOptions(const LinkTestOptions& options)
      : previous_(CurrentLinkTestOptions()) {
    SetLinkTestOptions(options);
  }
  ~ScopedLinkTestOptions() { SetLinkTestOptions(previous_); }
  ScopedLinkTestOptions(const ScopedLinkTestOptions&) = delete;
  ScopedLinkTestOptions& operator=(const ScopedLinkTestOptions&) = delete;

 private:
  LinkTestOptions previous_;
};

}  // namespace motionlink
