#pragma once
// Glyph outlines of a TrueType face as stroke glyphs: every contour one
// closed stroke, curves flattened to within `tolerance` font units.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "shxfonts/stroke_font.h"

namespace shxfonts {

class OutlineFace {
 public:
  // Null when the file does not open.
  static std::unique_ptr<OutlineFace> open(std::filesystem::path const& file, int index);
  ~OutlineFace();
  double units_per_em() const;
  double ascender() const;
  // The glyph of a Unicode character, in font units; none when the face
  // lacks it.
  std::optional<StrokeGlyph> glyph(char32_t code, double tolerance) const;

 private:
  OutlineFace() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace shxfonts
