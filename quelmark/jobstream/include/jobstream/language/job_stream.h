// The controller job stream: the byte vector every job builder appends to,
// together with the sub-micrometre remainders of the X, Y and Z positions
// that make the emitted integer moves follow the real ones.
//
// Every operand is checked against its width when it is written. A value
// that does not fit (or is not finite) fails the stream: nothing of that
// instruction is appended, the first failure's message is kept and every
// later write is refused until Clear(). Builders test failed() once at the
// end and drop the job; in-range output is the controller's byte layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "jobstream/language/job_opcode.h"

// Appends the low `width` bytes of `value`, least significant first, for a
// width of 1, 2 or 4. A value that the width cannot hold, signed or unsigned
// (−128..255, −32768..65535, −2³¹..2³²−1), and any other width append
// nothing and return false. The job file writer and the machine windows use
// it on their own byte vectors.
bool AppendValue(std::vector<std::uint8_t>& out, std::int64_t value, int width);

class JobStream {
 public:
  // No instruction is longer (the opcode table is checked against it).
  static constexpr std::size_t kLongestInstruction = 16;

  const std::vector<std::uint8_t>& bytes() const {
    bytes_.resize(size_);  // drops the room ahead; never reallocates
    return bytes_;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void Reserve(std::size_t n) { bytes_.reserve(n); }

  // Empties the bytes and forgets a failure; the remainders are kept (the
  // job builder resets X and Y itself, Z carries on from job to job).
  void Clear();

  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  // Whether a laser was switched on since the last Clear(): a stream that
  // never does cuts nothing.
  bool fires_laser() const { return fires_laser_; }

  // Not yet emitted fractions of a micrometre. The setters take a fraction
  // (|r| ≤ 1) and refuse anything else, leaving the remainder unchanged.
  double remainder_x() const { return rem_x_; }
  double remainder_y() const { return rem_y_; }
  double remainder_z() const { return rem_z_; }
  bool SetRemainderX(double r);
  bool SetRemainderY(double r);
  bool SetRemainderZ(double r);
  void ResetXYRemainders() { rem_x_ = rem_y_ = 0.0; }
  // Adds fractions to the X and Y remainders: a planned path is written from
  // zero remainders and hands the ones it found on to the moves after it.
  // The sum may reach past one micrometre (the next move takes the whole
  // micrometre up); anything not finite or beyond two is refused unchanged.
  bool AddXYRemainders(double rx, double ry);

  // Relative XY move in mm. Converts each axis into whole micrometres with its
  // remainder (ix, iy) and, when emit is set, appends the shortest move form
  // that holds both (nothing for a null move). With emit clear it only
  // converts; the remainders change all the same. A move that is not finite
  // or does not fit the 32-bit form fails the stream and changes nothing.
  bool EmitMoveXY(double dx, double dy, int& ix, int& iy, bool emit);
  // The same for Z (no 8-bit form, one correction step at ±1 µm).
  bool EmitMoveZ(double dz, int& iz, bool emit);

  // An instruction whose operands are real values: each is multiplied by the
  // opcode's scale, truncated toward zero and checked against its operand.
  // Moves and the job head have their own writers and are refused here.
  bool Write(JobOpcode op, std::initializer_list<double> values);
  // The same with operands already in the instruction's units (no scale):
  // for values the controller takes as computed integers.
  bool WriteScaled(JobOpcode op, std::initializer_list<std::int64_t> operands);

  bool WriteJobHead();  // 16 with a zero length
  bool WriteEnd();      // 0
  // Puts the stream's size into the length operand of the leading job head.
  // Refused (nothing written) when the stream does not begin with a head.
  bool PatchJobLength();
  bool WriteLayerSelect(int pause_flag, int tool_kind);
  bool WriteLayerValues(double speed, double laser1_max, double laser1_min, double laser2_max,
                        double laser2_min) {
    return Write(JobOpcode::kLayerValues, {speed, laser1_max, laser1_min, laser2_max, laser2_min});
  }
  bool WriteDwell(double ms) { return Write(JobOpcode::kDwell, {ms}); }
  bool WriteLaser(int laser, bool on);  // laser 1 or 2

 private:
  // Appends one instruction's bytes (a few). The vector is kept a little
  // longer than the stream, so that an instruction is one copy into room
  // already there: vector::insert takes its general path for every such
  // span, a large share of a build.
  // The whole buffer of an instruction is copied, a fixed size the compiler
  // turns into two stores; what lies past n is overwritten by the next one.
  void Append(const std::uint8_t (&buf)[kLongestInstruction], std::size_t n) {
    if (bytes_.size() - size_ < kLongestInstruction) MakeRoom(kLongestInstruction);
    std::memcpy(bytes_.data() + size_, buf, kLongestInstruction);
    size_ += n;
  }
  void MakeRoom(std::size_t n);
  bool Fail(std::string message);
  bool WriteOperands(const JobOpcodeInfo& info, const std::int64_t* operands);

  // The stream is bytes_[0, size_); bytes_ may run on beyond it with room
  // for the next instructions.
  mutable std::vector<std::uint8_t> bytes_;
  std::size_t size_ = 0;
  double rem_x_ = 0.0;
  double rem_y_ = 0.0;
  double rem_z_ = 0.0;
  bool failed_ = false;
  bool fires_laser_ = false;
  std::string error_;
};
