#pragma once
// One running instance per user and display: the first start listens on a
// local socket in a folder only this user can enter, named after the
// display (DisplayKey), so that a start on another display (a second
// session, a remote desktop) gets a window of its own; a later start on the
// same display hands its request (for example the file to open) to the
// first one and exits. Requests from processes of other users are refused.
#include <cstddef>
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
    kTaken,           // it confirmed the request
    kNobody,          // nothing listens on the socket (any more)
    kDropped,         // it hung up without confirming: it is going, or is not ours
    kNoAnswer,        // it kept the connection but did not answer within the wait
    kAnsweredInPart,  // it began its answer and kept the connection without ending
                      // it within the wait: it lives, stalled, or is not ours
    kRefused,         // it received the request and then would not take it up
    kClosing,         // it received the request but ended before taking it up
    kHeld,            // it received the request and kept it past the verdict's wait
                      // without a word: a question or dialog of the program holds it
    kOpened,          // it opened the drawing the request brought and was still at
                      // the rest of it (a download) when the verdict's wait ran out
    kNotDownloaded,   // it opened the drawing, and the download the request
                      // asked for was not done (the reason says why)
  };
  // How long a sender waits for the "ok" that says its request arrived,
  // from the request sent to the last byte of the "ok".
  static constexpr int kReplyWaitMs = 5000;
  // How long a sender waits for the verdict of an instance that answers
  // later, once the request arrived: a dialog of the program may hold the
  // request for as long as the person leaves it open, and the sender (or
  // the host program whose macro sent it) must not wait as long.
  static constexpr int kVerdictWaitMs = 10000;
  // The longest reason that goes with a verdict.
  static constexpr std::size_t kMaxReason = 1024;

  // What an instance that answers later (Listen with `answer_later`) tells
  // a sender once it has dealt with the request, one byte after the "ok"
  // that says the request arrived (a refusal and a download not done are
  // followed by their reason). An instance that does not answer later
  // hangs up after the "ok", which a sender takes as kTaken; so does a
  // sender of an older build any byte it does not know.
  enum class Verdict : char {
    kTaken = 't',
    kRefused = 'n',
    kClosing = 'c',
    kNotDownloaded = 'd',  // the drawing opened, its download was not done
  };
  // Told before the verdict, while the instance goes on with the request:
  // the drawing it brought is open (its download follows).
  static constexpr char kOpenedNote = 'o';

  // The way back to the sender of a request taken by an instance that
  // answers later. A reply dropped unanswered tells the sender kClosing: the
  // program that took the request is going without having taken it up.
  class Reply {
   public:
    Reply() = default;
    explicit Reply(int fd) : fd_(fd) {}
    Reply(Reply&& other) noexcept;
    Reply& operator=(Reply&& other) noexcept;
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    ~Reply();
    // Tells the sender, once, with the reason of a refusal (at most
    // kMaxReason bytes of it, cut between characters); true when the sender
    // was still there to hear it (a sender of an older build hangs up after
    // the "ok", a sender whose wait ran out has gone).
    bool Give(Verdict verdict, const std::string& reason = {});
    // Tells the sender, before the verdict, that the drawing is open.
    bool NoteOpened();
    bool Pending() const { return fd_ >= 0; }

   private:
    int fd_ = -1;
  };
  struct Request {
    std::string text;
    Reply reply;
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
  // the running one. A running instance that hangs up on the request or
  // ends without taking it up (one that is exiting), or is gone by then, is
  // tried again, `attempts` claims in all, a short pause apart, so that the
  // start takes over once it has gone. `instance` is set when this start is
  // to show its window (first, or unguarded); else `delivery` tells why it
  // is not.
  struct StartOutcome {
    std::unique_ptr<SingleInstance> instance;
    Delivery delivery = Delivery::kNobody;
    std::string reason;  // of a refusal, when the running one gave it
  };
  static constexpr int kStartAttempts = 40;
  static StartOutcome ClaimOrHandOver(const std::string& name, const std::string& request,
                                      int attempts = kStartAttempts,
                                      int verdict_wait_ms = kVerdictWaitMs,
                                      int rest_wait_ms = kReplyWaitMs);

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  bool IsFirst() const { return listening_ >= 0; }
  // A later start: gives `request` (at most 64 KiB) to the first instance;
  // what came of it. The "ok" that the request arrived is waited for
  // kReplyWaitMs at most, to its last byte, and once its first byte came
  // the rest of it `rest_wait_ms` at most (an instance that sends it only
  // after the sender gave up drops the request; one that sent part of it
  // by then answered in part); an instance that answers later is
  // then waited for `verdict_wait_ms` at most, the reason of its verdict
  // included (kHeld past it, or kOpened once it said the drawing is open).
  // The reason of a refusal or of a download not done, when the instance gave
  // one, goes to `reason` as a line a terminal may print: control
  // characters (C1 among them) and malformed bytes made '?', never cut
  // inside a character.
  Delivery Deliver(const std::string& request, int verdict_wait_ms = kVerdictWaitMs,
                   std::string* reason = nullptr, int rest_wait_ms = kReplyWaitMs);
  // Deliver, true when the request was taken.
  bool HandOver(const std::string& request) { return Deliver(request) == Delivery::kTaken; }
  // A later start or sender: whether an instance listens on the socket now.
  bool Answers() const;
  // The first instance: each request taken is queued and `message` is posted
  // to `window` (on the loop's thread the window reads TakeRequests, or
  // TakePending). With `answer_later` each sender waits until its request's
  // Reply answers; else it is let go at once.
  void Listen(HWND window, UINT message, bool answer_later = false);
  // The requests queued, each answered kTaken.
  std::vector<std::string> TakeRequests();
  // The requests queued with the way back to their senders.
  std::vector<Request> TakePending();
  // The first instance at its exit: no request is taken any more and the
  // socket is gone, so a start from now on becomes the first one itself;
  // then the senders of requests still queued hear kClosing and try again.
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
