/*
 * Builds an R2000 DXF text in memory. Begin writes the header, tables and blocks and opens the
 * ENTITIES section. Polyline and Point then append entities, each under the next handle counted up
 * from kFirstEntity. End closes the section and writes the objects and EOF. Everything goes
 * through Pair into out_, and Take may drain out_ at any point so a caller can pass the text on in
 * pieces. The entity count given to Begin sets $HANDSEED, so it has to match the number of
 * entities written.
 */
#include "dxf/dxf_writer.h"

#include <charconv>
#include <cmath>
#include <tuple>
#include <utility>

#include "cnc/dxf/dxf_palette.h"

namespace {

// Handles of the tables, blocks and objects every file has; entities
// follow from kFirstEntity on.
enum : std::uint64_t {
  // The fixed handles count up by one from here, 0x10 to kGroupDictionary at 0x27, all below
  // kFirstLayer. Layer numbers up to 191 keep 0x40 plus the number below kFirstEntity.
  kVportTable = 0x10,
  kLtypeTable,
  kLayerTable,
  kStyleTable,
  kViewTable,
  kUcsTable,
  kAppidTable,
  kDimstyleTable,
  kBlockRecordTable,
  kActiveVport,
  kByBlock,
  kByLayer,
  kContinuous,
  kStandardStyle,
  kAcadAppid,
  kStandardDimstyle,
  kModelSpace,
  kPaperSpace,
  kModelBlock,
  kModelBlockEnd,
  kPaperBlock,
  kPaperBlockEnd,
  kRootDictionary,
  kGroupDictionary,
  kFirstLayer = 0x40,  // + the layer's number
  kFirstEntity = 0x100,
};

// The true colour (group 420) of a COLORREF: 0xRRGGBB.
long TrueColour(long colour) {
  // A COLORREF keeps red in its low byte; swapping the outer bytes gives 0xRRGGBB, so pure red
  // 0x0000FF becomes 0xFF0000.
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

}  // namespace

// Codes are right-aligned in three columns: 5 becomes "  5", while 330 and longer codes get no
// padding.
void DxfWriter::Pair(int code, std::string_view value) {
  char buf[16];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, code);
  (void)ec;
  const std::size_t digits = static_cast<std::size_t>(end - buf);
  if (digits < 3) out_.append(3 - digits, ' ');
  out_.append(buf, end);
  out_.push_back('\n');
  out_.append(value);
  out_.push_back('\n');
}

