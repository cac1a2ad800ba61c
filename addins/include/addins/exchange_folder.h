#pragma once
// The folder where senders leave drawings for the running program:
// "<runtime folder>/quelmark/exchange", this user's only (mode 0700, owned by
// the user, never reached through a link), checked every time it is opened.
// Files inside are made with O_CREAT|O_EXCL|O_NOFOLLOW, mode 0600, under a
// name of their own, so two quick hand-overs never share a file.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "addins/handover_request.h"

namespace addins {

// Files bigger than this are refused by the receiver.
inline constexpr std::uint64_t kMaxExchangeFileSize = 256ull * 1024 * 1024;

// Where the folder lies for this user (empty when the runtime folder is not safe).
std::string ExchangeFolderPath();

class ExchangeFolder {
 public:
  // Opens the folder, making it (and its parent) with mode 0700 when
  // `create`; an invalid folder (wrong owner or mode, a link, missing) keeps
  // the reason in Why().
  static ExchangeFolder Open(bool create);
  ExchangeFolder(ExchangeFolder&& other) noexcept;
  ExchangeFolder& operator=(ExchangeFolder&& other) noexcept;
  ExchangeFolder(const ExchangeFolder&) = delete;
  ExchangeFolder& operator=(const ExchangeFolder&) = delete;
  ~ExchangeFolder();

  bool Valid() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  const std::string& Why() const { return why_; }

  // Writes `size` bytes of `data` whole under a new name of `kind` and
  // answers the name; empty (reason in `why`) when it could not be written.
  // The file is first written under a hidden name and then linked to its
  // own name, so nobody sees it half-written.
  std::string Write(HandoverKind kind, const char* data, std::size_t size, std::string* why) const;
  // The same with the bytes of the file at `source`.
  std::string Copy(HandoverKind kind, const std::string& source, std::string* why) const;
  // The receiving side: the named file opened without following a link,
  // checked to be a regular file of this user under the size cap. A
  // descriptor, or -1 with the reason in `why`.
  int OpenForReading(const std::string& name, HandoverKind kind, std::string* why) const;
  bool Remove(const std::string& name) const;
  // Names of `kind` waiting in the folder, oldest first (then by name).
  std::vector<std::string> Waiting(HandoverKind kind) const;

 private:
  ExchangeFolder() = default;
  int fd_ = -1;
  std::string path_;
  std::string why_;
};

// Where refusals are told: stderr always, and the sink when one is set.
void LogHandover(const std::string& line);
void SetHandoverLogSink(std::function<void(const std::string&)> sink);

}  // namespace addins
