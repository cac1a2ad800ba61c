/*
 * Opens web addresses. Only http or https addresses with something after the scheme and no spaces
 * or control bytes pass. An opener set at run time handles them, else xdg-open is spawned with the
 * address as its single argument.
 */
#include "platform/system/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <mutex>
#include <thread>

extern char** environ;

namespace platform {
namespace {

std::mutex& OpenerMutex() {
  static std::mutex mutex;
  return mutex;
}

UrlOpener& CurrentOpener() {
  static UrlOpener opener;
  return opener;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    // Only the text is lowered, so prefix must be given in lower case.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// xdg-open finds the desktop's browser; the child is reaped in the
// background so that no zombie stays behind.
bool SpawnDesktopOpener(const std::string& url) {
  std::string program = "xdg-open";
  std::string argument = url;
  // posix_spawnp takes a non-const argv, hence the writable copies.
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return true;
}

}  // namespace

bool IsWebAddress(std::string_view url) {
  std::size_t host = 0;
  if (StartsWithNoCase(url, "https://")) {
    host = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    host = 7;
  } else {
    return false;
  }
  if (url.size() == host) return false;
  // Any byte up to space, or DEL, anywhere refuses the address, so no space or line break reaches
  // the opener.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  return true;
}

bool OpenUrl(const std::string& url) {
  if (!IsWebAddress(url)) return false;
  // Taken under the lock and called outside it, so a slow opener does not hold back SetUrlOpener.
  UrlOpener opener;
  {
    std::lock_guard lock(OpenerMutex());
    opener = CurrentOpener();
  }
  return opener ? opener(url) : SpawnDesktopOpener(url);
}

UrlOpener SetUrlOpener(UrlOpener opener) {
  std::lock_guard lock(OpenerMutex());
  // The previous opener goes back to the caller, who may set it again later.
  UrlOpener previous = std::move(CurrentOpener());
  CurrentOpener() = std::move(opener);
  return previous;
}

}  // namespace platform
