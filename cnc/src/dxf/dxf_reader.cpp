/*
 * Reads an ASCII DXF file as a stream of group-code / value pairs into kernel objects the reader
 * keeps. Read maps the file and hands its bytes to ReadBytes, which resets the per-read state and
 * runs ReadPairs over a DxfPairScanner. ReadPairs tracks sections and passes each pair of a read
 * section to HandleGroup. HandleGroup gathers a record's groups and, when the next record starts,
 * calls EndRecord, which dispatches to that kind's end method; these hand their objects to Add.
 * After a whole read, ResolveInserts binds block references and the layer colours are dropped.
 */
#include "cnc/base/abort_flag.h"
#include "dxf/dxf_reader.h"

#include <algorithm>
#include <utility>

#include "cadcore/entities/block.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/text/text_style.h"
#include "cnc/base/mapped_file.h"
#include "cnc/dxf/dxf_palette.h"
#include "dxf/dxf_insert_ref.h"
#include "base/report_texts.h"
#include "cadcore/annotation/freetype_text.h"
#include "dxf/dxf_limits.h"
#include "dxf/dxf_pairs.h"
#include "dxf/dxf_recording_pause.h"

namespace {

// While a large file is read, the pages behind the reader go back to the
// system every this many bytes.
constexpr std::size_t kReleaseStep = std::size_t{16} << 20;

constexpr std::string_view kDamaged = "File data error";

// The record names the reader knows, by record kind (for the counts).
constexpr std::string_view kRecordNames[] = {
    "",      "",       "LAYER",  "STYLE", "BLOCK",    "ENDBLK",     "POINT",
    "LINE",  "CIRCLE", "ARC",    "ELLIPSE", "SPLINE", "INSERT",     "TEXT",
    "MTEXT", "POLYLINE", "LWPOLYLINE", "VERTEX",
};


}  // namespace

DxfReader::DxfReader() = default;

// Recording stays paused while the held objects are destroyed, as it was while they were made;
// top-level entities go first, then the blocks that own their own entities.
DxfReader::~DxfReader() {
  DxfRecordingPause paused;
  top_level_.clear();
  blocks_.clear();  // a block deletes its entities
  styles_.clear();
}

// made_ is indexed by Record, so kRecordNames must keep the enum's order; for example three LINE
// objects give {"LINE": 3}, and kinds with no objects are left out.
std::map<std::string, int, std::less<>> DxfReader::counts() const {
  std::map<std::string, int, std::less<>> out;
  for (int i = 0; i < static_cast<int>(Record::kRecordKinds); ++i) {
    if (made_[i] > 0) out[std::string(kRecordNames[i])] = made_[i];
  }
  return out;
}

// mapped_ is set only while ReadBytes runs, because the MappedFile is a local that closes when
// Read returns.
bool DxfReader::Read(const std::filesystem::path& path, bool& abort, bool texts) {
  MappedFile file;
  if (!file.Open(path)) {
    report_ = ReadReport::CannotOpen("cannot open " + path.string() + ": " + file.error());
    report_.Tell(0, report_text::kCannotRead, {path.filename().string()});
    return false;
  }
  mapped_ = &file;
  const bool ok = ReadBytes(file.bytes(), abort, texts);
  mapped_ = nullptr;
  return ok;
}

// The glyph memo lives only for this read; the budget for built texts and splines scales with the
// file's byte count. A file that was cut short still reaches ResolveInserts, since ReadPairs
// returns true for it.
bool DxfReader::ReadBytes(std::string_view bytes, bool& abort, bool texts) {
  DxfRecordingPause paused;
  // The texts of a file repeat their characters from record to record.
  Freetype_Glyph_Memo glyphs;
  report_ = ReadReport::Read();
  texts_ = texts;
  size_ = bytes.size();
  built_ = BudgetCounter(DxfMadeBudget(bytes.size()));
  built_passed_ = false;
  built_added_ = {};
  top_level_built_.clear();
  DxfPairScanner scanner(bytes);
  scanner_ = &scanner;
  const bool ok = ReadPairs(scanner, abort);
  scanner_ = nullptr;
  if (!ok) return false;
  ResolveInserts();
  layers_.clear();  // every colour has been resolved by now
  return true;
}

// Returns false every time, so callers can write `return Damaged(...)`; the line reported is that
// of the last pair's code line.
bool DxfReader::Damaged(const DxfPairScanner& scanner, const Damage& what) {
  report_ = ReadReport::DamagedAtLine(scanner.line(), std::string(kDamaged) + ": " + what.log);
  // Shown in the language in use when the person is told, not in the log's.
  report_.text_id = kDxfTextDamaged;
  report_.detail_id = what.text;
  report_.detail_args = what.args;
  return false;
}

