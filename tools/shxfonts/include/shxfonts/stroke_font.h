#pragma once
// Stroke fonts read from outside data, as the SHX writer takes them: glyphs
// of polylines in the font's own units, y pointing up, the base line at 0.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace shxfonts {

struct Point {
  double x = 0;
  double y = 0;
};
using Stroke = std::vector<Point>;

struct StrokeGlyph {
  std::uint32_t code = 0;  // Unicode, or the code the font is keyed by
  std::vector<Stroke> strokes;
  double advance = 0;  // where the next character starts
};

struct StrokeFont {
  std::string name;
  std::vector<StrokeGlyph> glyphs;
  double cap_height = 0;  // above the base line
  double descent = 0;     // below it
};

// A Hershey font in the .jhf form: one glyph per line (continued on the next
// lines when long), coordinates as letters about 'R' with y pointing down,
// " R" lifting the pen. The glyphs get the codes first_code, first_code + 1,
// ... in file order; each is moved so that its left bound is x = 0 and its
// advance is its width. Empty when the file does not open.
StrokeFont read_hershey(std::filesystem::path const& file, std::uint32_t first_code = 32);

// A LibreCAD font (.lff): "[hhhh] c" starts the glyph of code hhhh, then one
// polyline a line ("x,y;x,y,Ab;..." with an optional bulge of the segment
// that ends at a vertex; arcs are flattened into chords of at most 22.5°) or
// a reference "Chhhh" to another glyph's strokes. Empty when the file does
// not open.
StrokeFont read_lff(std::filesystem::path const& file);

// The points of a bulge arc from a to b (tan of a quarter of the included
// angle, counter-clockwise when positive) after a, ending on b.
std::vector<Point> bulge_points(Point a, Point b, double bulge);

}  // namespace shxfonts
