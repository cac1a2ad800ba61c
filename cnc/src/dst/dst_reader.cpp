/*
 * Decodes a DST embroidery file into records holding absolute positions in mm. Read resets the
 * reader, parses the header's keyed values, then passes each 3-byte record through DecodeDstRecord
 * and Append. DecodeDstRecord finds each byte's share of the move in per-byte lookup tables.
 * Append keeps the running position in whole units and the running colour count.
 */
#include "dst_reader.h"

#include <array>

#include "cnc/base/abort_flag.h"
#include "cnc/base/leading_number.h"

namespace {

constexpr double kMmPerUnit = 0.1;

int Bit(unsigned v, int n) {
  return static_cast<int>((v >> n) & 1U);
}

// What each byte of a record adds to the move, computed once: byte 0 carries
// the steps of 1 and 9, byte 1 of 3 and 27, byte 2 of 81 and the type.
struct ByteMoves {
  std::array<std::array<signed char, 256>, 3> dx{};
  std::array<std::array<signed char, 256>, 3> dy{};
};

// The tables are built once, on the first call, with 256 entries for each byte position. Example:
// byte 0 = 0x05 sets bits 0 and 2, so dx = 1 + 9 = 10 units; the same value in byte 1 gives 3 + 27
// = 30.
const ByteMoves& Moves() {
  static const ByteMoves table = [] {
    ByteMoves t;
    for (unsigned v = 0; v < 256; ++v) {
      const int low = Bit(v, 0) - Bit(v, 1);
      const int high = Bit(v, 2) - Bit(v, 3);
      const int up_low = Bit(v, 7) - Bit(v, 6);
      const int up_high = Bit(v, 5) - Bit(v, 4);
      t.dx[0][v] = static_cast<signed char>(low + 9 * high);
      t.dy[0][v] = static_cast<signed char>(up_low + 9 * up_high);
      t.dx[1][v] = static_cast<signed char>(3 * low + 27 * high);
      t.dy[1][v] = static_cast<signed char>(3 * up_low + 27 * up_high);
      t.dx[2][v] = static_cast<signed char>(81 * high);
      t.dy[2][v] = static_cast<signed char>(81 * up_high);
    }
    return t;
  }();
  return table;
}

}  // namespace

DstMove DecodeDstRecord(unsigned char b0, unsigned char b1, unsigned char b2) {
  const ByteMoves& m = Moves();
  DstMove move;
  move.dx = m.dx[0][b0] + m.dx[1][b1] + m.dx[2][b2];
  move.dy = m.dy[0][b0] + m.dy[1][b1] + m.dy[2][b2];
  // 0xF3 also matches the colour-change mask (0xF3 & 0xC3 == 0xC3), so the end test must come
  // first. Any other byte leaves the record a stitch.
  if (b2 == 0xF3)
    move.type = kDstEnd;
  else if ((b2 & 0xC3) == 0x83)
    move.type = kDstJump;
  else if ((b2 & 0xC3) == 0xC3)
    move.type = kDstColourChange;
  return move;
}

DstReader::Result DstReader::Read(std::string_view file, const bool& abort) {
  *this = DstReader();
  // The reader was reset just above, so positions start at the origin and a refused file leaves no
  // records or header values.
  if (file.size() < kDstHeaderSize) return Result::kDamaged;
  ReadHeader(file.substr(0, kDstHeaderSize));
  // Only whole records count: a 520-byte file gives (520 - 512) / 3 = 2 records, and its last 2
  // bytes are not read.
  const std::size_t count = (file.size() - kDstHeaderSize) / kDstRecordSize;
  records_.reserve(count);
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data()) + kDstHeaderSize;
  for (std::size_t i = 0; i < count; ++i) {
    ReportReadProgress(i, count);
    if (AbortRequested(abort)) return Result::kAborted;
    const unsigned char* r = bytes + i * kDstRecordSize;
    Append(DecodeDstRecord(r[0], r[1], r[2]));
  }
  return Result::kRead;
}

void DstReader::ReadHeader(std::string_view header) {
  // "XX:value" up to the next CR, wherever the byte two on is a colon; the
  // scan and every value stay inside the header.
  std::size_t i = 0;
  while (i + 2 < header.size()) {
    if (header[i + 2] != ':') {
      ++i;
      continue;
    }
    const std::string_view key = header.substr(i, 2);
    std::size_t end = header.find('\r', i + 3);
    if (end == std::string_view::npos) end = header.size();
    const std::string_view value = header.substr(i + 3, end - (i + 3));
    if (key == "LA")
      label.assign(value);
    else if (key == "ST")
      stitches = LeadingInteger(value);
    else if (key == "CO")
      colours = LeadingInteger(value);
    else if (key == "+X")
      plus_x = LeadingInteger(value);
    else if (key == "-X")
      minus_x = LeadingInteger(value);
    else if (key == "+Y")
      plus_y = LeadingInteger(value);
    else if (key == "-Y")
      minus_y = LeadingInteger(value);
    else if (key == "AX")
      ax = LeadingInteger(value);
    else if (key == "AY")
      ay = LeadingInteger(value);
    else if (key == "MX")
      mx = LeadingInteger(value);
    else if (key == "MY")
      my = LeadingInteger(value);
    // This resumes just past the CR. With no CR, end is the header size and the loop stops; keys
    // not listed above are passed over.
    i = end + 1;
  }
}

void DstReader::Append(const DstMove& move) {
  DstRecord r;
  r.type = move.type;
  // Positions add up in whole units, so that a design that comes back to a
  // point lands on it exactly.
  units_x_ += move.dx;
  units_y_ += move.dy;
  r.x = kMmPerUnit * static_cast<double>(units_x_);
  r.y = kMmPerUnit * static_cast<double>(units_y_);
  // The first record has colour 0 even when it is a colour change. Example: types stitch, change,
  // stitch, change give colours 0, 1, 1, 2.
  if (records_.empty())
    r.colour = 0;
  else
    r.colour = records_.back().colour + (move.type == kDstColourChange ? 1 : 0);
  records_.push_back(r);
}
