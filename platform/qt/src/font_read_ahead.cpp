// Qt's font database is filled from fontconfig the first time a widget lays
// out text: the system's font configuration parsed and every installed face
// listed, which is the largest single cost between the application object and
// the first painted window. Nothing on the user-interface thread needs it
// before the main frame's first bar is built, so a worker fills it meanwhile;
// the database serialises its users, and a widget that asks earlier waits for
// the worker instead of filling it a second time.
//
// The worker then lays out a Latin and a Chinese character in each font the
// windows will use. Each font engine Qt makes stays with the thread that made
// it, but the fallback families fontconfig sorts for a family and script are
// kept in the database for every thread, and sorting them is most of what a
// first text in a new family costs; the first window finds them there.
// Last, it opens the faces the program's own text out draws with.
#include <QFontDatabase>
#include <QFontMetrics>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gdi/open_font_faces.h"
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

// The worker makes statics of its own as it goes (the font file caches),
// and exit destroys statics in the reverse order of their making: those come
// after any exit handler registered at the start, so they would be gone while
// the worker still fills them. A thread's own objects end before any static
// one, on return from main and in exit() alike: the starting thread joins the
// worker then.
struct JoinAtThreadEnd {
  ~JoinAtThreadEnd() { JoinReader(); }
};

}  // namespace

void ReadFontsAhead(const QList<QFont>& fonts, std::vector<std::string> faces) {
  static std::once_flag once;
  std::call_once(once, [&fonts, &faces] {
    // The database object is made here, before the exit handler is
    // registered, so that at exit the worker is joined while it still
    // exists (exit handlers and statics end in the reverse order of their
    // making). Asking for an unknown application font makes it without
    // reading any fonts.
    (void)QFontDatabase::applicationFontFamilies(-1);
    // A font caches its engines in the data its copies share, so the worker
    // gets descriptions and makes fonts of its own from them.
    std::vector<std::pair<QString, QStringList>> described;
    for (const QFont& font : fonts) described.emplace_back(font.toString(), font.families());
    std::function<void()> open_faces = FontFacesOpener(std::move(faces));
    Reader() = std::thread([described = std::move(described), open_faces = std::move(open_faces)] {
      (void)QFontDatabase::families();
      for (const auto& [description, families] : described) {
        QFont own;
        own.fromString(description);
        own.setFamilies(families);
        (void)QFontMetrics(own).horizontalAdvance(QStringLiteral(u"A\u4e2d"));
      }
      // Fontconfig is set up by now: the faces text out draws with.
      open_faces();
    });
    thread_local JoinAtThreadEnd join_at_end;
    (void)join_at_end;
    // For a program that ends on another thread than the one it started on.
    std::atexit(JoinReader);
  });
}

}  // namespace platform::qt::detail
