#pragma once
// Job files made to cost an open as much work as their bytes can ask for,
// for the tests and the benchmark: lead sections nested one inside another
// in the last path of the leads, many lead entries for one long curve, a
// lead no table reaches, a record of the leads' place that is missing,
// damaged or lies, and many short tries, each going back before the last.
// And an open through the reader alone that counts its work as the reader
// does, and as the system counts what it read from the disk.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "geomkit/values/vectors.h"

class CFileModule;

namespace crafted_job {

// What the file says of where its leads begin.
enum class Record {
  kTrue,          // as this program saves
  kNone,          // as earlier builds saved
  kCheckFlipped,  // its place true, one bit of its check flipped
  kSaysNone,      // its check holds, and it says the file has no leads
};
const char* Name(Record r);

// An entry of the lead section; its path as raw bytes (24 a point).
struct Entry {
  std::int32_t curve = 0;
  std::vector<Gk_Pt> lead_in, lead_out;
  std::vector<std::uint8_t> path;
};

std::vector<std::uint8_t> LeadSection(const std::vector<Entry>& entries);
std::vector<std::uint8_t> PathOf(const std::vector<Gk_Pt>& points);

// The body of a file of the old writer (without a record), then `leads`,
// the record and the end mark.
std::vector<std::uint8_t> WithLeads(std::vector<std::uint8_t> body,
                                    const std::vector<std::uint8_t>& leads, Record record);

// Two squares with leads (curve records 0 and 1, ids 100 and 101), the
// second's lead-in beyond any table when `far`, and a long curve of
// `points` points (id 102) whose cutting path, the last of the section,
// spells lead sections nested one inside another when `spelt` (a place for
// the leads every 48 bytes, each an entry for curve record 0), or is the
// curve as cut; a block group of one curve after them.
std::vector<std::uint8_t> NestedFile(std::size_t points, bool far, bool spelt, Record record);

// `entries` entries naming a curve of `points` points (id 100), and a
// square with its own leads (id 101), with a true record.
std::vector<std::uint8_t> ManyEntriesFile(std::size_t points, std::size_t entries);

// A square whose lead-in lies beyond any table (curve record 0, id 100),
// then `groups` groups without members, nine bytes each, in an engraving
// section, with a true record: no reading is whole, so every place where
// the groups' section may end is tried, each a few bytes before the last,
// back over the file.
std::vector<std::uint8_t> ManyTriesFile(std::size_t groups);

// The work of one open through the reader alone, as it counts it, and the
// most of it done between two questions of whether to stop.
struct Work {
  bool read = false;
  std::uint64_t size = 0;
  std::uint64_t bytes = 0;  // read, each time they were
  std::uint64_t work = 0;   // the bytes and the work on them
  std::uint64_t widest_gap = 0;
  // What the system read for the open, as it counts it (/proc/self/io):
  // the disk's side of `bytes`. -1 where the system does not say.
  std::int64_t from_disk = -1;
};
// Opens `file` with the layer tables of `tables`; nothing goes anywhere.
Work CountOpen(const std::filesystem::path& file, const CFileModule& tables);

}  // namespace crafted_job
