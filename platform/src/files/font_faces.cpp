/*
 * Lists the scalable font families fontconfig offers for a language, for the two charsets this
 * code knows. OutlineFaceNames maps charset 134 to the zh-cn language and 0 to en; any other
 * charset gives an empty list. Fontconfig is queried under a shared lock after the session is
 * started, and the names come back sorted without duplicates.
 */
#include "platform/files/font_faces.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "fontconfig_session.h"

namespace platform {
namespace {

constexpr int kAnsiCharset = 0;
constexpr int kGb2312Charset = 134;

std::vector<std::string> FacesForLanguage(const char* language) {
  std::vector<std::string> out;
  std::lock_guard lock(detail::FontconfigLock());
  detail::StartFontconfigSession();
  FcPattern* pattern = FcPatternCreate();
  FcLangSet* languages = FcLangSetCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
  // If any of the three objects could not be created, the list stays empty; each one that was made
  // is still destroyed below.
  if (pattern != nullptr && languages != nullptr && objects != nullptr) {
    FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>(language));
    FcPatternAddLangSet(pattern, FC_LANG, languages);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
      for (int i = 0; i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        FcChar8* format = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
        // Type 1 and bitmap faces are not what the TrueType lists offer.
        if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch) {
          const std::string kind = reinterpret_cast<const char*>(format);
          if (kind != "TrueType" && kind != "CFF") continue;
        }
        out.emplace_back(reinterpret_cast<const char*>(family));
      }
      FcFontSetDestroy(set);
    }
  }
  if (objects != nullptr) FcObjectSetDestroy(objects);
  if (languages != nullptr) FcLangSetDestroy(languages);
  if (pattern != nullptr) FcPatternDestroy(pattern);
  std::sort(out.begin(), out.end());
  // Several fonts can share one family name, so duplicates are removed once the list is sorted.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

std::vector<std::string> OutlineFaceNames(int charset) {
  if (charset == kGb2312Charset) return FacesForLanguage("zh-cn");
  if (charset == kAnsiCharset) return FacesForLanguage("en");
  return {};
}

}  // namespace platform
