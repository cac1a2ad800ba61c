#pragma once
// FreeType faces opened from font files, kept open between text runs (a
// collection of 21 MB costs milliseconds to open, which every run would pay
// again). Callers hold the mutex while they use a face.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/files/font_files.h"

class Freetype_Faces {
 public:
  static Freetype_Faces& get();
  std::mutex& mutex() { return mutex_; }
  // The face of that file, opened on first use; null when it does not open.
  FT_Face open(platform::FontFile const& file);

  Freetype_Faces(Freetype_Faces const&) = delete;
  Freetype_Faces& operator=(Freetype_Faces const&) = delete;

 private:
  Freetype_Faces();
  ~Freetype_Faces();

  std::mutex mutex_;
  FT_Library library_ = nullptr;
  std::map<std::pair<std::string, int>, FT_Face> faces_;
};
