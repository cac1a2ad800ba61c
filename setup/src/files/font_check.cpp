/*
 * Asks fontconfig for each of two family names in turn, each with its own pattern, and stops at
 * the first name that lists any font. If fontconfig cannot start, the answer is false.
 */
#include "setup/files/font_check.h"

#include <fontconfig/fontconfig.h>

namespace setup {

bool ChineseDefaultFaceInstalled() {
  // The process's own configuration, made once and kept.
  if (!FcInit()) return false;
  bool found = false;
  for (const char* family : {"宋体", "SimSun"}) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    // Found means at least one font matched the family pattern in the current configuration.
    found = fonts != nullptr && fonts->nfont > 0;
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (found) break;
  }
  return found;
}

}  // namespace setup
