#pragma once
// The DXF reader: an ASCII DXF file read into kernel objects the reader
// keeps to itself, the entities outside blocks, the block definitions with
// their entities, the block references bound to their blocks, and the text
// styles. It touches no drawing; the import (CFileModule::ReadDxf) converts
// what it holds and then destroys it, with everything it made.
//
// The file is a list of group-code / value pairs; a group 0 (or 9 in the
// header) starts a record, and a record is interpreted when the next one
// starts, from the values gathered for it. A pair of group 999 is a comment
// wherever it stands; a section of a name the reader does not know is
// skipped to its end.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cnc/base/import_budget.h"
#include "cnc/base/read_report.h"
#include "dxf/dxf_group_map.h"
#include "dxf/dxf_strings.h"
#include "geomkit/values/vectors.h"

class DxfInsertRef;
class MappedFile;
class DxfPairScanner;
class Dw_Block;
class Dw_Drawable;
class Dw_Text;
class Dw_Text_Style;
struct DxfPair;

// Ceilings of what a file can make the reader hold.
inline constexpr std::size_t kDxfMaxTextBytes = 16 << 10;  // one record's text

// Language texts of a damaged file: its heading, then what broke.
inline constexpr int kDxfTextDamaged = 32933;
inline constexpr int kDxfTextSectionWithoutName = 35190;
inline constexpr int kDxfTextGroupOutsideSection = 35191;
inline constexpr int kDxfTextRecordOutsideSection = 35192;
inline constexpr int kDxfTextCountBeyondFile = 35193;
inline constexpr int kDxfTextCutShort = 35196;
// Refusals by a ceiling (%1: the file's name, %2: the ceiling).
inline constexpr int kDxfTextTooManyRecords = 35194;

class DxfReader {
 public:
  // A read holds at most dxf_limits().objects entities, blocks, layers and
  // styles, and the texts and splines it builds as it reads them hold no
  // more than a file of its size may make (DxfMadeBudget); a larger file is
  // refused, its limit exceeded.
  DxfReader();
  ~DxfReader();
  DxfReader(const DxfReader&) = delete;
  DxfReader& operator=(const DxfReader&) = delete;

  // Reads the whole file (mapped, not copied). `abort` is polled after every
  // pair. True when the file was read to its end without a format error and
  // without abort; otherwise report() says why (the message of a damaged file
  // starts "File data error"). A file that ends before its end mark (EOF) is
  // read too, up to the last record it holds whole, and reported damaged:
  // cut_short() then.
  bool Read(const std::filesystem::path& path, bool& abort, bool texts);
  // The same over bytes in memory.
  bool ReadBytes(std::string_view bytes, bool& abort, bool texts);

  const ReadReport& report() const { return report_; }
  bool cut_short() const { return report_.detail_id == kDxfTextCutShort; }
  // The bytes of the last read, read whole or not.
  std::size_t size() const { return size_; }

  // What a successful read holds (the reader owns it): the entities outside
  // blocks in file order, every block reference read (top level or inside a
  // block) bound to the first block of its exact name, the blocks in file
  // order and the text styles.
  std::vector<std::unique_ptr<Dw_Drawable>>& top_level() { return top_level_; }
  const std::vector<DxfInsertRef*>& inserts() const { return inserts_; }
  // The block references among top_level(), in its order: noted as they are
  // read, so that finding them does not walk a large drawing's entities.
  const std::vector<DxfInsertRef*>& top_level_inserts() const { return top_level_inserts_; }
  const std::vector<std::unique_ptr<Dw_Block>>& blocks() const { return blocks_; }
  const std::vector<std::unique_ptr<Dw_Text_Style>>& text_styles() const { return styles_; }
  // Objects made, by record name ("LINE", "LWPOLYLINE", ...).
  std::map<std::string, int, std::less<>> counts() const;
  // What the texts and splines built as they were read hold, as counted
  // against what the file may make: all of them, and the entity at
  // `index` of top_level() (nothing for an entity of another kind). The
  // import counts them on with what it makes, and lets each go as it
  // converts it.
  ImportBudget built() const { return {built_.entities(), built_.points()}; }
  ImportBudget built_at(std::size_t index) const;

 private:
  enum class Record {
    kNone,
    kHeaderVariable,
    kLayer,
    kStyle,
    kBlock,
    kEndBlock,
    kPoint,
    kLine,
    kCircle,
    kArc,
    kEllipse,
    kSpline,
    kInsert,
    kText,
    kMtext,
    kPolyline,
    kLwPolyline,
    kVertex,
    kRecordKinds,
  };
  // What every record carries: its layer name, colour number, true colour
  // (-1 for none) and whether its extrusion points down (group 230 below
  // -0.5), so that its plane's x axis runs the other way.
  struct Attributes {
    std::string_view layer;
    int colour = 256;
    int true_colour = -1;
    bool mirrored = false;
  };
  enum class Section { kOutside, kRead, kSkip };

  // Sections and pairs.
  bool ReadPairs(DxfPairScanner& scanner, bool& abort);
  // What broke a file: the language text the person is shown, with its
  // arguments, and the words the log keeps.
  struct Damage {
    int text = 0;
    std::vector<std::string> args;
    std::string log;
  };
  bool Damaged(const DxfPairScanner& scanner, const Damage& what);
  void HandleGroup(const DxfPair& pair);
  void EndRecord(const Attributes& a);
  Record RecordOf(std::string_view type) const;
  Attributes TakeAttributes() const;

