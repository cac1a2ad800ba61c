#pragma once
// One running instance per user and display: the first start listens on a
// local socket in a folder only this user can enter, named after the
// display (DisplayKey), so that a start on another display (a second
// session, a remote desktop) gets a window of its own; a later start on the
// same display hands its request (for example the file to open) to the
// first one and exits. Requests from processes of other users are refused.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace platform {

// The folder of this user's only that holds the instance sockets: the
// runtime folder, else one in /tmp made 0700; empty when neither is safe.
std::string PrivateRuntimeFolder();

class SingleInstance {
 public:
  // What became of a request handed to the running instance.
  enum class Delivery {
    kTaken,     // it confirmed the request
    kNobody,    // nothing listens on the socket (any more)
    kDropped,   // it hung up without confirming: it is going, or is not ours
    kNoAnswer,  // it kept the connection but did not answer within the wait
  };

  // Becomes the first instance of `name` on this display, or finds the
  // running one. Without a private folder it is neither (SocketPath empty):
  // the program runs unguarded.
  static std::unique_ptr<SingleInstance> Claim(const std::string& name);
  // Only finds the running instance of `name` on this display (a sender
  // that must never become the instance itself): HandOver works when one
  // answers.
  static std::unique_ptr<SingleInstance> Find(const std::string& name);

  // A program's start: the first instance of `name`, or `request` handed to
  // the running one. A running instance that hangs up on the request (one
  // that is exiting) or is gone by then is tried again, `attempts` claims
  // in all, a short pause apart, so that the start takes over once it has
  // gone. `instance` is set when this start is to show its window (first,
  // or unguarded); else `delivery` tells why it is not.
  struct StartOutcome {
    std::unique_ptr<SingleInstance> instance;
    Delivery delivery = Delivery::kNobody;
  };
  static constexpr int kStartAttempts = 40;
  static StartOutcome ClaimOrHandOver(const std::string& name, const std::string& request,
                                      int attempts = kStartAttempts);

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  bool IsFirst() const { return listening_ >= 0; }
  // A later start: gives `request` (at most 64 KiB) to the first instance;
  // what came of it, waiting a few seconds at most for the answer.
  Delivery Deliver(const std::string& request);
  // Deliver, true when the request was taken.
  bool HandOver(const std::string& request) { return Deliver(request) == Delivery::kTaken; }
  // A later start or sender: whether an instance listens on the socket now.
  bool Answers() const;
  // The first instance: each request taken is queued and `message` is posted
  // to `window` (on the loop's thread the window reads TakeRequests).
  void Listen(HWND window, UINT message);
  std::vector<std::string> TakeRequests();
  // The first instance at its exit: no request is taken any more and the
  // socket is gone, so a start from now on becomes the first one itself.
  // Requests taken before stay for TakeRequests.
  void StopListening();
  const std::string& SocketPath() const { return path_; }

 private:
  SingleInstance() = default;
  struct Listener;
  std::string path_;
  int listening_ = -1;
  unsigned long long socket_inode_ = 0;  // of the socket file we made
  unsigned long long socket_device_ = 0;
  std::unique_ptr<Listener> listener_;
};

}  // namespace platform
