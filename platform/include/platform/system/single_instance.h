#pragma once
// One running instance per user: the first start listens on a local socket in
// a folder only this user can enter; a later start hands its request (for
// example the file to open) to the first one and exits. Requests from
// processes of other users are refused.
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
  // Becomes the first instance of `name`, or finds the running one.
  static std::unique_ptr<SingleInstance> Claim(const std::string& name);
  // Only finds the running instance of `name` (a sender that must never
  // become the instance itself): HandOver works when one answers.
  static std::unique_ptr<SingleInstance> Find(const std::string& name);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  bool IsFirst() const { return listening_ >= 0; }
  // A later start: gives `request` (at most 64 KiB) to the first instance;
  // true when it confirmed it, within a few seconds.
  bool HandOver(const std::string& request);
  // A later start or sender: whether an instance listens on the socket now.
  bool Answers() const;
  // The first instance: each request taken is queued and `message` is posted
  // to `window` (on the loop's thread the window reads TakeRequests).
  void Listen(HWND window, UINT message);
  std::vector<std::string> TakeRequests();
  const std::string& SocketPath() const { return path_; }

 private:
  SingleInstance() = default;
  struct Listener;
  std::string path_;
  int listening_ = -1;
  std::unique_ptr<Listener> listener_;
};

}  // namespace platform
