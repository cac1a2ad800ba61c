/*
 * Turns stroke glyphs into shape programs and writes them as shape, big font or unicode font
 * files, or as SHP text. encode_glyph rounds each stroke to a grid of units per drawing unit and
 * emits pen codes and signed byte offsets, split by steps so that none exceeds 127. quantised
 * returns the same rounding as a glyph. The three file writers put a signature, index data and a
 * header built from FontInfo around the shapes, and write_file saves the bytes.
 */
#include "shxfonts/shx_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace shxfonts {
namespace {

struct GridPoint {
  long x = 0, y = 0;
  bool operator==(GridPoint const&) const = default;
};

// Rounds to the grid and drops any point equal to the one before, so no offset taken between kept
// points is (0,0).
std::vector<GridPoint> on_grid(Stroke const& s, int units) {
  std::vector<GridPoint> out;
  for (Point const& p : s) {
    GridPoint const g{std::lround(p.x * units), std::lround(p.y * units)};
    if (out.empty() || !(out.back() == g)) out.push_back(g);
  }
  return out;
}

void put(std::vector<std::uint8_t>& b, long v) {
  // Keeps the low byte as two's complement; steps holds values within -127..127, so nothing is
  // lost.
  b.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(v)));
}

// Steps of at most 127 each way from `from` to `to`.
std::vector<GridPoint> steps(GridPoint from, GridPoint to) {
  std::vector<GridPoint> out;
  long dx = to.x - from.x, dy = to.y - from.y;
  // Enough steps for the longer axis. For example, dx 300 and dy -50 give 3 steps: (100,-16),
  // (100,-17), (100,-17). The truncated partial sums make the last step land exactly.
  long const n = std::max<long>(1, (std::max(std::labs(dx), std::labs(dy)) + 126) / 127);
  long done_x = 0, done_y = 0;
  for (long k = 1; k <= n; ++k) {
    long const x = dx * k / n, y = dy * k / n;
    out.push_back(GridPoint{x - done_x, y - done_y});
    done_x = x;
    done_y = y;
  }
  return out;
}

void u16(std::vector<std::uint8_t>& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void u32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  u16(b, v & 0xFFFF);
  u16(b, v >> 16);
}

void text(std::vector<std::uint8_t>& b, std::string const& s) {
  b.insert(b.end(), s.begin(), s.end());
}

std::vector<std::uint8_t> info_bytes(FontInfo const& info) {
  std::vector<std::uint8_t> b;
  text(b, info.name);
  b.push_back(0);
  b.push_back(static_cast<std::uint8_t>(info.above));
  b.push_back(static_cast<std::uint8_t>(info.below));
  b.push_back(static_cast<std::uint8_t>(info.modes));
  b.push_back(0);
  return b;
}

std::string hex_digit(unsigned v) {
  return std::string(1, "0123456789ABCDEF"[v & 15]);
}

// The program's codes as SHP tokens.
std::vector<std::string> program_tokens(std::vector<std::uint8_t> const& p) {
  std::vector<std::string> t;
  auto s8 = [&](std::size_t i) { return std::to_string(static_cast<std::int8_t>(p[i])); };
  // Bytes of 16 and up print as hex behind a 0, so 0x4C becomes 04C. Codes 3 and 4 take the one
  // byte after them, 8 takes a signed pair in parentheses, and 9 takes pairs up to (0,0).
  for (std::size_t i = 0; i < p.size(); ++i) {
    unsigned const c = p[i];
    if (c >= 16) {
      t.push_back("0" + hex_digit(c >> 4) + hex_digit(c));
    } else if ((c == 3 || c == 4) && i + 1 < p.size()) {
      t.push_back(std::to_string(c));
      t.push_back(std::to_string(p[++i]));
    } else if (c == 8 && i + 2 < p.size()) {
      t.push_back("8");
      t.push_back("(" + s8(i + 1));
      t.push_back(s8(i + 2) + ")");
      i += 2;
    } else if (c == 9) {
      t.push_back("9");
      for (i += 1; i + 1 < p.size(); i += 2) {
        t.push_back("(" + s8(i));
        t.push_back(s8(i + 1) + ")");
        if (p[i] == 0 && p[i + 1] == 0) break;
      }
      ++i;  // past the end mark's first byte; the loop steps past its second
    } else {
      t.push_back(std::to_string(c));
    }
  }
  return t;
}

}  // namespace

