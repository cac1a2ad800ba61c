/*
 * Holds one process-wide clipboard text in a function-local static record. A mutex guards each set
 * and read, and each read returns a copy.
 */
#include "platform/controls/clipboard.h"

#include <mutex>

namespace platform {
namespace {
struct Clip {
  std::mutex mutex;
  std::string text;
};
Clip& TheClip() {
  static Clip clip;
  return clip;
}
}  // namespace

void SetClipboardText(std::string text) {
  std::lock_guard lock(TheClip().mutex);
  TheClip().text = std::move(text);
}

std::string ClipboardText() {
  std::lock_guard lock(TheClip().mutex);
  return TheClip().text;
}

}  // namespace platform
