/*
 * Writes and reads the job file's state block, which holds the array-preview head and the array
 * layout. WriteStateBlock always writes the full form. ReadStateBlock reads one of four shorter or
 * longer forms, chosen by kind, through BlockValues. BlockValues checks each distance against the
 * table reach and each pair of counts against the copy limit, and remembers only the offending
 * value that lies earliest in the file. DropArrayValues resets the head and layout values but
 * keeps the template cell's ids and objects.
 */
#include "jobfile/state_block.h"

#include <algorithm>
#include <string>
#include <utility>

#include "jobfile/table_reach.h"

namespace jobfile {

void WriteStateBlock(JobOutput& out, const JobFileState& state) {
  const FileHead& h = state.m_iFileHead;
  const ArrayLayout& a = state.m_ArrayLayout;
  out.I32(h.iRows);
  out.I32(h.iCols);
  for (double v : {h.dRowGap, h.dColGap, h.dRowShift, h.dColShift}) out.F64(v);
  out.I32(state.m_iArrayRows);
  out.I32(state.m_iArrayCols);
  for (double v : {a.dCellHeight, a.dCellWidth, a.dRowGap, a.dColGap, a.dRowShift, a.dColShift,
                   a.dTableWidth, a.dTableHeight})
    out.F64(v);
  out.I32(a.iStartCorner);
  out.F64(a.dEvenRowGap);
  out.F64(a.dEvenColGap);
  for (bool b : {a.bMirrorXV, a.bMirrorXH, a.bMirrorYV, a.bMirrorYH}) out.U8(b ? 1 : 0);
}

namespace {

// The block's values read in turn, keeping the first (by place in the
// file) that no array can use.
class BlockValues {
 public:
  explicit BlockValues(JobInput& in) : in_(in) {}

  std::int32_t Count() { return in_.I32(); }
  double Distance() {
    // The offset is taken before the read, so a note points at the value's first byte.
    const std::uint64_t at = in_.offset();
    const double v = in_.F64();
    if (!WithinReach(v))
      Note(at, {kTextArrayDistance,
                {},
                "damaged array values: a gap, stagger or size that is not a finite number or "
                "lies beyond any table"});
    return v;
  }
  // Counts below 1 make one row or column, as the document takes them: the
  // person hears of the count that makes too many, not of a product with a
  // count that makes none.
  void Copies(std::uint64_t at, std::int32_t rows, std::int32_t columns) {
    // Taking the product in long long keeps two int32 counts from overflowing. For example, rows 0
    // and columns 5000 gives 1 * 5000 = 5000 copies.
    const long long copies = std::max<long long>(rows, 1) * std::max<long long>(columns, 1);
    if (copies <= kJobMostArrayCopies) return;
    const std::string r = std::to_string(rows), c = std::to_string(columns);
    const std::string most = std::to_string(kJobMostArrayCopies);
    const std::string log = "damaged array values: an array of " + r + " x " + c + " copies";
    // When one count is below 1, the other count alone made the product too large, so that count
    // is named first: rows first under kTextArrayRows, columns first under kTextArrayColumns.
    if (columns < 1)
      Note(at, {kTextArrayRows, {r, c, most}, log});
    else if (rows < 1)
      Note(at, {kTextArrayColumns, {c, r, most}, log});
    else
      Note(at, {kTextArrayCopies, {r, c, most}, log});
  }
  bool damaged() const { return damaged_; }
  const ReportDetail& why() const { return why_; }
  std::uint64_t at() const { return at_; }

 private:
  void Note(std::uint64_t at, ReportDetail why) {
    // A note at an equal or later offset keeps the one already held. The reason reported is
    // therefore the first damaged value in the file, whatever order the checks run in.
    if (damaged_ && at_ <= at) return;
    damaged_ = true;
    at_ = at;
    why_ = std::move(why);
  }

  JobInput& in_;
  bool damaged_ = false;
  std::uint64_t at_ = 0;
  ReportDetail why_;
};

}  // namespace

bool ReadStateBlock(JobInput& in, StateBlock kind, JobFileState& state, ReportDetail& why,
                    std::uint64_t& at) {
  FileHead& h = state.m_iFileHead;
  ArrayLayout& a = state.m_ArrayLayout;
  BlockValues v(in);
  // Taken before the two counts, so a copy-count note points at the rows value.
  const std::uint64_t head_at = in.offset();
  h.iRows = v.Count();
  h.iCols = v.Count();
  v.Copies(head_at, h.iRows, h.iCols);
  h.dRowGap = v.Distance();
  h.dColGap = v.Distance();
  // Bytes per form: kHead40 reads the head's two counts and four distances (8 + 32 = 40);
  // kPartial48 skips the two shifts but adds the array counts and cell size (8 + 16 + 8 + 16);
  // kLayout116 adds six distances and the corner to the full head and counts (40 + 24 + 48 + 4);
  // kFull136 adds two gaps and four flag bytes (116 + 16 + 4).
  if (kind != StateBlock::kPartial48) {
    h.dRowShift = v.Distance();
    h.dColShift = v.Distance();
  }
  if (kind != StateBlock::kHead40) {
    const std::uint64_t layout_at = in.offset();
    state.m_iArrayRows = v.Count();
    state.m_iArrayCols = v.Count();
    v.Copies(layout_at, state.m_iArrayRows, state.m_iArrayCols);
    a.dCellHeight = v.Distance();
    a.dCellWidth = v.Distance();
  }
  if (kind == StateBlock::kLayout116 || kind == StateBlock::kFull136) {
    for (double* d :
         {&a.dRowGap, &a.dColGap, &a.dRowShift, &a.dColShift, &a.dTableWidth, &a.dTableHeight})
      *d = v.Distance();
    a.iStartCorner = v.Count();
  }
  if (kind == StateBlock::kFull136) {
    a.dEvenRowGap = v.Distance();
    a.dEvenColGap = v.Distance();
    // The mirror flags are read straight from in, so no check applies to them; any nonzero byte
    // reads as true.
    for (bool* b : {&a.bMirrorXV, &a.bMirrorXH, &a.bMirrorYV, &a.bMirrorYH}) *b = in.U8() != 0;
  }
  // A block that ran out of bytes answers true even when notes were made; refusing it is left to
  // the caller through in.failed().
  if (in.failed() || !v.damaged()) return true;
  why = v.why();
  at = v.at();
  return false;
}

void DropArrayValues(JobFileState& state) {
  state.m_iFileHead = FileHead{};
  state.m_iArrayRows = -1;
  state.m_iArrayCols = -1;
  ArrayLayout& a = state.m_ArrayLayout;
  // The template cell's entities are the drawing's; only the values go.
  ArrayLayout none;
  // The template ids and objects are moved into the fresh layout before the assignment, so only
  // the values are reset.
  none.vTemplateId = std::move(a.vTemplateId);
  none.vTemplateObj = std::move(a.vTemplateObj);
  a = std::move(none);
}

}  // namespace jobfile
