/*
 * Encodes job instructions into a growing byte buffer whose used length is size_, with multibyte
 * operands written little-endian. General instructions go through Write (caller units, scaled by
 * the opcode table and truncated) or WriteScaled (operand units), and both end in WriteOperands,
 * which range-checks each operand; the job head and moves have their own writers. Moves turn
 * millimetres into whole micrometres per axis, carry the leftover fraction in rem_x_, rem_y_ and
 * rem_z_ into the next move, and pick the shortest encoding that fits. The first failure latches
 * failed_ and a message, and later writers return false without writing.
 */
#include "jobstream/language/job_stream.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The int32 bounds are held as int64 so that out-of-range values can be compared without overflow.
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Longest forms of the move encoders (the controller's own limits, one short
// of the type's range).
constexpr std::int64_t kMove8Limit = 126;     // |v| < 126
constexpr std::int64_t kMove16Limit = 32766;  // |v| ≤ 32766

// lo and hi are inclusive; what names the kind in error messages.
struct Range {
  std::int64_t lo;
  std::int64_t hi;
  const char* what;
};

// An unknown kind yields the empty range 0..−1, which every value fails.
Range OperandRange(JobOperandKind kind) {
  switch (kind) {
    case JobOperandKind::kFlag8:
      return {0, 255, "an unsigned 8-bit"};
    case JobOperandKind::kInt8:
      return {-128, 127, "a signed 8-bit"};
    case JobOperandKind::kInt16:
      return {-32768, 32767, "a signed 16-bit"};
    case JobOperandKind::kUInt16:
      return {0, 65535, "an unsigned 16-bit"};
    case JobOperandKind::kInt32:
      return {kInt32Min, kInt32Max, "a signed 32-bit"};
  }
  return {0, -1, "an unknown"};
}

// std::to_chars without a format gives the shortest text that reads back to the same double.
std::string Number(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Number(std::int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string OpcodeName(const JobOpcodeInfo& info) {
  return "opcode " + Number(static_cast<std::int64_t>(info.opcode)) + " (" +
         std::string(info.name) + ")";
}

// Truncation toward zero into a 64-bit integer, refused for values that no
// operand can hold (this also keeps the conversion defined).
bool Truncate(double v, std::int64_t& out) {
  // The bound lies far above any 32-bit operand yet inside int64, so the cast below never
  // overflows.
  if (!std::isfinite(v) || std::fabs(v) >= 9.0e15) return false;
  out = static_cast<std::int64_t>(v);
  return true;
}

// The value is cast to uint64, so negatives come out in two's complement, low byte first: −2 at
// width 2 gives FE FF. Bits above width are dropped, so callers check the range first.
void PutLE(std::uint8_t* p, std::int64_t v, int width) {
  const auto u = static_cast<std::uint64_t>(v);
  for (int i = 0; i < width; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// One axis of a move in whole micrometres, the fraction carried on. X and Y
// correct at ±0.999 µm as often as needed; Z once at +1 / below −1 µm.
enum class Carry { kXY, kZ };

// rem is only written on success, so a failed move leaves the carry untouched. Example (XY): rem
// 0.6, d 0.0004 mm gives v ≈ 0.4, i = 0, r ≈ 1.0 > 0.999, so i becomes 1 and r ≈ 0.
bool ToMicrons(double d, Carry carry, double& rem, std::int64_t& out) {
  std::int64_t i = 0;
  const double v = d * 1000.0;
  if (!Truncate(v, i)) return false;
  double r = v + rem - static_cast<double>(i);
  if (carry == Carry::kXY) {
    while (r > 0.999) {
      r -= 1.0;
      ++i;
    }
    while (r < -0.999) {
      r += 1.0;
      --i;
    }
  } else if (r >= 1.0) {
    r -= 1.0;
    ++i;
  } else if (r < -1.0) {
    r += 1.0;
    --i;
  }
  // The range is checked after carrying, because a carry can push i one step past the 32-bit
  // limits.
  if (i < kInt32Min || i > kInt32Max) return false;
  rem = r;
  out = i;
  return true;
}

// Shortest form per |value|: 0 = 8-bit, 1 = 16-bit, 2 = 32-bit.
int FormOf(std::int64_t v) {
  const std::int64_t m = v < 0 ? -v : v;
  if (m < kMove8Limit) return 0;
  if (m <= kMove16Limit) return 1;
  return 2;
}

// Operand bytes per form, indexed by FormOf's result.
constexpr int kFormWidth[3] = {1, 2, 4};

// Write and WriteScaled refuse these opcodes. The job head and the moves are only written by
// WriteJobHead, EmitMoveXY and EmitMoveZ, and no writer here sends kReserved.
bool IsMoveOrHead(JobOpcode op) {
  switch (op) {
    case JobOpcode::kJobHead:
    case JobOpcode::kMoveXY32:
    case JobOpcode::kMoveXY16:
    case JobOpcode::kMoveX32:
    case JobOpcode::kMoveX16:
    case JobOpcode::kMoveY32:
    case JobOpcode::kMoveY16:
    case JobOpcode::kMoveZ32:
    case JobOpcode::kMoveZ16:
    case JobOpcode::kMoveXY8:
    case JobOpcode::kMoveX8:
    case JobOpcode::kMoveY8:
    case JobOpcode::kReserved:
      return true;
    default:
      return false;
  }
}

// Remainders stay within one micrometre (Z may sit exactly at −1).
bool IsFraction(double r) {
  // NaN and infinity are rejected as well as magnitudes above one micrometre.
  return std::isfinite(r) && std::fabs(r) <= 1.0;
}

}  // namespace

// Each width accepts both its signed and unsigned range, so at width 1 both −1 and 255 give byte
// FF. Any other width, or a value outside the range, appends nothing and returns false.
bool AppendValue(std::vector<std::uint8_t>& out, std::int64_t value, int width) {
  std::int64_t lo = 0;
  std::int64_t hi = 0;
  switch (width) {
    case 1:
      lo = -128, hi = 255;
      break;
    case 2:
      lo = -32768, hi = 65535;
      break;
    case 4:
      lo = kInt32Min, hi = 0xFFFFFFFFLL;
      break;
    default:
      return false;
  }
  if (value < lo || value > hi) return false;
  std::uint8_t buf[4];
  PutLE(buf, value, width);
  out.insert(out.end(), buf, buf + width);
  return true;
}

// bytes_ is resized ahead of use, so its size can exceed size_. For example, size_ 10000 with n 9
// gives want = 14096.
void JobStream::MakeRoom(std::size_t n) {
  // Room comes in small steps, so that the zeros written ahead stay few;
  // the capacity doubles as the vector's own would.
  constexpr std::size_t kStep = 4096;
  const std::size_t want = size_ + std::max(n, kStep);
  if (want > bytes_.capacity()) bytes_.reserve(std::max(want, 2 * bytes_.capacity()));
  bytes_.resize(want);
}

// The carried remainders rem_x_, rem_y_ and rem_z_ are left as they are.
void JobStream::Clear() {
  bytes_.clear();
  size_ = 0;
  failed_ = false;
  fires_laser_ = false;
  error_.clear();
}

// Only the first message is kept. It always returns false, so callers can write return Fail(...).
bool JobStream::Fail(std::string message) {
  if (!failed_) {
    failed_ = true;
    error_ = "job stream: " + std::move(message);
  }
  return false;
}

// Only |r| ≤ 1 is accepted; otherwise the remainder is unchanged and the call returns false.
bool JobStream::SetRemainderX(double r) {
  return IsFraction(r) ? (rem_x_ = r, true) : false;
}
bool JobStream::SetRemainderY(double r) {
  return IsFraction(r) ? (rem_y_ = r, true) : false;
}
bool JobStream::SetRemainderZ(double r) {
  return IsFraction(r) ? (rem_z_ = r, true) : false;
}

// Sums may reach just under ±2, and the next XY move carries the whole micrometre out. Either both
// remainders are updated or neither is.
bool JobStream::AddXYRemainders(double rx, double ry) {
  const double x = rem_x_ + rx;
  const double y = rem_y_ + ry;
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) >= 2.0 || std::fabs(y) >= 2.0)
    return false;
  rem_x_ = x;
  rem_y_ = y;
  return true;
}

// The remainders are worked on copies and committed only when both axes convert. ix and iy are set
// even when emit is false, which advances the carry without writing. A zero move writes nothing.
bool JobStream::EmitMoveXY(double dx, double dy, int& ix, int& iy, bool emit) {
  if (failed_) return false;
  double rx = rem_x_;
  double ry = rem_y_;
  std::int64_t vx = 0;
  std::int64_t vy = 0;
  if (!ToMicrons(dx, Carry::kXY, rx, vx) || !ToMicrons(dy, Carry::kXY, ry, vy)) {
    return Fail("XY move (" + Number(dx) + ", " + Number(dy) +
                " mm) is not finite or does not fit a 32-bit move");
  }
  rem_x_ = rx;
  rem_y_ = ry;
  ix = static_cast<int>(vx);
  iy = static_cast<int>(vy);
  if (!emit || (vx == 0 && vy == 0)) return true;

  std::uint8_t buf[kLongestInstruction] = {};
  int n = 0;
  if (vx != 0 && vy != 0) {
    // Both axes share the wider form: vx = 100 and vy = −200 give forms 0 and 1, so an XY16 move
    // of 1 + 2 × 2 = 5 bytes.
    const int form = std::max(FormOf(vx), FormOf(vy));
    static constexpr JobOpcode kOps[3] = {JobOpcode::kMoveXY8, JobOpcode::kMoveXY16,
                                          JobOpcode::kMoveXY32};
    const int w = kFormWidth[form];
    buf[0] = static_cast<std::uint8_t>(kOps[form]);
    PutLE(buf + 1, vx, w);
    PutLE(buf + 1 + w, vy, w);
    n = 1 + 2 * w;
  } else {
    const bool along_x = vx != 0;
    const std::int64_t v = along_x ? vx : vy;
    const int form = FormOf(v);
    static constexpr JobOpcode kXOps[3] = {JobOpcode::kMoveX8, JobOpcode::kMoveX16,
                                           JobOpcode::kMoveX32};
    static constexpr JobOpcode kYOps[3] = {JobOpcode::kMoveY8, JobOpcode::kMoveY16,
                                           JobOpcode::kMoveY32};
    const int w = kFormWidth[form];
    buf[0] = static_cast<std::uint8_t>(along_x ? kXOps[form] : kYOps[form]);
    PutLE(buf + 1, v, w);
    n = 1 + w;
  }
  Append(buf, static_cast<std::size_t>(n));
  return true;
}

bool JobStream::EmitMoveZ(double dz, int& iz, bool emit) {
  if (failed_) return false;
  double rz = rem_z_;
  std::int64_t v = 0;
  if (!ToMicrons(dz, Carry::kZ, rz, v)) {
    return Fail("Z move (" + Number(dz) + " mm) is not finite or does not fit a 32-bit move");
  }
  rem_z_ = rz;
  iz = static_cast<int>(v);
  if (!emit || v == 0) return true;
  // Z has no 8-bit form, so forms 0 and 1 both use the 16-bit move.
  const bool narrow = FormOf(v) < 2;
  std::uint8_t buf[kLongestInstruction] = {};
  buf[0] = static_cast<std::uint8_t>(narrow ? JobOpcode::kMoveZ16 : JobOpcode::kMoveZ32);
  const int w = narrow ? 2 : 4;
  PutLE(buf + 1, v, w);
  Append(buf, static_cast<std::size_t>(1 + w));
  return true;
}

// It does not test failed_ itself; every caller does. An out-of-range operand fails before Append,
// so no partial instruction reaches the stream.
bool JobStream::WriteOperands(const JobOpcodeInfo& info, const std::int64_t* operands) {
  std::uint8_t buf[kLongestInstruction] = {};
  buf[0] = static_cast<std::uint8_t>(info.opcode);
  int n = 1;
  for (int i = 0; i < info.operand_count; ++i) {
    const Range range = OperandRange(info.operands[i]);
    if (operands[i] < range.lo || operands[i] > range.hi) {
      return Fail(OpcodeName(info) + ", operand " + Number(static_cast<std::int64_t>(i + 1)) +
                  ": " + Number(operands[i]) + " does not fit " + range.what + " operand");
    }
    const int w = JobOperandWidth(info.operands[i]);
    PutLE(buf + n, operands[i], w);
    n += w;
  }
  Append(buf, static_cast<std::size_t>(n));
  // Only laser-on opcodes set fires_laser_, and only Clear resets it.
  if (info.opcode == JobOpcode::kLaser1On || info.opcode == JobOpcode::kLaser2On)
    fires_laser_ = true;
  return true;
}

// Each value is multiplied by the table scale and truncated toward zero: start speed (scale 10)
// with 12.37 gives 123.7, which becomes 123. The range check follows in WriteOperands.
bool JobStream::Write(JobOpcode op, std::initializer_list<double> values) {
  if (failed_) return false;
  const JobOpcodeInfo* info = FindJobOpcode(static_cast<std::uint8_t>(op));
  if (info == nullptr)
    return Fail("byte " + Number(static_cast<std::int64_t>(op)) + " is not an opcode");
  if (IsMoveOrHead(op)) return Fail(OpcodeName(*info) + " has its own writer");
  if (values.size() != info->operand_count) {
    return Fail(OpcodeName(*info) + " takes " +
                Number(static_cast<std::int64_t>(info->operand_count)) + " operands, not " +
                Number(static_cast<std::int64_t>(values.size())));
  }
  // Five slots suffice: the matching count was just checked, and the table's largest count is five
  // (layer process values).
  std::int64_t operands[5] = {};
  int i = 0;
  for (double v : values) {
    const double scaled = v * info->scale;
    if (!Truncate(scaled, operands[i])) {
      return Fail(OpcodeName(*info) + ", operand " + Number(static_cast<std::int64_t>(i + 1)) +
                  ": " + Number(v) + " × " + Number(info->scale) + " is not a finite operand");
    }
    ++i;
  }
  return WriteOperands(*info, operands);
}

// The operands are already in operand units and are written without scaling or truncation.
bool JobStream::WriteScaled(JobOpcode op, std::initializer_list<std::int64_t> operands) {
  if (failed_) return false;
  const JobOpcodeInfo* info = FindJobOpcode(static_cast<std::uint8_t>(op));
  if (info == nullptr)
    return Fail("byte " + Number(static_cast<std::int64_t>(op)) + " is not an opcode");
  if (IsMoveOrHead(op)) return Fail(OpcodeName(*info) + " has its own writer");
  if (operands.size() != info->operand_count) {
    return Fail(OpcodeName(*info) + " takes " +
                Number(static_cast<std::int64_t>(info->operand_count)) + " operands, not " +
                Number(static_cast<std::int64_t>(operands.size())));
  }
  std::int64_t values[5] = {};
  int i = 0;
  for (std::int64_t v : operands) values[i++] = v;
  return WriteOperands(*info, values);
}

// This calls WriteOperands directly to get past the IsMoveOrHead refusal. The 32-bit length is
// written as 0, and PatchJobLength overwrites it.
bool JobStream::WriteJobHead() {
  if (failed_) return false;
  const std::int64_t operands[2] = {0, 0};
  return WriteOperands(*FindJobOpcode(static_cast<std::uint8_t>(JobOpcode::kJobHead)), operands);
}

bool JobStream::WriteEnd() {
  return Write(JobOpcode::kEnd, {});
}

// The job head is the opcode at byte 0, a flag at byte 1, then the length at bytes 2 to 5, so the
// patch goes at offset 2. The length counts every byte so far, the head included, so bytes
// appended later are not counted.
bool JobStream::PatchJobLength() {
  if (failed_) return false;
  const int head = JobOpcodeLength(static_cast<std::uint8_t>(JobOpcode::kJobHead));
  if (size_ < static_cast<std::size_t>(head) ||
      bytes_[0] != static_cast<std::uint8_t>(JobOpcode::kJobHead)) {
    return Fail("the stream does not begin with a job head; its length cannot be set");
  }
  if (size_ > static_cast<std::size_t>(kInt32Max)) {
    return Fail("the job is longer than a 32-bit length can tell");
  }
  PutLE(bytes_.data() + 2, static_cast<std::int64_t>(size_), 4);
  return true;
}

// Both ints pass through the scale of 1.0 unchanged, and each must fit 0..255.
bool JobStream::WriteLayerSelect(int pause_flag, int tool_kind) {
  return Write(JobOpcode::kLayerSelect,
               {static_cast<double>(pause_flag), static_cast<double>(tool_kind)});
}

bool JobStream::WriteLaser(int laser, bool on) {
  if (laser == 1) return Write(on ? JobOpcode::kLaser1On : JobOpcode::kLaser1Off, {});
  if (laser == 2) return Write(on ? JobOpcode::kLaser2On : JobOpcode::kLaser2Off, {});
  if (failed_) return false;
  return Fail("there is no laser " + Number(static_cast<std::int64_t>(laser)));
}
