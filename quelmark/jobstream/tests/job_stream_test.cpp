// Opcode table, job head and length, checked operands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

#include "job_decoder.h"
#include "jobstream/language/job_stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each of the 256 byte values is checked against the reference decoder's operand layout. A null
// layout means the byte is not an opcode, so its length must be 0 and FindJobOpcode must return
// null.
TEST(JobOpcodeTable, LengthsAgreeWithTheReferenceDecoder) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const auto byte = static_cast<std::uint8_t>(b);
    const char* layout = jobtest::OperandLayout(byte);
    if (layout == nullptr) {
      EXPECT_EQ(JobOpcodeLength(byte), 0);
      EXPECT_EQ(FindJobOpcode(byte), nullptr);
      continue;
    }
    // The opcode byte itself counts as 1. Each layout character then adds the width of one
    // operand.
    int length = 1;
    for (const char* c = layout; *c != '\0'; ++c) length += jobtest::CodeWidth(*c);
    EXPECT_EQ(JobOpcodeLength(byte), length);
  }
  // The gaps of the language.
  for (int b : {1, 15, 48, 51, 58, 64, 69, 71, 255}) {
    // These bytes fall inside the numbered range but have no opcode, so the writer must treat them
    // as unknown.
    EXPECT_EQ(JobOpcodeLength(static_cast<std::uint8_t>(b)), 0) << b;
  }
}

// The head is opcode 16, a one-byte operand and a four-byte length field in bytes 2 to 5. WriteEnd
// appends a single 0, so the empty job is 7 bytes long.
TEST(JobStreamHead, EmptyJobAndItsLength) {
  JobStream s;
  ASSERT_TRUE(s.WriteJobHead());
  ASSERT_TRUE(s.WriteEnd());
  EXPECT_EQ(s.bytes(), (Bytes{16, 0, 0, 0, 0, 0, 0}));
  // The patched length is the size of the whole stream, head and end byte included: 7, stored
  // little-endian in bytes 2 to 5.
  ASSERT_TRUE(s.PatchJobLength());
  EXPECT_EQ(s.bytes(), (Bytes{16, 0, 7, 0, 0, 0, 0}));
  const auto ins = jobtest::ExpectDecodes(s);
  ASSERT_EQ(ins.size(), 2u);
  // The decoder sees only the head and the end instruction, and reads the head's operands back as
  // 0 and the patched 7.
  EXPECT_EQ(ins[0].operands, (std::vector<std::int64_t>{0, 7}));
}

TEST(JobStreamHead, LengthOfALongerJob) {
  JobStream s;
  ASSERT_TRUE(s.WriteJobHead());
  int ix = 0, iy = 0;
  // Move encodings vary in width, so the expected length is not a fixed constant. It is taken from
  // size() after the end byte is written.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(s.EmitMoveXY(40, 0.01 * i, ix, iy, true));
  ASSERT_TRUE(s.WriteEnd());
  ASSERT_TRUE(s.PatchJobLength());
  const auto ins = jobtest::ExpectDecodes(s);
  // The head's second operand must equal the final stream size, whatever widths the 100 moves
  // took.
  EXPECT_EQ(ins.front().operands[1], static_cast<std::int64_t>(s.size()));
}

// PatchJobLength needs a job head at offset 0. An empty stream, a stream shorter than a head and a
// stream with any other first instruction are all refused. The bytes stay unchanged, and even the
// empty stream is marked failed.
TEST(JobStreamHead, PatchingAStreamWithoutAHeadWritesNothing) {
  JobStream empty;
  EXPECT_FALSE(empty.PatchJobLength());
  EXPECT_TRUE(empty.empty());
  EXPECT_TRUE(empty.failed());

  JobStream shorter;  // one byte, shorter than a head
  ASSERT_TRUE(shorter.WriteEnd());
  EXPECT_FALSE(shorter.PatchJobLength());
  EXPECT_EQ(shorter.bytes(), (Bytes{0}));

  JobStream headless;  // long enough, but not a job head in front
  // Opcode 18 with five two-byte operands is 11 bytes, longer than a head, so only the leading
  // opcode causes the refusal.
  ASSERT_TRUE(headless.Write(JobOpcode::kLayerValues, {10, 20, 30, 40, 50}));
  const Bytes before = headless.bytes();
  EXPECT_FALSE(headless.PatchJobLength());
  EXPECT_EQ(headless.bytes(), before);
  EXPECT_NE(headless.error().find("job head"), std::string::npos);
}

