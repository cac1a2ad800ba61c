#pragma once
// DXF files made by a few lines of code, for the suites and the benchmark.
//
// Drawings a workshop sends to the cutter, written the way drawing programs
// write them (right-aligned group codes, four decimals, a layer on every
// entity): a plate of round holes, cable labels, a nest of one part placed
// as a block many times and an edge of many bulged segments. They are as
// dense as ordinary drawings get, per byte, in what the import makes of
// them, and must import whole.
//
// Beside them, files as small as their writer could make them that ask for
// far more work than their bytes: a polyline whose every vertex starts a
// half circle, and block references that lead to nothing, placed on a grid.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace dxf_drawings {

class DxfText {
 public:
  void Pair(int code, const std::string& value) {
    char head[8];
    std::snprintf(head, sizeof head, "%3d\n", code);
    text_ += head;
    text_ += value;
    text_ += '\n';
  }
  void Real(int code, double value) {
    char number[40];
    std::snprintf(number, sizeof number, "%.4f", value);
    Pair(code, number);
  }
  void Point(int code, double x, double y) {
    Real(code, x);
    Real(code + 10, y);
    Real(code + 20, 0.0);
  }
  // The start of a record of `type` on `layer`.
  void Record(const char* type, const char* layer) {
    Pair(0, type);
    Pair(8, layer);
  }
  void Section(const char* name) {
    Pair(0, "SECTION");
    Pair(2, name);
  }
  void EndSection() { Pair(0, "ENDSEC"); }
  std::string File() {
    Pair(0, "EOF");
    return std::move(text_);
  }

 private:
  std::string text_;
};

// `holes` circles of 60 mm on a 70 mm pitch, 60 to a row: every one of
// them makes the most points a circle makes.
inline std::string PlateOfHoles(int holes) {
  DxfText d;
  d.Section("ENTITIES");
  for (int i = 0; i < holes; ++i) {
    d.Record("CIRCLE", "HOLES");
    d.Point(10, 50.0 + 70.0 * (i % 60), 50.0 + 70.0 * (i / 60));
    d.Real(40, 30.0);
  }
  d.EndSection();
  return d.File();
}

// `labels` texts of 34 characters, 3 mm high, in rows.
inline std::string CableLabels(int labels) {
  DxfText d;
  d.Section("ENTITIES");
  for (int i = 0; i < labels; ++i) {
    char text[40];
    std::snprintf(text, sizeof text, "W%05d 3G1.5 X4-%03d/K2 L=%5.2fm PE", i, i % 997,
                  1.0 + (i % 400) * 0.25);
    d.Record("TEXT", "LABELS");
    d.Point(10, 10.0 + 150.0 * (i % 20), 10.0 + 6.0 * (i / 20));
    d.Real(40, 3.0);
    d.Pair(1, text);
  }
  d.EndSection();
  return d.File();
}

// One part of `entities` curves (an outline of lines and arcs, round holes
// and a bulged slot) defined as a block and placed `copies` times, each
// reference turned a little.
inline std::string NestOfParts(int entities, int copies) {
  DxfText d;
  d.Section("BLOCKS");
  d.Record("BLOCK", "0");
  d.Pair(2, "PART");
  d.Pair(70, "0");
  d.Point(10, 0.0, 0.0);
  for (int i = 0; i < entities; ++i) {
    const double x = 5.0 * (i % 10);
    const double y = 5.0 * (i / 10);
    switch (i % 4) {
      case 0:
        d.Record("LINE", "CUT");
        d.Point(10, x, y);
        d.Point(11, x + 4.0, y);
        break;
      case 1:
        d.Record("ARC", "CUT");
        d.Point(10, x, y);
        d.Real(40, 2.0);
        d.Real(50, 0.0);
        d.Real(51, 180.0);
        break;
      case 2:
        d.Record("CIRCLE", "CUT");
        d.Point(10, x, y);
        d.Real(40, 1.5);
        break;
      default:
        d.Record("LWPOLYLINE", "CUT");
        d.Pair(90, "4");
        d.Pair(70, "1");
        d.Real(10, x), d.Real(20, y), d.Real(42, 1.0);
        d.Real(10, x + 3.0), d.Real(20, y), d.Real(42, 0.0);
        d.Real(10, x + 3.0), d.Real(20, y + 1.0), d.Real(42, 1.0);
        d.Real(10, x), d.Real(20, y + 1.0), d.Real(42, 0.0);
        break;
    }
  }
  d.Record("ENDBLK", "0");
  d.EndSection();
  d.Section("ENTITIES");
  for (int i = 0; i < copies; ++i) {
    d.Record("INSERT", "0");
    d.Pair(2, "PART");
    d.Point(10, 60.0 * (i % 25), 60.0 * (i / 25));
    d.Real(50, (i % 4) * 90.0);
  }
  d.EndSection();
  return d.File();
}