StrokeGlyph quantised(StrokeGlyph const& glyph, int units) {
  StrokeGlyph q;
  q.code = glyph.code;
  // The advance is rounded the way encode_glyph rounds it, so the result matches what the shape
  // will draw and advance.
  q.advance = static_cast<double>(std::lround(glyph.advance * units)) / units;
  for (Stroke const& s : glyph.strokes) {
    std::vector<GridPoint> const g = on_grid(s, units);
    // Strokes that collapse to one grid point are dropped, as encode_glyph drops them.
    if (g.size() < 2) continue;
    Stroke out;
    for (GridPoint const& p : g)
      out.push_back(Point{static_cast<double>(p.x) / units, static_cast<double>(p.y) / units});
    q.strokes.push_back(std::move(out));
  }
  return q;
}

Shape encode_glyph(StrokeGlyph const& glyph, int units) {
  Shape shape;
  shape.number = glyph.code;
  std::vector<std::uint8_t>& b = shape.program;
  // Code 3 with units divides the later offsets by units, which gives the grid its 1/units step.
  // units must fit in one byte.
  if (units > 1) {
    b.push_back(3);
    b.push_back(static_cast<std::uint8_t>(units));
  }
  GridPoint pen;
  // Moves with the pen up emit one 8 and a signed pair per step, skipping empty steps. The pen
  // starts at the origin.
  auto move_up = [&](GridPoint to) {
    for (GridPoint const& d : steps(pen, to))
      if (d.x != 0 || d.y != 0) {
        b.push_back(8);
        put(b, d.x);
        put(b, d.y);
      }
    pen = to;
  };
  for (Stroke const& s : glyph.strokes) {
    std::vector<GridPoint> const g = on_grid(s, units);
    if (g.size() < 2) continue;
    b.push_back(2);
    move_up(g[0]);
    b.push_back(1);
    b.push_back(9);
    // on_grid left no repeated points, so no pair inside the 9 series is (0,0) and the series ends
    // only at the 0,0 written after it.
    for (std::size_t k = 1; k < g.size(); ++k) {
      for (GridPoint const& d : steps(pen, g[k])) {
        put(b, d.x);
        put(b, d.y);
      }
      pen = g[k];
    }
    b.push_back(0);
    b.push_back(0);
  }
  // With the pen up, the program moves to the rounded advance on the baseline, and 0 ends it.
  b.push_back(2);
  move_up(GridPoint{std::lround(glyph.advance * units), 0});
  b.push_back(0);
  return shape;
}

std::vector<std::uint8_t> shapes_file(FontInfo const& info, std::vector<Shape> const& shapes) {
  std::vector<std::uint8_t> b;
  text(b, "AutoCAD-86 shapes 1.0\r\n\x1a");
  // first and last cover only the glyph shapes, not shape 0. With no shapes they stay 0xFFFF and
  // 0.
  std::uint32_t first = 0xFFFF, last = 0;
  for (Shape const& s : shapes) {
    first = std::min(first, s.number);
    last = std::max(last, s.number);
  }
  u16(b, first);
  u16(b, last);
  // The count and the index include the header as shape 0, whose entry comes first; definitions
  // follow in index order.
  u16(b, static_cast<unsigned>(shapes.size() + 1));
  std::vector<std::uint8_t> const head = info_bytes(info);
  std::vector<std::vector<std::uint8_t>> defs{head};
  u16(b, 0);
  u16(b, static_cast<unsigned>(head.size()));
  for (Shape const& s : shapes) {
    std::vector<std::uint8_t> d;
    text(d, s.name);
    d.push_back(0);
    d.insert(d.end(), s.program.begin(), s.program.end());
    u16(b, s.number);
    u16(b, static_cast<unsigned>(d.size()));
    defs.push_back(std::move(d));
  }
  for (auto const& d : defs) b.insert(b.end(), d.begin(), d.end());
  return b;
}

