/*
 * Keeps the chosen interface language in one global and tells the current window backend each time
 * it is set.
 */
#include "platform/system/ui_language.h"

#include "platform/window/window_backend.h"

namespace platform {
namespace {

unsigned g_ui_language = 0;

}  // namespace

void SetUiLanguage(unsigned language_id) {
  g_ui_language = language_id;
  CurrentWindowBackend().UiLanguageChanged(language_id);
}

unsigned UiLanguage() {
  return g_ui_language;
}

}  // namespace platform
