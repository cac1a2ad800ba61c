/*
 * Reads a Hershey .jhf file line by line into a stroke font, one glyph per record. Codes are
 * counted up only for the records that are kept.
 */
#include <algorithm>
#include <fstream>
#include <string>

#include "shxfonts/stroke_font.h"

namespace shxfonts {

StrokeFont read_hershey(std::filesystem::path const& file, std::uint32_t first_code) {
  StrokeFont font;
  font.name = file.stem().string();
  std::ifstream in(file);
  std::string line;
  std::uint32_t code = first_code;
  while (std::getline(in, line)) {
    if (line.size() < 8) continue;
    // Columns 5 to 7 hold the pair count, and the first pair holds the left and right bounds;
    // continuation lines are appended until enough data arrives.
    int const pairs = std::stoi(line.substr(5, 3));
    std::string data = line.substr(8);
    while (static_cast<int>(data.size()) < 2 * pairs && std::getline(in, line)) data += line;
    if (static_cast<int>(data.size()) < 2 * pairs || pairs < 1) continue;
    StrokeGlyph g;
    g.code = code++;
    // A left of 'I' and a right of '[' give -9 and 9, so the advance is 18 and the point RR lands
    // at x 9, y 9.
    double const left = data[0] - 'R', right = data[1] - 'R';
    Stroke stroke;
    for (int i = 1; i < pairs; ++i) {
      char const cx = data[2 * i], cy = data[2 * i + 1];
      if (cx == ' ' && cy == 'R') {
        if (stroke.size() >= 2) g.strokes.push_back(stroke);
        stroke.clear();
        continue;
      }
      // y points down about 'R'; the base line of the Roman fonts is at 9.
      stroke.push_back(Point{(cx - 'R') - left, 9.0 - (cy - 'R')});
    }
    if (stroke.size() >= 2) g.strokes.push_back(stroke);
    g.advance = right - left;
    font.glyphs.push_back(std::move(g));
  }
  font.cap_height = 21;
  font.descent = 7;
  return font;
}

}  // namespace shxfonts
