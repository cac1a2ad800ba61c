/*
 * Reads a text stroke font. read_lff walks the lines once, filling maps of glyphs and of C
 * references keyed by code, then copies referenced strokes in and sets each advance. polyline
 * turns one line of semicolon-separated vertices into points, and hands arcs to bulge_points to be
 * replaced by chords.
 */
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>

#include "shxfonts/stroke_font.h"

namespace shxfonts {
namespace {

std::vector<std::string> split(std::string const& text, char sep) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}

double number(std::string const& text) {
  return text.empty() ? 0.0 : std::stod(text);
}

// A vertex is x,y or x,y,A followed by a bulge. The bulge bends the segment from the previous
// vertex, so it is ignored on the first vertex, and a vertex with only one field is skipped.
Stroke polyline(std::string const& line) {
  Stroke s;
  for (std::string const& vertex : split(line, ';')) {
    std::vector<std::string> const f = split(vertex, ',');
    if (f.size() < 2) continue;
    Point const p{number(f[0]), number(f[1])};
    double bulge = 0;
    if (f.size() > 2 && !f[2].empty() && f[2][0] == 'A') bulge = number(f[2].substr(1));
    if (!s.empty() && bulge != 0) {
      for (Point const& q : bulge_points(s.back(), p, bulge)) s.push_back(q);
    } else {
      s.push_back(p);
    }
  }
  return s;
}

}  // namespace

std::vector<Point> bulge_points(Point a, Point b, double bulge) {
  double const dx = b.x - a.x, dy = b.y - a.y, d = std::hypot(dx, dy);
  if (d == 0 || bulge == 0) return {b};
  // theta is the angle the arc sweeps. Bulge 1 gives pi: from (0,0) to (2,0) the centre is (1,0),
  // r is 1, and eight pieces pass through (1,-1).
  double const theta = 4 * std::atan(bulge);
  double const to_centre = (d / 2) / std::tan(theta / 2);
  Point const c{(a.x + b.x) / 2 - dy / d * to_centre, (a.y + b.y) / 2 + dx / d * to_centre};
  double const r = std::hypot(a.x - c.x, a.y - c.y);
  double const start = std::atan2(a.y - c.y, a.x - c.x);
  int const n = std::max(1, static_cast<int>(std::ceil(std::fabs(theta) / (std::numbers::pi / 8))));
  std::vector<Point> out;
  for (int k = 1; k < n; ++k) {
    double const t = start + theta * k / n;
    out.push_back(Point{c.x + r * std::cos(t), c.y + r * std::sin(t)});
  }
  out.push_back(b);
  return out;
}

StrokeFont read_lff(std::filesystem::path const& file) {
  StrokeFont font;
  font.name = file.stem().string();
  std::ifstream in(file);
  std::string line;
  double spacing = 3;
  std::map<std::uint32_t, StrokeGlyph> glyphs;
  std::map<std::uint32_t, std::vector<std::uint32_t>> references;
  StrokeGlyph* current = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The last such line read sets the gap for every glyph, because advances are worked out only
    // after the loop.
    if (line.rfind("# LetterSpacing:", 0) == 0) spacing = number(line.substr(16));
    if (line.empty() || line[0] == '#') {
      // A blank line closes the glyph, so vertex and C lines after it are dropped until the next
      // bracket.
      if (line.empty()) current = nullptr;
      continue;
    }
    if (line[0] == '[') {
      std::uint32_t const code = std::stoul(line.substr(1, line.find(']') - 1), nullptr, 16);
      current = &glyphs[code];
      current->code = code;
    } else if (current != nullptr && line[0] == 'C') {
      references[current->code].push_back(std::stoul(line.substr(1), nullptr, 16));
    } else if (current != nullptr) {
      Stroke s = polyline(line);
      if (s.size() >= 2) current->strokes.push_back(std::move(s));
    }
  }
  // Referenced strokes go in front of the glyph's own. Codes are visited in ascending order, so a
  // reference to a lower code brings in that glyph's references too, while a reference to a higher
  // code brings only its own strokes. Self-references and unknown codes are skipped.
  for (auto& [code, g] : glyphs) {
    auto const refs = references.find(code);
    if (refs == references.end()) continue;
    for (std::uint32_t r : refs->second) {
      auto const from = glyphs.find(r);
      if (from != glyphs.end() && from->first != code)
        g.strokes.insert(g.strokes.begin(), from->second.strokes.begin(), from->second.strokes.end());
    }
  }
  for (auto& [code, g] : glyphs) {
    double right = 0;
    for (Stroke const& s : g.strokes)
      for (Point const& p : s) right = std::max(right, p.x);
    // A glyph with no strokes, or none to the right of 0, advances by the spacing alone.
    g.advance = right + spacing;
    font.glyphs.push_back(std::move(g));
  }
  font.cap_height = 9;
  font.descent = 3;
  return font;
}

}  // namespace shxfonts
