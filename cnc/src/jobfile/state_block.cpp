#include "jobfile/state_block.h"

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

void ReadStateBlock(JobInput& in, StateBlock kind, JobFileState& state) {
  FileHead& h = state.m_iFileHead;
  ArrayLayout& a = state.m_ArrayLayout;
  h.iRows = in.I32();
  h.iCols = in.I32();
  h.dRowGap = in.F64();
  h.dColGap = in.F64();
  if (kind != StateBlock::kPartial48) {
    h.dRowShift = in.F64();
    h.dColShift = in.F64();
  }
  if (kind == StateBlock::kHead40) return;
  state.m_iArrayRows = in.I32();
  state.m_iArrayCols = in.I32();
  a.dCellHeight = in.F64();
  a.dCellWidth = in.F64();
  if (kind == StateBlock::kPartial48 || kind == StateBlock::kCells64) return;
  for (double* v : {&a.dRowGap, &a.dColGap, &a.dRowShift, &a.dColShift, &a.dTableWidth,
                    &a.dTableHeight})
    *v = in.F64();
  a.iStartCorner = in.I32();
  if (kind == StateBlock::kLayout116) return;
  a.dEvenRowGap = in.F64();
  a.dEvenColGap = in.F64();
  for (bool* b : {&a.bMirrorXV, &a.bMirrorXH, &a.bMirrorYV, &a.bMirrorYH}) *b = in.U8() != 0;
}

}  // namespace jobfile