// The scalloped edge of a panel: an open outline of `segments` half
// circles of 16 mm side by side, each of them flattened into the most
// points an arc of a polyline makes.
inline std::string ScallopedEdge(int segments) {
  DxfText d;
  d.Section("ENTITIES");
  d.Record("LWPOLYLINE", "OUTLINE");
  d.Pair(90, std::to_string(segments + 1));
  d.Pair(70, "0");
  for (int i = 0; i <= segments; ++i) {
    d.Real(10, 16.0 * i);
    d.Real(20, 0.0);
    d.Real(42, i < segments ? 1.0 : 0.0);
  }
  d.EndSection();
  return d.File();
}

inline std::string Repeated(const std::string& piece, int times) {
  std::string out;
  out.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The compact pairs of a file of `entities`, with `blocks` before them.
inline std::string Compact(const std::string& entities, const std::string& blocks = {}) {
  std::string out;
  if (!blocks.empty()) out += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
  return out + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// One polyline of `vertices` vertices 99 units apart, back and forth along
// x, every one of them with bulge 1: each arc is a half circle long enough
// for the most points an arc makes, from about 11 bytes.
inline std::string BulgedZigzag(int vertices) {
  std::string out = "0\nLWPOLYLINE\n90\n" + std::to_string(vertices) + "\n";
  out.reserve(out.size() + 11 * static_cast<std::size_t>(vertices));
  for (int i = 0; i < vertices; ++i) out += i % 2 == 0 ? "10\n0\n42\n1\n" : "10\n99\n42\n1\n";
  return Compact(out);
}

// `pieces` LWPOLYLINEs of `vertices` vertices each, as BulgedZigzag's: an
// odd number of vertices ends where it started along x (but for the last
// bits of its last arc), so contour closing closes each where it lies.
inline std::string BulgedZigzagPieces(int pieces, int vertices) {
  std::string one = "0\nLWPOLYLINE\n90\n" + std::to_string(vertices) + "\n";
  for (int i = 0; i < vertices; ++i) one += i % 2 == 0 ? "10\n0\n42\n1\n" : "10\n99\n42\n1\n";
  return Compact(Repeated(one, pieces));
}

// `halves` LWPOLYLINEs of one half circle each, all the same record from
// (0, 0) to (99, 0): contour closing joins them two by two, each pair into
// a closed contour, and smoothing then makes a curve of every one.
inline std::string HalfCircles(int halves) {
  return Compact(Repeated("0\nLWPOLYLINE\n90\n2\n10\n0\n42\n1\n10\n99\n", halves));
}

// `lines` LINEs from the origin (their start left out, as it may be), each
// drawn `copies` times in a row, to points of a grid 200 wide: about 21
// bytes a line.
inline std::string LinesFromOneOrigin(int lines, int copies = 1) {
  std::string out;
  out.reserve(21 * static_cast<std::size_t>(lines));
  for (int i = 0; i < lines; ++i) {
    const int end = i / copies;
    out += "0\nLINE\n11\n" + std::to_string(1 + end % 200) + "\n21\n" +
           std::to_string(1 + end / 200) + "\n";
  }
  return Compact(out);
}

// `pieces` LWPOLYLINEs of `vertices` vertices 99 apart along x, every one
// with bulge 1, each starting where the one before ends: contour closing
// chains them all into one.
inline std::string ArcsEndToEnd(int pieces, int vertices) {
  std::string out;
  long x = 0;
  for (int p = 0; p < pieces; ++p) {
    out += "0\nLWPOLYLINE\n90\n" + std::to_string(vertices) + "\n";
    for (int v = 0; v < vertices; ++v, x += 99) out += "10\n" + std::to_string(x) + "\n42\n1\n";
    x -= 99;
  }
  return Compact(out);
}

// A block of `strokes` short lines apart from each other, placed on a grid
// of `columns` x `rows` cells: every cell makes as many open pieces, none of
// them meeting another.
inline std::string StrokesPlaced(int strokes, int columns, int rows) {
  std::string block = "0\nBLOCK\n2\nS\n";
  for (int i = 0; i < strokes; ++i) {
    const std::string x = std::to_string(i % 10);
    const std::string y = std::to_string(i / 10);
    block += "0\nLINE\n10\n" + x + "\n20\n" + y + "\n11\n" + x + ".5\n21\n" + y + ".5\n";
  }
  return Compact("0\nINSERT\n2\nS\n70\n" + std::to_string(columns) + "\n71\n" +
                     std::to_string(rows) + "\n44\n11\n45\n11\n",
                 block + "0\nENDBLK\n");
}

// The same arcs as POLYLINE, VERTEX records and SEQEND.
inline std::string BulgedVertices(int vertices) {
  std::string out = "0\nPOLYLINE\n";
  out.reserve(out.size() + 22 * static_cast<std::size_t>(vertices));
  for (int i = 0; i < vertices; ++i)
    out += i % 2 == 0 ? "0\nVERTEX\n10\n0\n42\n1\n" : "0\nVERTEX\n10\n99\n42\n1\n";
  return Compact(out + "0\nSEQEND\n");
}

// `holes` circles of 60 mm on a 70 mm pitch as a block, placed once.
inline std::string BlockOfHoles(int holes) {
  std::string block = "0\nBLOCK\n2\nH\n";
  for (int i = 0; i < holes; ++i)
    block += "0\nCIRCLE\n10\n" + std::to_string(70 * (i % 60)) + "\n20\n" +
             std::to_string(70 * (i / 60)) + "\n40\n30\n";
  return Compact("0\nINSERT\n2\nH\n", block + "0\nENDBLK\n");
}

// The header and tables of a drawing of AC1021 or later, whose default
// text style uses the default font with its big font for Chinese.
inline std::string ChineseTextHead() {
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1021\n0\nENDSEC\n"
         "0\nSECTION\n2\nTABLES\n0\nSTYLE\n2\nStandard\n3\ntxt.shx\n4\ngbcbig.shx\n0\nENDSEC\n";
}

// An MTEXT record of `characters` Chinese characters (in UTF-8, as such a
// drawing writes them), `height` high, in the default style, or in the
// TrueType face that `face` names by a format code.
inline std::string ChineseMtext(int characters, double height, const std::string& face = {}) {
  std::string text = face.empty() ? "" : "{\\f" + face + "|b0|i0|c134|p2;";
  for (int i = 0; i < characters; ++i) {
    const unsigned c = 0x4E00 + static_cast<unsigned>(i * 37 % 0x5000);
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  if (!face.empty()) text += "}";
  char h[32];
  std::snprintf(h, sizeof h, "%g", height);
  return "0\nMTEXT\n40\n" + std::string(h) + "\n1\n" + text + "\n";
}

// `records` such MTEXT records.
inline std::string TallChineseText(int records, int characters, double height,
                                   const std::string& face = {}) {
  return ChineseTextHead() + Compact(Repeated(ChineseMtext(characters, height, face), records));
}

// A block named L of `polylines` LWPOLYLINEs of `vertices` vertices each,
// zigzagging a unit a step (as a BLOCKS section holds it), and a reference
// placing it on a grid of `columns` x `rows` cells 30 units apart: every
// cell makes that many polylines of that many points.
inline std::string PolylineBlock(int polylines, int vertices) {
  std::string block = "0\nBLOCK\n2\nL\n";
  for (int p = 0; p < polylines; ++p) {
    block += "0\nLWPOLYLINE\n90\n" + std::to_string(vertices) + "\n";
    for (int v = 0; v < vertices; ++v)
      block += "10\n" + std::to_string(v) + "\n20\n" + std::to_string((v + p) % 2) + "\n";
  }
  return block + "0\nENDBLK\n";
}
inline std::string PolylineGrid(int columns, int rows) {
  return "0\nINSERT\n2\nL\n70\n" + std::to_string(columns) + "\n71\n" + std::to_string(rows) +
         "\n44\n30\n45\n30\n";
}
inline std::string PolylinesPlaced(int polylines, int vertices, int columns, int rows) {
  return Compact(PolylineGrid(columns, rows), PolylineBlock(polylines, vertices));
}

// A SPLINE of degree 3 through `points` fit points, about 11 bytes each,
// zigzagging over a square of 10 x 10 units.
inline std::string FitSpline(int points) {
  std::string out = "0\nSPLINE\n71\n3\n74\n" + std::to_string(points) + "\n";
  out.reserve(out.size() + 11 * static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i)
    out += "11\n" + std::to_string(i % 10) + "\n21\n" + std::to_string(i / 10 % 10) + "\n";
  return Compact(out);
}

// `splines` cubic SPLINEs, all the same record, of `controls` control
// points zigzagging between x 0 and 1e6 while y steps by 1e6, on a clamped
// uniform knot vector, written with right-aligned group codes and whole
// numbers: each makes thousands of points far apart, closing joins them two
// by two, and smoothing makes several points of each.
inline std::string ZigzagSplines(int splines, int controls) {
  DxfText d;
  d.Section("ENTITIES");
  for (int s = 0; s < splines; ++s) {
    d.Record("SPLINE", "0");
    d.Pair(100, "AcDbSpline");
    d.Pair(70, "8");  // planar
    d.Pair(71, "3");
    d.Pair(72, std::to_string(controls + 4));
    d.Pair(73, std::to_string(controls));
    for (int k = 0; k < controls + 4; ++k)
      d.Pair(40, std::to_string(std::clamp(k - 3, 0, controls - 3)));
    for (int i = 0; i < controls; ++i) {
      d.Pair(10, std::to_string(i % 2 * 1'000'000));
      d.Pair(20, std::to_string(i * 1'000'000L));
    }
  }
  d.EndSection();
  return d.File();
}

// An empty block, a block of `references` references to it (mirrored and
// turned), and that block placed on a grid of `columns` x `rows` cells:
// every cell places every reference, and nothing is ever made.
inline std::string EmptyReferencesOnAGrid(int references, int columns, int rows) {
  std::string refs;
  for (int i = 0; i < references; ++i)
    refs += "0\nINSERT\n2\nE\n41\n-1\n50\n" + std::to_string(i * 7 % 360) + "\n";
  return Compact("0\nINSERT\n2\nR\n70\n" + std::to_string(columns) + "\n71\n" +
                     std::to_string(rows) + "\n44\n1\n45\n1\n",
                 "0\nBLOCK\n2\nE\n0\nENDBLK\n0\nBLOCK\n2\nR\n" + refs + "0\nENDBLK\n");
}

}  // namespace dxf_drawings
