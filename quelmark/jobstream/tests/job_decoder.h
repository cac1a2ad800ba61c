// Reference decoder of the job language for tests. It keeps its own operand
// layouts (not the library's table), so a wrong length or width on either
// side shows up as a stream that does not decode.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "jobstream/language/job_stream.h"

namespace jobtest {

struct Instruction {
  std::uint8_t op = 0;
  std::vector<std::int64_t> operands;
  std::size_t offset = 0;
};

struct Decoded {
  std::vector<Instruction> instructions;
  bool complete = true;  // ended exactly on an instruction boundary
  std::string problem;
};

// Operand codes: b unsigned byte, c signed byte, s i16, u u16, i i32.
// Returns null for a byte that is not an opcode.
inline const char* OperandLayout(std::uint8_t op) {
  switch (op) {
    case 0:
      return "";
    case 16:
      return "bi";
    case 17:
      return "bb";
    case 18:
      return "sssss";
    case 19:
      return "s";
    case 20:
      return "s";
    case 21:
      return "u";
    case 22:
      return "s";
    case 23:
      return "ii";
    case 24:
      return "ss";
    case 25:
      return "i";
    case 26:
      return "s";
    case 27:
      return "i";
    case 28:
      return "s";
    case 29:
    case 30:
    case 31:
    case 32:
      return "";
    case 33:
      return "i";
    case 34:
      return "s";
    case 35:
    case 36:
    case 37:
      return "s";
    case 38:
      return "b";
    case 39:
      return "";
    case 40:
      return "ss";
    case 41:
      return "ii";
    case 42:
      return "s";
    case 43:
      return "ii";
    case 44:
      return "";
    case 45:
      return "cc";
    case 46:
    case 47:
      return "c";
    case 52:
    case 53:
    case 54:
    case 55:
    case 56:
    case 57:
      return "i";
    case 65:
    case 66:
      return "s";
    case 67:
      return "ii";
    case 68:
      return "";
    case 70:
      return "i";
    default:
      return nullptr;
  }
}

inline int CodeWidth(char c) {
  return c == 'i' ? 4 : (c == 's' || c == 'u') ? 2 : 1;
}

inline std::int64_t ReadOperand(const std::uint8_t* p, char code) {
  std::uint32_t u = 0;
  const int w = CodeWidth(code);
  for (int i = 0; i < w; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  switch (code) {
    case 'b':
      return u;
    case 'c':
      return static_cast<std::int8_t>(u);
    case 's':
      return static_cast<std::int16_t>(u);
    case 'u':
      return static_cast<std::uint16_t>(u);
    default:
      return static_cast<std::int32_t>(u);
  }
}

inline Decoded Decode(std::span<const std::uint8_t> bytes) {
  Decoded out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const char* layout = OperandLayout(bytes[at]);
    if (layout == nullptr) {
      out.complete = false;
      out.problem =
          "byte " + std::to_string(bytes[at]) + " at " + std::to_string(at) + " is not an opcode";
      return out;
    }
    std::size_t len = 1;
    for (const char* c = layout; *c != '\0'; ++c) len += CodeWidth(*c);
    if (at + len > bytes.size()) {
      out.complete = false;
      out.problem = "instruction " + std::to_string(bytes[at]) + " at " + std::to_string(at) +
                    " runs past the end";
      return out;
    }
    Instruction ins;
    ins.op = bytes[at];
    ins.offset = at;
    std::size_t p = at + 1;
    for (const char* c = layout; *c != '\0'; ++c) {
      ins.operands.push_back(ReadOperand(bytes.data() + p, *c));
      p += CodeWidth(*c);
    }
    out.instructions.push_back(std::move(ins));
    at += len;
  }
  return out;
}

// Decodes a stream a test produced and fails the test unless it ends on an
// instruction boundary.
inline std::vector<Instruction> ExpectDecodes(const JobStream& stream) {
  Decoded d = Decode(stream.bytes());
  EXPECT_TRUE(d.complete) << d.problem;
  return std::move(d.instructions);
}

struct MoveTotals {
  std::int64_t x = 0, y = 0, z = 0;
};

inline MoveTotals SumMoves(const std::vector<Instruction>& instructions) {
  MoveTotals t;
  for (const Instruction& i : instructions) {
    switch (i.op) {
      case 23:
      case 24:
      case 45:
        t.x += i.operands[0], t.y += i.operands[1];
        break;
      case 25:
      case 26:
      case 46:
        t.x += i.operands[0];
        break;
      case 27:
      case 28:
      case 47:
        t.y += i.operands[0];
        break;
      case 33:
      case 34:
        t.z += i.operands[0];
        break;
      default:
        break;
    }
  }
  return t;
}

}  // namespace jobtest

namespace jobtest {

// An instruction as tests write it: the opcode and its operands.
struct Op {
  int op = 0;
  std::vector<std::int64_t> operands;
  bool operator==(const Op&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Op& o) {
  os << o.op << "(";
  for (std::size_t i = 0; i < o.operands.size(); ++i) os << (i ? "," : "") << o.operands[i];
  return os << ")";
}

inline std::vector<Op> Ops(std::span<const std::uint8_t> bytes) {
  Decoded d = Decode(bytes);
  EXPECT_TRUE(d.complete) << d.problem;
  std::vector<Op> out;
  for (const Instruction& i : d.instructions) out.push_back({i.op, i.operands});
  return out;
}

inline std::vector<Op> Ops(const JobStream& stream) {
  return Ops(stream.bytes());
}

// The opcodes alone, for sequences whose operands a test does not pin.
inline std::vector<int> Opcodes(const std::vector<Op>& ops) {
  std::vector<int> out;
  for (const Op& o : ops) out.push_back(o.op);
  return out;
}

}  // namespace jobtest