// Outside a section, only "0 SECTION" followed by a group 2 name or "0 EOF" is accepted. Sections
// with unknown names are passed over until their ENDSEC. A 999 comment is skipped before the name
// check, so it may sit between SECTION and its name.
bool DxfReader::ReadPairs(DxfPairScanner& scanner, bool& abort) {
  Section section = Section::kOutside;
  bool expect_name = false;
  bool after_header = false;  // the last section was the header
  std::size_t next_release = kReleaseStep;
  DxfPair pair;
  while (scanner.Next(pair)) {
    ReportReadProgress(scanner.offset(), scanner.offset() + scanner.remaining());
    if (AbortRequested(abort)) {
      report_ = ReadReport::Aborted();
      return false;
    }
    if (pair.code == 999) continue;  // a comment, wherever it stands
    if (expect_name) {
      if (pair.code != 2)
        return Damaged(scanner, {kDxfTextSectionWithoutName, {}, "a section without its name"});
      const std::string_view name = pair.value;
      const bool read = name == "HEADER" || name == "TABLES" || name == "BLOCKS" ||
                        name == "ENTITIES";
      section = read ? Section::kRead : Section::kSkip;
      after_header = name == "HEADER";
      expect_name = false;
      continue;
    }
    // The ENDSEC pair still goes to HandleGroup before the section closes, so the section's last
    // record is ended by it.
    const bool end_section = pair.code == 0 && pair.value == "ENDSEC";
    switch (section) {
      case Section::kOutside:
        // Some writers end the header after its first variables and write
        // the rest behind that end: the header goes on.
        if (pair.code == 9 && after_header) {
          section = Section::kRead;
          HandleGroup(pair);
          break;
        }
        if (pair.code != 0)
          return Damaged(scanner, {kDxfTextGroupOutsideSection, {}, "a group outside a section"});
        if (pair.value == "EOF") return true;
        if (pair.value != "SECTION")
          return Damaged(scanner, {kDxfTextRecordOutsideSection, {}, "a record outside a section"});
        expect_name = true;
        break;
      case Section::kRead:
        HandleGroup(pair);
        // A record sets damaged_ when its content or a ceiling stops the read; limit_ separates
        // the two cases. Past a ceiling, the refusal names the build budget if texts and splines
        // exceeded it, and the object count otherwise.
        if (damaged_) {
          if (!limit_) return Damaged(scanner, damage_);
          report_ = built_passed_ ? built_.Refusal("the file's texts and splines")
                                  : ReadReport::OverBudget(kDxfTextTooManyRecords,
                                                           static_cast<std::int64_t>(dxf_limits().objects),
                                                           "the file holds " + damage_.log);
          return false;
        }
        if (end_section) section = Section::kOutside;
        break;
      case Section::kSkip:
        if (end_section) section = Section::kOutside;
        break;
    }
    // Pages are released only up to record_start_, because the current record's gathered values
    // are views into those bytes. With the 16 MiB step, the first release happens once the offset
    // passes 16 MiB, and the next one 16 MiB after that offset.
    if (mapped_ != nullptr && scanner.offset() >= next_release) {
      mapped_->Release(record_start_);
      next_release = scanner.offset() + kReleaseStep;
    }
  }
  // The file ends before its end mark: a copy or a download cut short.
  // What it held up to its last whole record is kept (the record it ends
  // in may lack the values that place it), and the person hears that the
  // rest is missing.
  Damaged(scanner, {kDxfTextCutShort, {}, "the file ends before its EOF"});
  // Reported damaged but returns true, so what was read is kept and resolved; cut_short()
  // recognises this case by the detail id.
  return true;
}

// Only the three listed header variables are interpreted. When texts_ is false, TEXT, MTEXT and
// STYLE map to kNone, so HandleGroup gathers none of their groups.
DxfReader::Record DxfReader::RecordOf(std::string_view type) const {
  if (type.empty()) return Record::kNone;
  if (type.front() == '$') {
    return type == "$ACADVER" || type == "$DWGCODEPAGE" || type == "$DIMALTF"
               ? Record::kHeaderVariable
               : Record::kNone;
  }
  struct Name {
    std::string_view name;
    Record record;
  };
  static constexpr Name kNames[] = {
      {"LINE", Record::kLine},         {"LWPOLYLINE", Record::kLwPolyline},
      {"CIRCLE", Record::kCircle},     {"ARC", Record::kArc},
      {"VERTEX", Record::kVertex},     {"POLYLINE", Record::kPolyline},
      {"POINT", Record::kPoint},       {"SPLINE", Record::kSpline},
      {"ELLIPSE", Record::kEllipse},   {"INSERT", Record::kInsert},
      {"LAYER", Record::kLayer},       {"BLOCK", Record::kBlock},
      {"ENDBLK", Record::kEndBlock},   {"TEXT", Record::kText},
      {"MTEXT", Record::kMtext},       {"STYLE", Record::kStyle},
  };
  for (const Name& n : kNames) {
    if (n.name != type) continue;
    const bool text = n.record == Record::kText || n.record == Record::kMtext ||
                      n.record == Record::kStyle;
    return text && !texts_ ? Record::kNone : n.record;
  }
  return Record::kNone;
}

