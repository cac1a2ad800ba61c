/*
 * A single process-wide cache of FreeType faces, made on the first call to get and keyed by file
 * path and face index. Faces that fail to open are not cached, so the next call tries again. If
 * FreeType fails to start, every open returns null.
 */
#include "freetype_faces.h"

Freetype_Faces& Freetype_Faces::get() {
  static Freetype_Faces faces;
  return faces;
}

Freetype_Faces::Freetype_Faces() {
  if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
}

Freetype_Faces::~Freetype_Faces() {
  for (auto& [key, face] : faces_) FT_Done_Face(face);
  // Cached faces are freed first because they belong to the library.
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

FT_Face Freetype_Faces::open(platform::FontFile const& file) {
  if (library_ == nullptr || file.path.empty()) return nullptr;
  auto const key = std::make_pair(file.path.string(), file.index);
  if (auto it = faces_.find(key); it != faces_.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(library_, key.first.c_str(), file.index, &face) != 0) return nullptr;
  faces_[key] = face;
  return face;
}
