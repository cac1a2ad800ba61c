// The property keys that every text kind answers the same way: those kept
// by a text style, and those of the texts made of one text per character
// (along an arc or along a path).
#pragma once

#include <memory>
#include <string>
#include <vector>

class Dw_Text;
class Dw_Text_Style;

// The style's font (kKeyFontName) or big font (kKeyBigFontName) name;
// nullptr for another key, no style or no such font, so that the caller
// falls back to the entity's own answer.
char const* StyleFontName(Dw_Text_Style const* style, int key);
// Sets the font or big font by name; false for another key.
bool SetStyleFontName(Dw_Text_Style& style, long key, char const* name);
// The style's width factor, oblique angle or text angle; false for
// another key.
bool StyleReal(Dw_Text_Style const& style, int key, double& value);
bool SetStyleReal(Dw_Text_Style& style, long key, double value);

// A text of one text per character keeps its height, width factor and
// spacing itself; slant and fonts are its first character's.
struct CharTextKeys {
  std::vector<std::unique_ptr<Dw_Text>> const& characters;
  std::string const& string;
  double& height;
  double& width_scale;
  double& space;

  // False for a key it does not keep.
  bool real(int key, double& value) const;
  bool set_real(long key, double value) const;
  // The text and the fonts' names; nullptr where the caller falls back.
  char const* text(int key) const;
};