// Missing groups fall back to layer "0", colour 256 (resolved through the layer) and true colour
// -1 (none).
DxfReader::Attributes DxfReader::TakeAttributes() const {
  Attributes a;
  a.layer = groups_.Str(8, "0");
  a.colour = groups_.Int(62, 256);
  a.true_colour = groups_.Int(420, -1);
  a.mirrored = groups_.Has(230) && groups_.Real(230, 0.0) < -0.5;
  return a;
}

// The finished record has to be ended from its own groups before they are cleared. A run of VERTEX
// records ends when any other record starts, SEQEND included, and that builds the polyline.
void DxfReader::HandleGroup(const DxfPair& pair) {
  if (pair.code == 0 || pair.code == 9) {
    const bool was_vertex = record_ == Record::kVertex;
    EndRecord(TakeAttributes());
    groups_.Clear();
    header_variable_ = pair.code == 9 ? pair.value : std::string_view();
    record_ = RecordOf(pair.value);
    record_start_ = scanner_ != nullptr ? scanner_->offset() : 0;
    if (was_vertex && record_ != Record::kVertex) BuildPolyline();
    return;
  }
  // The record handlers see every pair, including repeated codes such as each vertex's 10, before
  // the map stores the value.
  if (record_ == Record::kNone || pair.code < 0 || pair.code >= DxfGroupMap::kCodes) return;
  switch (record_) {
    case Record::kLwPolyline: LwPolylineGroup(pair); break;
    case Record::kSpline: SplineGroup(pair); break;
    case Record::kMtext: MtextGroup(pair); break;
    default: break;
  }
  if (pair.code >= 1000 && pair.code <= 1071) return;  // extended data
  groups_.Set(pair.code, pair.value);
}

void DxfReader::EndRecord(const Attributes& a) {
  switch (record_) {
    case Record::kNone: break;
    case Record::kHeaderVariable: EndHeaderVariable(); break;
    case Record::kLayer: EndLayer(a); break;
    case Record::kStyle: EndStyle(); break;
    case Record::kBlock: EndBlock(); break;
    case Record::kEndBlock: EndEndBlock(); break;
    case Record::kPoint: EndPoint(a); break;
    case Record::kLine: EndLine(a); break;
    case Record::kCircle: EndCircle(a); break;
    case Record::kArc: EndArc(a); break;
    case Record::kEllipse: EndEllipse(a); break;
    case Record::kInsert: EndInsert(a); break;
    case Record::kText: EndText(a); break;
    case Record::kMtext: EndMtext(a); break;
    case Record::kPolyline: EndPolyline(a); break;
    case Record::kVertex: EndVertex(); break;
    case Record::kLwPolyline: EndLwPolyline(a); break;
    case Record::kSpline: EndSpline(a); break;
    case Record::kRecordKinds: break;
  }
}

// A true colour is 0xRRGGBB, and its red and blue are swapped to match the palette's packing with
// red in the low byte: 0x102030 becomes 0x302010. Colour 0 becomes 7, and 256 takes the layer's
// number, or 7 when the layer is unknown.
long DxfReader::ResolveColour(const Attributes& a) const {
  if (a.true_colour != -1) {
    const long rgb = a.true_colour & 0xFFFFFF;
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
  }
  int c = a.colour;
  if (c == 0) {
    c = 7;  // BYBLOCK
  } else if (c == 256) {
    const auto it = layers_.find(std::string(a.layer));
    c = it != layers_.end() ? it->second : 7;
  }
  // Outside the palette (a switched-off layer's negative number included,
  // which only LAYER entries may carry): white.
  if (c < 1 || c > 255) c = 7;
  return DxfAciColour(c);
}

bool DxfReader::InBlock() const {
  return !block_stack_.empty() && block_stack_.back() == 2 && !blocks_.empty();
}

// Whatever built_ counted since the previous Add is charged to this object; for example, entities
// at 120 after 100 at the last add gives 20. Only top-level objects record that share, keyed by
// their index in top_level_.
void DxfReader::Add(Dw_Drawable* object, const Attributes& a, Record kind) {
  object->general().color(ResolveColour(a));
  ++made_[static_cast<int>(kind)];
  // What its record built (a text's glyphs, a spline's curve) was counted
  // since the object before.
  const ImportBudget built{built_.entities() - built_added_.entities,
                           built_.points() - built_added_.points};
  built_added_ = this->built();
  if (InBlock()) {
    blocks_.back()->object_list().add_tail(object);
  } else {
    top_level_.emplace_back(object);
    if (built.entities > 0 || built.points > 0)
      top_level_built_.push_back({top_level_.size() - 1, built});
  }
}

// A binary search works here because Add appends entries in the order top_level_ grows, so the
// indices ascend; an index with no entry gets an empty budget.
ImportBudget DxfReader::built_at(std::size_t index) const {
  const auto at = std::lower_bound(
      top_level_built_.begin(), top_level_built_.end(), index,
      [](const TopLevelBuilt& b, std::size_t i) { return b.index < i; });
  return at != top_level_built_.end() && at->index == index ? at->held : ImportBudget{};
}