std::vector<std::uint8_t> bigfont_file(FontInfo const& info, std::vector<Shape> const& shapes,
                                       int first_lead, int last_lead) {
  std::vector<std::uint8_t> b;
  text(b, "AutoCAD-86 bigfont 1.0\r\n\x1a");
  u16(b, 8);
  u16(b, static_cast<unsigned>(shapes.size() + 1));
  u16(b, 1);
  u16(b, static_cast<unsigned>(first_lead));
  u16(b, static_cast<unsigned>(last_lead));
  std::vector<std::vector<std::uint8_t>> defs{info_bytes(info)};
  std::vector<std::uint32_t> numbers{0};
  for (Shape const& s : shapes) {
    std::vector<std::uint8_t> d;
    text(d, s.name);
    d.push_back(0);
    d.insert(d.end(), s.program.begin(), s.program.end());
    defs.push_back(std::move(d));
    numbers.push_back(s.number);
  }
  // Offsets are absolute: past the fixed header come 8 index bytes per definition. With two
  // shapes, the 35-byte header and 24 index bytes put the header definition at 59.
  std::size_t offset = b.size() + 8 * defs.size();
  for (std::size_t i = 0; i < defs.size(); ++i) {
    u16(b, numbers[i]);
    u16(b, static_cast<unsigned>(defs[i].size()));
    u32(b, static_cast<std::uint32_t>(offset));
    offset += defs[i].size();
  }
  for (auto const& d : defs) b.insert(b.end(), d.begin(), d.end());
  return b;
}

std::vector<std::uint8_t> unifont_file(FontInfo const& info, std::vector<Shape> const& shapes) {
  std::vector<std::uint8_t> b;
  text(b, "AutoCAD-86 unifont 1.0\r\n\x1a");
  // This count leaves out the header, which follows with its own length instead of an index entry.
  u32(b, static_cast<std::uint32_t>(shapes.size()));
  std::vector<std::uint8_t> head;
  text(head, info.name);
  head.push_back(0);
  for (int v : {info.above, info.below, info.modes, 0, 0, 0})
    head.push_back(static_cast<std::uint8_t>(v));
  u16(b, static_cast<unsigned>(head.size()));
  b.insert(b.end(), head.begin(), head.end());
  for (Shape const& s : shapes) {
    u16(b, s.number);
    // Each definition is its program after an empty name, a single 0 byte, hence the +1.
    u16(b, static_cast<unsigned>(s.program.size() + 1));
    b.push_back(0);
    b.insert(b.end(), s.program.begin(), s.program.end());
  }
  return b;
}

std::string shp_source(FontInfo const& info, std::vector<Shape> const& shapes, bool bigfont) {
  std::string out;
  if (bigfont) out += "*BIGFONT " + std::to_string(shapes.size()) + ",1,0A1,0FE\n";
  out += "*0,4," + info.name + "\n";
  out += std::to_string(info.above) + "," + std::to_string(info.below) + "," +
         std::to_string(info.modes) + ",0\n";
  for (Shape const& s : shapes) {
    // The byte count here is the program alone, without the name that the binary writers put in
    // front of it.
    out += "*" + std::to_string(s.number) + "," + std::to_string(s.program.size()) + "," +
           s.name + "\n";
    std::vector<std::string> const tokens = program_tokens(s.program);
    std::string line;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      line += tokens[i];
      if (i + 1 < tokens.size()) line += ",";
      // Tokens are joined by commas, a trailing comma included on each wrapped line. A line is
      // written once it reaches 80 characters or the tokens run out.
      if (line.size() >= 80 || i + 1 == tokens.size()) {
        out += line + "\n";
        line.clear();
      }
    }
  }
  return out;
}

bool write_file(std::string const& path, std::vector<std::uint8_t> const& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // False when the file could not be opened or the write failed. Binary mode writes the bytes
  // unchanged.
  return static_cast<bool>(f);
}

}  // namespace shxfonts
