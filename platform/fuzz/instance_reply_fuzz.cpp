// What a sender reads back from the socket at a single instance's path comes
// from whatever process listens there: any bytes must end the sender's wait
// with one of its answers, and a reason it keeps must be a line a terminal
// may print (well-formed UTF-8 without a control character, C1 included)
// no longer than the limit. A stand-in at the socket answers each input;
// it closes the connection behind it, so that no input holds the sender for
// its verdict's wait.
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/system/single_instance.h"
#include "platform/text/text_codec.h"

namespace {

struct Stand {
  Stand() {
    if (mkdtemp(folder) == nullptr) std::abort();
    setenv("XDG_RUNTIME_DIR", folder, 1);
    setenv("DISPLAY", ":0", 1);
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("WAYLAND_DISPLAY");
    sender = platform::SingleInstance::Find("fuzz");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, sender->SocketPath().c_str(), sizeof addr.sun_path - 1);
    server = socket(AF_UNIX, SOCK_STREAM, 0);
    if (server < 0 || bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(server, 4) != 0)
      std::abort();
  }
  ~Stand() {
    close(server);
    unlink(sender->SocketPath().c_str());
    rmdir(folder);
  }
  char folder[32] = "/tmp/instance-reply-fuzz-XXXXXX";
  std::unique_ptr<platform::SingleInstance> sender;
  int server = -1;
};

bool Printable(const std::string& reason) {
  if (!platform::IsUtf8(reason)) return false;
  for (std::size_t i = 0; i < reason.size(); ++i) {
    const auto c = static_cast<unsigned char>(reason[i]);
    if (c < 0x20 || c == 0x7F) return false;
    // U+0080..U+009F are C2 80..C2 9F.
    if (c == 0xC2 && i + 1 < reason.size() && static_cast<unsigned char>(reason[i + 1]) < 0xA0)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Stand stand;
  std::thread peer([&] {
    const int fd = accept(stand.server, nullptr, nullptr);
    if (fd < 0) return;
    char request[256];
    while (recv(fd, request, sizeof request, 0) > 0) {
    }
    [[maybe_unused]] auto n = send(fd, data, size, MSG_NOSIGNAL);
    close(fd);
  });
  std::string reason = "untouched";
  const platform::SingleInstance::Delivery delivery = stand.sender->Deliver("fuzz", 1000, &reason);
  peer.join();
  using Delivery = platform::SingleInstance::Delivery;
  if (delivery == Delivery::kNobody || delivery == Delivery::kNoAnswer ||
      delivery == Delivery::kAnsweredInPart || delivery == Delivery::kHeld ||
      delivery == Delivery::kOpened)
    std::abort();  // a closed connection is an answer, however little came before it
  const bool with_reason = delivery == Delivery::kRefused || delivery == Delivery::kNotDownloaded;
  if (with_reason && (reason.size() > platform::SingleInstance::kMaxReason || !Printable(reason)))
    std::abort();
  if (!with_reason && reason != "untouched") std::abort();
  return 0;
}
