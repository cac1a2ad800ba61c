/*
 * Describes each instruction of the job byte stream in one constant table: its opcode byte, total
 * length, operand kinds, the scale that turns caller values into operand units, and a display
 * name. A compile-time check proves each length equals one opcode byte plus its operand widths and
 * fits the stream's longest instruction. A 256-slot index, built from the table on first lookup,
 * maps a raw byte straight to its entry. FindJobOpcode and JobOpcodeLength read through that
 * index, and JobStream uses them to validate and encode instructions.
 */
#include "jobstream/language/job_opcode.h"

#include "jobstream/language/job_stream.h"

namespace {

using K = JobOperandKind;
using Op = JobOpcode;

// The operand count is derived from the kinds list, which fills the operands array in order, so it
// cannot disagree with the list.
constexpr JobOpcodeInfo Entry(Op op, std::uint8_t length, std::string_view name, double scale = 1.0,
                              std::initializer_list<K> kinds = {}) {
  JobOpcodeInfo info{op, length, 0, {}, scale, name};
  for (K k : kinds) info.operands[info.operand_count++] = k;
  return info;
}

// Bytes an operand of this kind takes in the stream; a kind outside the switch gives 0.
constexpr int Width(K kind) {
  switch (kind) {
    case K::kFlag8:
    case K::kInt8:
      return 1;
    case K::kInt16:
    case K::kUInt16:
      return 2;
    case K::kInt32:
      return 4;
  }
  return 0;
}

// Lookups go through the byte index, so entry order is free. Each length counts the opcode byte:
// layer process values is 1 + 5 × 2 = 11, and job head is 1 + 1 + 4 = 6.
constexpr JobOpcodeInfo kTable[] = {
    Entry(Op::kEnd, 1, "end of job"),
    Entry(Op::kJobHead, 6, "job head", 1.0, {K::kFlag8, K::kInt32}),
    Entry(Op::kLayerSelect, 3, "layer select", 1.0, {K::kFlag8, K::kFlag8}),
    Entry(Op::kLayerValues, 11, "layer process values", 10.0,
          {K::kInt16, K::kInt16, K::kInt16, K::kInt16, K::kInt16}),
    Entry(Op::kDwell, 3, "dwell", 1.0, {K::kInt16}),
    Entry(Op::kStartSpeed, 3, "start speed", 10.0, {K::kInt16}),
    Entry(Op::kAcceleration, 3, "acceleration", 1.0, {K::kUInt16}),
    Entry(Op::kTargetSpeed, 3, "target speed", 10.0, {K::kInt16}),
    Entry(Op::kMoveXY32, 9, "XY move (32-bit)", 1.0, {K::kInt32, K::kInt32}),
    Entry(Op::kMoveXY16, 5, "XY move (16-bit)", 1.0, {K::kInt16, K::kInt16}),
    Entry(Op::kMoveX32, 5, "X move (32-bit)", 1.0, {K::kInt32}),
    Entry(Op::kMoveX16, 3, "X move (16-bit)", 1.0, {K::kInt16}),
    Entry(Op::kMoveY32, 5, "Y move (32-bit)", 1.0, {K::kInt32}),
    Entry(Op::kMoveY16, 3, "Y move (16-bit)", 1.0, {K::kInt16}),
    Entry(Op::kLaser1On, 1, "laser 1 on"),
    Entry(Op::kLaser1Off, 1, "laser 1 off"),
    Entry(Op::kLaser2On, 1, "laser 2 on"),
    Entry(Op::kLaser2Off, 1, "laser 2 off"),
    Entry(Op::kMoveZ32, 5, "Z move (32-bit)", 1.0, {K::kInt32}),
    Entry(Op::kMoveZ16, 3, "Z move (16-bit)", 1.0, {K::kInt16}),
    Entry(Op::kZStartSpeed, 3, "Z start speed", 10.0, {K::kInt16}),
    Entry(Op::kZAcceleration, 3, "Z acceleration", 10.0, {K::kInt16}),
    Entry(Op::kZTargetSpeed, 3, "Z target speed", 10.0, {K::kInt16}),
    Entry(Op::kReserved, 2, "reserved", 1.0, {K::kFlag8}),
    Entry(Op::kSmartNoGrid, 1, "two-head job without grid"),
    Entry(Op::kPowerRampDepth, 5, "power ramp depth", 10.0, {K::kInt16, K::kInt16}),
    Entry(Op::kPowerRampRate, 9, "power ramp rate", 1000.0, {K::kInt32, K::kInt32}),
    Entry(Op::kRasterStartSpeed, 3, "raster start speed", 10.0, {K::kInt16}),
    Entry(Op::kMirrorBegin, 9, "mirror-head mode begins", 1000.0, {K::kInt32, K::kInt32}),
    Entry(Op::kMirrorEnd, 1, "mirror-head mode ends"),
    Entry(Op::kMoveXY8, 3, "XY move (8-bit)", 1.0, {K::kInt8, K::kInt8}),
    Entry(Op::kMoveX8, 2, "X move (8-bit)", 1.0, {K::kInt8}),
    Entry(Op::kMoveY8, 2, "Y move (8-bit)", 1.0, {K::kInt8}),
    Entry(Op::kJerk, 5, "jerk", 1000.0, {K::kInt32}),
    Entry(Op::kPathStartSpeed, 5, "path start speed", 1000.0, {K::kInt32}),
    Entry(Op::kPhaseAcceleration, 5, "phase acceleration", 1000.0, {K::kInt32}),
    Entry(Op::kPhaseEndSpeed, 5, "phase end speed", 1000.0, {K::kInt32}),
    Entry(Op::kPhaseBoundSpeed, 5, "phase boundary speed", 1000.0, {K::kInt32}),
    Entry(Op::kStartAcceleration, 5, "start acceleration", 1000.0, {K::kInt32}),
    Entry(Op::kClampDown, 3, "feed clamp down", 1.0, {K::kInt16}),
    Entry(Op::kClampUp, 3, "feed clamp up", 1.0, {K::kInt16}),
    Entry(Op::kDotBegin, 9, "dotted cutting begins", 1000.0, {K::kInt32, K::kInt32}),
    Entry(Op::kDotEnd, 1, "dotted cutting ends"),
    Entry(Op::kHeadDistance, 5, "second head distance", 1000.0, {K::kInt32}),
};

// Runs at compile time, so an entry whose operand list and length disagree, or that outgrows
// JobStream's fixed instruction buffers, stops the build.
constexpr bool LengthsAgree() {
  for (const JobOpcodeInfo& info : kTable) {
    int length = 1;
    for (int i = 0; i < info.operand_count; ++i) length += Width(info.operands[i]);
    if (length != info.length || length > static_cast<int>(JobStream::kLongestInstruction))
      return false;
  }
  return true;
}
static_assert(LengthsAgree(), "an instruction length disagrees with its operands or the longest");

// Bytes with no table entry keep a null slot; an entry repeating an earlier byte would overwrite
// that slot.
struct Index {
  std::array<const JobOpcodeInfo*, 256> slots{};
  Index() {
    for (const JobOpcodeInfo& info : kTable) slots[static_cast<std::uint8_t>(info.opcode)] = &info;
  }
};

// A function-local static is built once, on first use, and its initialisation is thread-safe under
// C++11, so callers need no set-up step.
const Index& OpcodeIndex() {
  static const Index index;
  return index;
}

}  // namespace

int JobOperandWidth(JobOperandKind kind) {
  return Width(kind);
}

const JobOpcodeInfo* FindJobOpcode(std::uint8_t byte) {
  return OpcodeIndex().slots[byte];
}

// 0 marks a byte that is no opcode, since every real instruction is at least one byte long.
int JobOpcodeLength(std::uint8_t byte) {
  const JobOpcodeInfo* info = FindJobOpcode(byte);
  return info != nullptr ? info->length : 0;
}
