#pragma once
// The FreeType faces that text out and glyph outlines share: opened once per
// file and kept for the life of the process, with the size a font's LOGFONT
// asks for. Callers hold the engine's mutex while they use a face.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>

#include "platform/files/font_files.h"
#include "platform/gdi/gdi.h"

namespace platform::detail {

// The faces characters a font lacks are taken from, in this order, as Windows
// links its CJK fonts to the others.
inline constexpr const char* kLinkedFaces[] = {"宋体", "黑体"};

class FontEngine {
 public:
  static FontEngine& Get();
  std::mutex& mutex() { return mutex_; }
  FT_Library library() const { return library_; }

  // The face of a font file, opened on first use; null when it does not open.
  FT_Face Open(const FontFile& file);
  // The face a font names (a face name, or a font file name), for that
  // weight and slant.
  FT_Face Resolve(const std::string& name, bool bold, bool italic);

  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;

 private:
  FontEngine();
  ~FontEngine();

  std::mutex mutex_;
  FT_Library library_ = nullptr;
  std::map<std::pair<std::string, int>, FT_Face> faces_;
  std::map<std::tuple<std::string, bool, bool>, FT_Face> resolved_;
};

// The size in 26.6 pixels per em and the cell a LOGFONT asks of a face
// (Windows metrics: a positive height is the cell, ascent + descent; a
// negative one the em; a width asks for that average character width).
struct FontSize {
  FT_F26Dot6 size_x = 0, size_y = 0;
  int ascent = 0;
  int descent = 0;
};
bool MeasureFont(FT_Face face, const LOGFONT& log, FontSize* size);
bool SetFaceSize(FT_Face face, FT_F26Dot6 x, FT_F26Dot6 y);

}  // namespace platform::detail