// The stream keeps room ahead of its bytes and copies whole instruction
// buffers into it: reading the bytes between writes, many times over the
// room's steps, and clearing must show exactly the instructions written.
TEST(JobStreamHead, ReadingBetweenWritesShowsExactlyTheStream) {
  // Both streams receive identical writes, but only `read` has its bytes and size taken
  // mid-stream. Matching results show that reading does not disturb how buffered instructions
  // reach the byte vector.
  JobStream read, unread;
  // The second pass runs on the same objects after Clear, so any bytes left over from the first
  // pass would show up as a mismatch.
  for (int pass = 0; pass < 2; ++pass) {
    read.Clear();
    unread.Clear();
    std::vector<std::size_t> sizes;
    std::vector<Bytes> seen;
    for (JobStream* s : {&read, &unread}) ASSERT_TRUE(s->WriteJobHead());
    int ix = 0, iy = 0, iz = 0;
    for (int i = 0; i < 6000; ++i) {
      for (JobStream* s : {&read, &unread}) {
        switch (i % 4) {
          case 0:
            ASSERT_TRUE(s->EmitMoveXY(0.05 * (i % 7), 40.0 * (i % 3), ix, iy, true));
            break;
          case 1:
            ASSERT_TRUE(s->EmitMoveZ(0.5 + i % 5, iz, true));
            break;
          case 2:
            ASSERT_TRUE(s->WriteLayerValues(100 + i % 9, 50, 10, 0, 0));
            break;
          default:
            ASSERT_TRUE(s->WriteLaser(1, i % 8 == 3));
            break;
        }
      }
      // A snapshot is taken at i = 0, 97, … 5917, which is 62 snapshots spread across many growth
      // steps of the buffer.
      if (i % 97 == 0) {
        seen.push_back(read.bytes());
        sizes.push_back(read.size());
      }
    }
    for (JobStream* s : {&read, &unread}) {
      ASSERT_TRUE(s->WriteEnd());
      ASSERT_TRUE(s->PatchJobLength());
    }
    const Bytes whole = unread.bytes();
    EXPECT_EQ(read.bytes(), whole);
    EXPECT_EQ(read.size(), whole.size());
    for (std::size_t k = 0; k < seen.size(); ++k) {
      ASSERT_EQ(seen[k].size(), sizes[k]);
      ASSERT_LE(seen[k].size(), whole.size());
      // The head's length was patched at the end only.
      EXPECT_TRUE(std::equal(seen[k].begin() + 6, seen[k].end(), whole.begin() + 6)) << k;
    }
    jobtest::ExpectDecodes(read);
  }
}

