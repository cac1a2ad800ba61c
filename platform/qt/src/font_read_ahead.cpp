// Qt's font database is filled from fontconfig the first time a widget lays
// out text: the system's font configuration parsed and every installed face
// listed, which is the largest single cost between the application object and
// the first painted window. Nothing on the user-interface thread needs it
// before the main frame's first bar is built, so a worker fills it meanwhile;
// the database serialises its users, and a widget that asks earlier waits for
// the worker instead of filling it a second time.
#include <QFontDatabase>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "qt_internal.h"

namespace platform::qt::detail {
namespace {

std::thread& Reader() {
  static std::thread reader;
  return reader;
}

void JoinReader() {
  if (Reader().joinable()) Reader().join();
}

}  // namespace

void ReadFontsAhead() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The database object is made here, before the exit handler is
    // registered, so that at exit the worker is joined while it still
    // exists (exit handlers and statics end in the reverse order of their
    // making). Asking for an unknown application font makes it without
    // reading any fonts.
    (void)QFontDatabase::applicationFontFamilies(-1);
    Reader() = std::thread([] { (void)QFontDatabase::families(); });
    std::atexit(JoinReader);
  });
}

}  // namespace platform::qt::detail