void DxfWriter::Real(int code, double value) {
  // -0.0 compares equal to 0.0, so this assignment stores positive zero.
  if (value == 0.0) value = 0.0;  // no "-0"
  char buf[400];
  const double size = std::fabs(value);
  // Plain decimals where they stay short; exponents only for the extremes.
  // Either form reads back as exactly the same double.
  const auto format = size == 0.0 || (size >= 1e-6 && size < 1e15) ? std::chars_format::fixed
                                                                    : std::chars_format::general;
  // Without a precision, to_chars writes the shortest text that reads back exactly, e.g. 2.5 as
  // "2.5". If the chosen form does not fit the buffer, the default shortest form is used instead.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, format);
  if (ec != std::errc()) end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  Pair(code, std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

void DxfWriter::Int(int code, long long value) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;
  Pair(code, std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

// Handles are written in upper-case hex without leading zeros, so kFirstEntity is "100" and a null
// owner is "0".
void DxfWriter::Hex(int code, std::uint64_t handle) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, handle, 16);
  (void)ec;
  for (char* c = buf; c != end; ++c) {
    if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
  }
  Pair(code, std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

// The swap leaves out_ empty, so pending() drops to 0 and later writes start a new piece.
std::string DxfWriter::Take() {
  std::string taken;
  taken.swap(out_);
  return taken;
}

void DxfWriter::Header(std::size_t entities, int code_page) {
  Pair(0, "SECTION");
  Pair(2, "HEADER");
  Pair(9, "$ACADVER");
  Pair(1, "AC1015");
  Pair(9, "$DWGCODEPAGE");
  // Written as "ANSI_" plus the number, the form DxfStringDecoder::SetCodePage reads back.
  Pair(3, "ANSI_" + std::to_string(code_page));
  Pair(9, "$HANDSEED");
  // The next free handle: with 5 entities the seed is 0x105, the handle that follows the last one
  // EntityStart hands out.
  Hex(5, kFirstEntity + entities);
  Pair(9, "$INSUNITS");
  Int(70, 4);  // millimetres
  Pair(9, "$MEASUREMENT");
  Int(70, 1);  // metric
  Pair(0, "ENDSEC");
  Pair(0, "SECTION");
  Pair(2, "CLASSES");
  Pair(0, "ENDSEC");
}

void DxfWriter::Table(std::string_view name, std::uint64_t handle, int entries) {
  Pair(0, "TABLE");
  Pair(2, name);
  Hex(5, handle);
  // Tables have a null owner; the entry count goes in group 70.
  Hex(330, 0);
  Pair(100, "AcDbSymbolTable");
  Int(70, entries);
}

void DxfWriter::Record(std::string_view type, std::uint64_t handle, std::uint64_t owner,
                       std::string_view subclass) {
  Pair(0, type);
  // DIMSTYLE records carry their handle in group 105 instead of 5.
  Hex(type == "DIMSTYLE" ? 105 : 5, handle);
  Hex(330, owner);
  Pair(100, "AcDbSymbolTableRecord");
  Pair(100, subclass);
}

void DxfWriter::Tables(const std::vector<Layer>& layers) {
  Pair(0, "SECTION");
  Pair(2, "TABLES");

  Table("VPORT", kVportTable, 1);
  Record("VPORT", kActiveVport, kVportTable, "AcDbViewportTableRecord");
  Pair(2, "*ACTIVE");
  Int(70, 0);
  for (auto [code, value] : {std::pair{10, 0.0}, {20, 0.0}, {11, 1.0}, {21, 1.0}, {12, 0.0},
                             {22, 0.0}, {40, 100.0}, {41, 1.5}})
    Real(code, value);
  Pair(0, "ENDTAB");

  Table("LTYPE", kLtypeTable, 3);
  for (auto [name, handle, text] : {std::tuple{"ByBlock", kByBlock, ""},
                                    {"ByLayer", kByLayer, ""},
                                    {"Continuous", kContinuous, "Solid line"}}) {
    Record("LTYPE", handle, kLtypeTable, "AcDbLinetypeTableRecord");
    Pair(2, name);
    Int(70, 0);
    Pair(3, text);
    Int(72, 65);
    Int(73, 0);
    Real(40, 0.0);
  }
  Pair(0, "ENDTAB");

  Table("LAYER", kLayerTable, static_cast<int>(layers.size()));
  for (const Layer& l : layers) {
    // Each layer's handle is 0x40 plus its number, and its name is that number as decimal text,
    // the same text EntityStart writes in group 8.
    Record("LAYER", kFirstLayer + static_cast<std::uint64_t>(l.number), kLayerTable,
           "AcDbLayerTableRecord");
    Pair(2, std::to_string(l.number));
    Int(70, 0);
    // Each layer's colour is written twice: the nearest colour number in group 62 and the exact
    // colour in group 420.
    Int(62, DxfNearestAci(l.colour));
    Int(420, TrueColour(l.colour));
    Pair(6, "Continuous");
    Int(370, -3);
    Hex(390, 0);
  }
  Pair(0, "ENDTAB");

  Table("STYLE", kStyleTable, 1);
  Record("STYLE", kStandardStyle, kStyleTable, "AcDbTextStyleTableRecord");
  Pair(2, "Standard");
  Int(70, 0);
  Real(40, 0.0);
  Real(41, 1.0);
  Real(50, 0.0);
  Int(71, 0);
  Real(42, 2.5);
  // "txt" is the font name the reader's EndStyle maps to "txt.shx".
  Pair(3, "txt");
  Pair(4, "");
  Pair(0, "ENDTAB");

  Table("VIEW", kViewTable, 0);
  Pair(0, "ENDTAB");
  Table("UCS", kUcsTable, 0);
  Pair(0, "ENDTAB");

  Table("APPID", kAppidTable, 1);
  Record("APPID", kAcadAppid, kAppidTable, "AcDbRegAppTableRecord");
  Pair(2, "ACAD");
  Int(70, 0);
  Pair(0, "ENDTAB");

  Table("DIMSTYLE", kDimstyleTable, 1);
  Pair(100, "AcDbDimStyleTable");
  Record("DIMSTYLE", kStandardDimstyle, kDimstyleTable, "AcDbDimStyleTableRecord");
  Pair(2, "Standard");
  Int(70, 0);
  Pair(0, "ENDTAB");

  // The two block records whose handles the blocks and every entity name as their owner in group
  // 330.
  Table("BLOCK_RECORD", kBlockRecordTable, 2);
  for (auto [name, handle] : {std::pair{"*Model_Space", kModelSpace}, {"*Paper_Space", kPaperSpace}}) {
    Record("BLOCK_RECORD", handle, kBlockRecordTable, "AcDbBlockTableRecord");
    Pair(2, name);
    Hex(340, 0);
  }
  Pair(0, "ENDTAB");
  Pair(0, "ENDSEC");
}

void DxfWriter::Blocks() {
  Pair(0, "SECTION");
  Pair(2, "BLOCKS");
  // Each space gets an empty BLOCK and ENDBLK pair, owned by its block record.
  for (auto [name, owner, begin, end] :
       {std::tuple{"*Model_Space", kModelSpace, kModelBlock, kModelBlockEnd},
        {"*Paper_Space", kPaperSpace, kPaperBlock, kPaperBlockEnd}}) {
    Pair(0, "BLOCK");
    Hex(5, begin);
    Hex(330, owner);
    Pair(100, "AcDbEntity");
    Pair(8, "0");
    Pair(100, "AcDbBlockBegin");
    Pair(2, name);
    Int(70, 0);
    Real(10, 0.0);
    Real(20, 0.0);
    Real(30, 0.0);
    Pair(3, name);
    Pair(1, "");
    Pair(0, "ENDBLK");
    Hex(5, end);
    Hex(330, owner);
    Pair(100, "AcDbEntity");
    Pair(8, "0");
    Pair(100, "AcDbBlockEnd");
  }
  Pair(0, "ENDSEC");
}

// Resets the handle counter, so a reused writer starts again at kFirstEntity. out_ is not cleared,
// so any text not yet taken stays ahead of the new file.
void DxfWriter::Begin(const std::vector<Layer>& layers, std::size_t entities, int code_page) {
  next_handle_ = kFirstEntity;
  Header(entities, code_page);
  Tables(layers);
  Blocks();
  Pair(0, "SECTION");
  Pair(2, "ENTITIES");
}

void DxfWriter::EntityStart(std::string_view type, int layer, long colour,
                            std::string_view subclass) {
  Pair(0, type);
  // Handles run consecutively in write order, starting at kFirstEntity.
  Hex(5, next_handle_++);
  Hex(330, kModelSpace);
  Pair(100, "AcDbEntity");
  Pair(8, std::to_string(layer));
  Int(62, DxfNearestAci(colour));
  Int(420, TrueColour(colour));
  Pair(100, subclass);
}

void DxfWriter::Polyline(const std::vector<Gk_Pt>& points, int layer, long colour) {
  // Example: a square given as A B C D A is written as 4 vertices with flag 1. Only x and y are
  // compared, so a differing z at the ends does not keep it open. A two-point run stays open.
  std::size_t n = points.size();
  // A contour that ends where it starts is written closed, without the
  // repeated vertex; reading it back repeats the first vertex exactly.
  const bool closed = n > 2 && points.front().x() == points.back().x() &&
                      points.front().y() == points.back().y();
  if (closed) --n;
  EntityStart("LWPOLYLINE", layer, colour, "AcDbPolyline");
  Int(90, static_cast<long long>(n));
  Int(70, closed ? 1 : 0);
  // Group 43, the constant width, is written as 0.
  Real(43, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    // Only x and y are written; the points' z is not.
    Real(10, points[i].x());
    Real(20, points[i].y());
  }
}

void DxfWriter::Point(const Gk_Pt& p, int layer, long colour) {
  EntityStart("POINT", layer, colour, "AcDbPoint");
  Real(10, p.x());
  Real(20, p.y());
  Real(30, p.z());
}

// Closes ENTITIES, then writes the root dictionary, which points to an empty group dictionary, and
// finally EOF.
void DxfWriter::End() {
  Pair(0, "ENDSEC");
  Pair(0, "SECTION");
  Pair(2, "OBJECTS");
  Pair(0, "DICTIONARY");
  Hex(5, kRootDictionary);
  Hex(330, 0);
  Pair(100, "AcDbDictionary");
  Int(281, 1);
  Pair(3, "ACAD_GROUP");
  Hex(350, kGroupDictionary);
  Pair(0, "DICTIONARY");
  Hex(5, kGroupDictionary);
  Hex(330, kRootDictionary);
  Pair(100, "AcDbDictionary");
  Int(281, 1);
  Pair(0, "ENDSEC");
  Pair(0, "EOF");
}
