/*
 * Maps a font face name to a fontconfig family and asks fontconfig for the best matching scalable
 * font file. SubstituteFace turns an empty name into the default family and replaces listed face
 * names, compared case-insensitively, with the families in kSubstitutes. FindFontFile builds a
 * pattern from that family plus weight and slant, lets fontconfig fill in defaults, and copies the
 * matched file path, face index and family into a FontFile. One mutex serializes all fontconfig
 * use, and the library is initialized on the first lookup.
 */
#include "platform/files/font_files.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace platform {
namespace {

constexpr std::string_view kDefaultFamily = "Liberation Sans";

struct Substitute {
  std::string_view windows_face;
  std::string_view family;
};

// Keys are compared with the lowered face, so ASCII keys must be written in lower case.
constexpr Substitute kSubstitutes[] = {
    {"宋体", "AR PL UMing CN"},
    {"新宋体", "AR PL UMing CN"},
    {"simsun", "AR PL UMing CN"},
    {"nsimsun", "AR PL UMing CN"},
    {"黑体", "WenQuanYi Zen Hei"},
    {"simhei", "WenQuanYi Zen Hei"},
    {"times new roman", "Liberation Serif"},
    {"arial", "Liberation Sans"},
    {"courier new", "Liberation Mono"},
};

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::mutex& FontconfigMutex() {
  static std::mutex mutex;
  return mutex;
}

// Releases fontconfig's configuration at exit so leak checkers stay quiet.
struct FontconfigSession {
  FontconfigSession() { FcInit(); }
  ~FontconfigSession() { FcFini(); }
};

}  // namespace

std::string SubstituteFace(std::string_view face) {
  if (face.empty()) return std::string(kDefaultFamily);
  const std::string key = Lower(face);
  for (const Substitute& s : kSubstitutes)
    if (key == s.windows_face) return std::string(s.family);
  // Unlisted names pass through with their original case, e.g. "Tahoma" stays "Tahoma".
  return std::string(face);
}

FontFile FindFontFile(std::string_view face, bool bold, bool italic) {
  std::lock_guard lock(FontconfigMutex());
  // Constructed under the lock on the first call, so FcInit runs once before any query; as a
  // static its destructor runs FcFini at program exit.
  static FontconfigSession session;
  FontFile result;
  const std::string family = SubstituteFace(face);
  FcPattern* pattern = FcPatternCreate();
  // On failure the result keeps its default-constructed fields.
  if (pattern == nullptr) return result;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult status = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &status);
  if (match != nullptr) {
    FcChar8* file = nullptr;
    FcChar8* matched_family = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr)
      result.path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) result.index = index;
    if (FcPatternGetString(match, FC_FAMILY, 0, &matched_family) == FcResultMatch &&
        matched_family != nullptr)
      result.family = reinterpret_cast<const char*>(matched_family);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return result;
}

}  // namespace platform
