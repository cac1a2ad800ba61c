#pragma once
// The decoder of DST embroidery files: the 512-byte text header with its
// "XX:value" keys, then 3-byte stitch records whose bits carry the move in
// 0.1 mm steps of 1, 3, 9, 27 and 81 and the record type. The decoded
// records hold absolute positions in mm and the count of colour changes so
// far.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Bytes of the header before the first record.
inline constexpr std::size_t kDstHeaderSize = 512;
// Bytes of one stitch record.
inline constexpr std::size_t kDstRecordSize = 3;

enum DstRecordType : int {
  kDstStitch = 0,
  kDstJump = 1,
  kDstColourChange = 2,
  kDstEnd = 3,
};

struct DstRecord {
  int type = kDstStitch;
  double x = 0.0;  // mm
  double y = 0.0;
  int colour = 0;  // colour changes up to and including this record
  unsigned char flag = 0;
};

// One record's move (0.1 mm units) and type.
struct DstMove {
  int dx = 0;
  int dy = 0;
  int type = kDstStitch;
};
DstMove DecodeDstRecord(unsigned char b0, unsigned char b1, unsigned char b2);

class DstReader {
 public:
  enum class Result { kRead, kDamaged, kAborted };

  // Fills the header values and the records. kDamaged, with nothing read,
  // for a file shorter than its header; kAborted when `abort` stopped the
  // records (those before it stay).
  Result Read(std::string_view file, const bool& abort);

  const std::vector<DstRecord>& records() const { return records_; }
  std::size_t count() const { return records_.size(); }

  // Header values ("LA" and the numeric keys); the import does not use them.
  std::string label;
  int stitches = 0;    // ST
  int colours = 0;     // CO
  int plus_x = 0;      // +X
  int minus_x = 0;     // -X
  int plus_y = 0;      // +Y
  int minus_y = 0;     // -Y
  int ax = 0, ay = 0;  // AX, AY
  int mx = 0, my = 0;  // MX, MY

 private:
  void ReadHeader(std::string_view header);
  void Append(const DstMove& move);

  std::vector<DstRecord> records_;
  std::int64_t units_x_ = 0;  // position so far in 0.1 mm
  std::int64_t units_y_ = 0;
};
