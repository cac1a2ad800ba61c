#pragma once
// Which weights draw with a face's bold style: the text out, the glyph
// outlines and the metafile player's count of its look-ups ask alike.
inline bool IsBoldWeight(long weight) {
  return weight >= 600;
}