  // Record ends (dxf_table_records.cpp, dxf_entity_records.cpp, ...).
  void EndHeaderVariable();
  void EndLayer(const Attributes& a);
  void EndStyle();
  void EndBlock();
  void EndEndBlock();
  void EndPoint(const Attributes& a);
  void EndLine(const Attributes& a);
  void EndCircle(const Attributes& a);
  void EndArc(const Attributes& a);
  void EndEllipse(const Attributes& a);
  void EndInsert(const Attributes& a);
  void EndText(const Attributes& a);
  void EndMtext(const Attributes& a);
  void EndPolyline(const Attributes& a);
  void EndVertex();
  void EndLwPolyline(const Attributes& a);
  void EndSpline(const Attributes& a);
  // The polyline of the vertices gathered, with the flags and attributes
  // of its POLYLINE record.
  void BuildPolyline();
  // A polyline of vertices and bulges (closed exactly when flags is 1).
  void MakePolyline(const Attributes& a, int flags, Record kind);

  // The text style of a name (exactly), null when the file has none.
  Dw_Text_Style* StyleNamed(std::string_view name) const;
  // The point of groups x_code, x_code + 10, x_code + 20 (0 when absent).
  Gk_Pt Point(int x_code) const;

  // Values taken while a record is read.
  void LwPolylineGroup(const DxfPair& pair);
  void SplineGroup(const DxfPair& pair);
  void MtextGroup(const DxfPair& pair);
  // A count of a record (LWPOLYLINE 90, SPLINE 72/73/74): false, and the
  // file is damaged, when it is negative or more than the rest of the file
  // can hold.
  bool CountFits(int count);
  // One more object, layer or style to hold: false past the ceiling
  // (the read then stops, its limit exceeded).
  bool Hold();
  // What a text or spline built as it is read holds, counted against what
  // the file may make: a few bytes of string make many glyph runs, a few
  // spline points thousands of curve points.
  void CountBuilt(std::size_t runs, std::size_t points);
  // The same for a built text; false once the file has passed its allowance.
  bool CountGlyphs(const Dw_Text& text);

  // Colour and owner of every object made.
  long ResolveColour(const Attributes& a) const;
  // The record being read belongs to a block (its objects go there).
  bool InBlock() const;
  void Add(Dw_Drawable* object, const Attributes& a, Record kind);

  // After a successful read: every reference to its block.
  void ResolveInserts();

  ReadReport report_;
  bool texts_ = true;
  std::size_t size_ = 0;
  DxfStringDecoder strings_;
  const DxfPairScanner* scanner_ = nullptr;  // while reading
  MappedFile* mapped_ = nullptr;             // while reading a file
  std::size_t record_start_ = 0;             // offset of the record being read
  // A record found the file damaged (a count it cannot hold): what.
  bool damaged_ = false;
  bool limit_ = false;  // ... by a ceiling, not by its content
  // The runs and points of the texts and splines built, and whether they
  // passed what the file may make.
  BudgetCounter built_{ImportBudget{}};
  bool built_passed_ = false;
  // What built_ had counted when the last object was added, and what each
  // top-level text or spline built, by its index in top_level_ (in order).
  ImportBudget built_added_;
  struct TopLevelBuilt {
    std::size_t index = 0;
    ImportBudget held;
  };
  std::vector<TopLevelBuilt> top_level_built_;
  Damage damage_;
  std::size_t held_ = 0;

  // The record being read.
  Record record_ = Record::kNone;
  std::string_view header_variable_;
  DxfGroupMap groups_;

  // What the reader holds.
  std::vector<std::unique_ptr<Dw_Drawable>> top_level_;
  std::vector<std::unique_ptr<Dw_Block>> blocks_;
  std::vector<int> block_stack_;
  std::unordered_map<std::string, Dw_Block*> block_by_name_;  // by the file's name
  std::vector<DxfInsertRef*> inserts_;
  std::vector<DxfInsertRef*> top_level_inserts_;
  std::unordered_map<std::string, int> layers_;  // name to colour number
  std::vector<std::unique_ptr<Dw_Text_Style>> styles_;
  int made_[static_cast<int>(Record::kRecordKinds)] = {};

  // Polylines: the vertices and bulges being gathered, the LWPOLYLINE count
  // (kept from record to record until a new group 90) and the POLYLINE
  // whose vertices follow (its flags and attributes).
  std::vector<Gk_Pt> vertices_;
  std::vector<double> bulges_;
  int lw_count_ = 0;
  bool lw_vertex_open_ = false;  // the last group 10 made a vertex
  int polyline_flags_ = 0;
  Attributes polyline_attributes_;

  // Splines: control and fit points, knots and weights with their counts.
  std::vector<Gk_Pt> control_;
  std::vector<Gk_Pt> fit_;
  int control_count_ = 0;
  int fit_count_ = 0;
  bool control_open_ = false;  // the last group 10 made a control point
  bool fit_open_ = false;      // the last group 11 made a fit point
  std::vector<double> knots_;
  std::size_t knot_fill_ = 0;
  std::vector<double> weights_;
  int weight_index_ = -1;

  // Multi-line text: the group 3 pieces of the record.
  std::string mtext_;
};