// Scaled operands are truncated toward zero. For layer values, 100 → 1000, 80.5 → 805, 10 → 100,
// 3276.7 → 32767 and −1.25 → −12, each written as a little-endian int16. Start speed 5.26 → 52,
// and target speed −0.19 → −1 (0xFFFF).
TEST(JobStreamWriters, OperandsInRangeKeepTheControllerLayout) {
  struct Case {
    const char* name;
    bool (*write)(JobStream&);
    Bytes expected;
  };
  const Case cases[] = {
      {"layer select", [](JobStream& s) { return s.WriteLayerSelect(1, 2); }, {17, 1, 2}},
      {"layer values",
       [](JobStream& s) { return s.WriteLayerValues(100, 80.5, 10, 3276.7, -1.25); },
       {18, 0xE8, 0x03, 0x25, 0x03, 0x64, 0x00, 0xFF, 0x7F, 0xF4, 0xFF}},
      {"dwell", [](JobStream& s) { return s.WriteDwell(32767.9); }, {19, 0xFF, 0x7F}},
      {"start speed",
       [](JobStream& s) { return s.Write(JobOpcode::kStartSpeed, {5.26}); },
       {20, 52, 0}},
      {"acceleration read unsigned",
       [](JobStream& s) { return s.Write(JobOpcode::kAcceleration, {65535}); },
       {21, 0xFF, 0xFF}},
      {"target speed",
       [](JobStream& s) { return s.Write(JobOpcode::kTargetSpeed, {-0.19}); },
       {22, 0xFF, 0xFF}},
      {"lasers",
       [](JobStream& s) {
         // Each laser has its own on and off opcode, with no operands: laser 1 uses 29 and 30,
         // laser 2 uses 31 and 32.
         return s.WriteLaser(1, true) && s.WriteLaser(1, false) && s.WriteLaser(2, true) &&
                s.WriteLaser(2, false);
       },
       {29, 30, 31, 32}},
      {"Z acceleration",
       [](JobStream& s) { return s.Write(JobOpcode::kZAcceleration, {150}); },
       {36, 0xDC, 0x05}},
      {"power ramp rate",
       [](JobStream& s) {
         // The power ramp rate uses four-byte operands scaled by 1000: 12.5 → 12500 (0x30D4) and
         // −0.001 → −1.
         return s.Write(JobOpcode::kPowerRampRate, {12.5, -0.001});
       },
       {41, 0xD4, 0x30, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"jerk",
       [](JobStream& s) { return s.Write(JobOpcode::kJerk, {40000}); },
       {52, 0x00, 0x5A, 0x62, 0x02}},
      {"clamp",
       [](JobStream& s) { return s.Write(JobOpcode::kClampDown, {500}); },
       {65, 0xF4, 0x01}},
      {"dotted cutting",
       [](JobStream& s) {
         // Dot begin scales both operands by 1000 into four bytes (0.5 → 500, 2 → 2000). Dot end
         // is a bare opcode 68.
         return s.Write(JobOpcode::kDotBegin, {0.5, 2}) && s.Write(JobOpcode::kDotEnd, {});
       },
       {67, 0xF4, 0x01, 0, 0, 0xD0, 0x07, 0, 0, 68}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobStream s;
    EXPECT_TRUE(c.write(s)) << s.error();
    EXPECT_EQ(s.bytes(), c.expected);
    jobtest::ExpectDecodes(s);
  }
}

// Each write overflows its scaled width or is malformed. For example, 3276.8 × 10 = 32768 exceeds
// int16, 3300 × 10 = 33000 does too, and 2147484 × 1000 = 2147484000 exceeds int32. The error text
// must name the offending opcode, operand or reason.
TEST(JobStreamWriters, OperandsOutOfRangeFailInsteadOfWrapping) {
  struct Case {
    const char* name;
    bool (*write)(JobStream&);
    const char* mention;
  };
  const Case cases[] = {
      {"speed above the ×10 16-bit operand",
       [](JobStream& s) { return s.Write(JobOpcode::kStartSpeed, {3276.8}); }, "opcode 20"},
      {"acceleration above 65535",
       [](JobStream& s) { return s.Write(JobOpcode::kAcceleration, {65536}); }, "opcode 21"},
      {"negative acceleration",
       [](JobStream& s) { return s.Write(JobOpcode::kAcceleration, {-1}); }, "unsigned 16-bit"},
      {"dwell above 32767 ms", [](JobStream& s) { return s.WriteDwell(32768); }, "opcode 19"},
      {"laser power above the operand",
       [](JobStream& s) { return s.WriteLayerValues(100, 50, 10, 3300, 10); }, "operand 4"},
      {"jerk beyond 32 bits", [](JobStream& s) { return s.Write(JobOpcode::kJerk, {2147484}); },
       "opcode 52"},
      {"not a number",
       [](JobStream& s) { return s.Write(JobOpcode::kPathStartSpeed, {std::nan("")}); },
       "not a finite"},
      {"infinite dwell",
       [](JobStream& s) { return s.WriteDwell(std::numeric_limits<double>::infinity()); },
       "not a finite"},
      {"layer flag above a byte", [](JobStream& s) { return s.WriteLayerSelect(256, 0); },
       "opcode 17"},
      {"negative tool kind", [](JobStream& s) { return s.WriteLayerSelect(0, -1); }, "opcode 17"},
      {"no such laser", [](JobStream& s) { return s.WriteLaser(3, true); }, "laser 3"},
      {"moves have their own encoder",
       [](JobStream& s) { return s.Write(JobOpcode::kMoveX8, {1}); }, "own writer"},
      {"wrong operand count", [](JobStream& s) { return s.Write(JobOpcode::kLaser1On, {1}); },
       "takes 0 operands"},
      {"not an opcode", [](JobStream& s) { return s.Write(static_cast<JobOpcode>(5), {}); },
       "not an opcode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobStream s;
    ASSERT_TRUE(s.WriteJobHead());
    const Bytes before = s.bytes();
    EXPECT_FALSE(c.write(s));
    EXPECT_TRUE(s.failed());
    EXPECT_NE(s.error().find(c.mention), std::string::npos) << s.error();
    // A refused write leaves the bytes exactly as they were after the head, with no partial
    // instruction.
    EXPECT_EQ(s.bytes(), before);
    // Later writes are refused; the first message stays.
    const std::string first = s.error();
    EXPECT_FALSE(s.WriteEnd());
    // This later write would fail on its own as well. The check is that it is refused without
    // replacing the first error message.
    EXPECT_FALSE(s.WriteDwell(1e9));
    EXPECT_EQ(s.error(), first);
    EXPECT_EQ(s.bytes(), before);
    jobtest::ExpectDecodes(s);
  }
}

// Only widths 1, 2 and 4 are accepted. A value fits if it lies in either the signed or the
// unsigned range of its width: −128…255, −32768…65535, or INT32_MIN…0xFFFFFFFF. Accepted values
// are written little-endian.
TEST(JobAppendValue, WidthsAndRanges) {
  struct Case {
    std::int64_t value;
    int width;
    Bytes expected;  // empty: refused
  };
  const Case cases[] = {
      {0x12345678, 4, {0x78, 0x56, 0x34, 0x12}},
      {-2, 2, {0xFE, 0xFF}},
      {65535, 2, {0xFF, 0xFF}},
      {-32768, 2, {0x00, 0x80}},
      {255, 1, {0xFF}},
      {-128, 1, {0x80}},
      {0xFFFFFFFFLL, 4, {0xFF, 0xFF, 0xFF, 0xFF}},
      {std::numeric_limits<std::int32_t>::min(), 4, {0, 0, 0, 0x80}},
      {7, 3, {}},
      {7, 0, {}},
      {7, 8, {}},
      {256, 1, {}},
      {-129, 1, {}},
      {65536, 2, {}},
      {-32769, 2, {}},
      {0x100000000LL, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " width " << c.width);
    // The leading 0xAA checks two things: a value is appended without touching existing bytes, and
    // a refusal appends nothing.
    Bytes out{0xAA};
    EXPECT_EQ(AppendValue(out, c.value, c.width), !c.expected.empty());
    Bytes want{0xAA};
    want.insert(want.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(out, want);
  }
}

}  // namespace
