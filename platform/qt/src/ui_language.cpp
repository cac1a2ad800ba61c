// Qt's own texts in the program's language: the toolkit's translation of
// the language is installed in place of the previous one.
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "qt_internal.h"

namespace platform::qt::detail {
namespace {

// The toolkit's name of a Windows language id; empty for its own English.
QString LocaleOf(unsigned language_id) {
  switch (language_id & 0x3FF) {
    case 0x04:  // Chinese: 2052 simplified, 1028 and 3076 traditional
      return (language_id == 1028 || language_id == 3076) ? "zh_TW" : "zh_CN";
    default:
      return {};
  }
}

std::unique_ptr<QTranslator> g_translator;

}  // namespace

void FollowUiLanguage(unsigned language_id) {
  if (QCoreApplication::instance() == nullptr) return;
  if (g_translator) {
    QCoreApplication::removeTranslator(g_translator.get());
    g_translator.reset();
  }
  const QString locale = LocaleOf(language_id);
  if (locale.isEmpty()) return;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load("qtbase_" + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;
  QCoreApplication::installTranslator(translator.get());
  g_translator = std::move(translator);
}

}  // namespace platform::qt::detail
