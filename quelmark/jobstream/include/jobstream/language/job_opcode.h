// The controller's job language: one opcode byte followed by a fixed number
// of little-endian operand bytes. The length of every instruction follows
// from its opcode alone, so this table is all a reader needs to walk a job.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class JobOpcode : std::uint8_t {
  kEnd = 0,
  kJobHead = 16,       // byte 0, i32 job length (patched by the job file writer)
  kLayerSelect = 17,   // byte pause flag, byte tool kind
  kLayerValues = 18,   // i16 speed, laser 1 max/min, laser 2 max/min power (×10)
  kDwell = 19,         // i16 ms
  kStartSpeed = 20,    // i16 ×10
  kAcceleration = 21,  // 16-bit, mm/s² unscaled, read unsigned
  kTargetSpeed = 22,   // i16 ×10
  kMoveXY32 = 23,
  kMoveXY16 = 24,
  kMoveX32 = 25,
  kMoveX16 = 26,
  kMoveY32 = 27,
  kMoveY16 = 28,
  kLaser1On = 29,
  kLaser1Off = 30,
  kLaser2On = 31,
  kLaser2Off = 32,
  kMoveZ32 = 33,
  kMoveZ16 = 34,
  kZStartSpeed = 35,    // i16 ×10
  kZAcceleration = 36,  // i16 ×10
  kZTargetSpeed = 37,   // i16 ×10
  kReserved = 38,       // one byte; readers skip it, nothing writes it
  kSmartNoGrid = 39,
  kPowerRampDepth = 40,    // two i16 ×10
  kPowerRampRate = 41,     // two i32, 0.001 %/s
  kRasterStartSpeed = 42,  // i16 ×10
  kMirrorBegin = 43,       // two i32 µm
  kMirrorEnd = 44,
  kMoveXY8 = 45,
  kMoveX8 = 46,
  kMoveY8 = 47,
  kJerk = 52,               // i32 ×1000
  kPathStartSpeed = 53,     // i32 ×1000
  kPhaseAcceleration = 54,  // i32 ×1000
  kPhaseEndSpeed = 55,      // i32 ×1000
  kPhaseBoundSpeed = 56,    // i32 ×1000
  kStartAcceleration = 57,  // i32 ×1000
  kClampDown = 65,          // i16 ms
  kClampUp = 66,            // i16 ms
  kDotBegin = 67,           // two i32 µm
  kDotEnd = 68,
  kHeadDistance = 70,  // i32 µm
};

// How one operand is stored and which values it can hold.
enum class JobOperandKind : std::uint8_t {
  kFlag8,   // one unsigned byte, 0..255
  kInt8,    // −128..127
  kInt16,   // −32768..32767
  kUInt16,  // 0..65535 (the controller reads it unsigned)
  kInt32,   // −2³¹..2³¹−1
};

int JobOperandWidth(JobOperandKind kind);

struct JobOpcodeInfo {
  JobOpcode opcode;
  std::uint8_t length;  // opcode byte included
  std::uint8_t operand_count;
  std::array<JobOperandKind, 5> operands;
  double scale;  // a real operand value is multiplied by this and truncated toward zero
  std::string_view name;
};

// The table entry of a byte, or null when the byte is not an opcode.
const JobOpcodeInfo* FindJobOpcode(std::uint8_t byte);

// The instruction length of an opcode byte, 0 when the byte is not an opcode.
int JobOpcodeLength(std::uint8_t byte);
