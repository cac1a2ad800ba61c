#include "crafted_job_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "cadcore/undo/undo_redo.h"
#include "cnc/module/file_module.h"
#include "jobfile/job_layouts.h"
#include "jobfile/job_reader.h"
#include "old_job_writer.h"

namespace crafted_job {
namespace {

constexpr std::size_t kEndMark = 3;

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutPoints(std::vector<std::uint8_t>& out, const std::vector<Gk_Pt>& points) {
  PutU32(out, static_cast<std::uint32_t>(points.size()));
  for (const Gk_Pt& p : points)
    for (const double v : {p.x(), p.y(), p.z()}) {
      const auto bits = std::bit_cast<std::uint64_t>(v);
      for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
}

// CRC-32 (zlib's), as the record's check.
std::uint32_t Check(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t crc = ~0u;
  for (const std::uint8_t b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

// `points` points of a last path that spell lead sections one inside
// another, each of one entry for curve record 0 with a path to the end of
// the bytes, which is where the leads end: a section every 48 bytes. Each
// mark falls in the high half of a z coordinate, which reads as kSpeltZ.
std::vector<std::uint8_t> NestedSections(std::size_t points) {
  std::vector<std::uint8_t> bytes(24 * points, 0);
  auto put = [&](std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  for (std::size_t at = 20; at + 28 <= bytes.size(); at += 48) {
    std::memcpy(bytes.data() + at, "LEAD", 4);
    put(at + 4, static_cast<std::uint32_t>(bytes.size() - at - 8));
    put(at + 8, 1);   // one entry
    put(at + 12, 0);  // for curve record 0
    put(at + 16, 0);  // no lead-in
    put(at + 20, 0);  // no lead-out
    put(at + 24, static_cast<std::uint32_t>((bytes.size() - at - 28) / 24));
  }
  return bytes;
}
const double kSpeltZ = std::bit_cast<double>(std::uint64_t{0x4441454C00000000});

// A polyline of `points` points along x, zigzagging by 1.
old_job::Curve Zigzag(std::int32_t id, std::size_t points) {
  old_job::Curve c;
  c.id = id;
  for (std::size_t i = 0; i < points; ++i)
    c.points.emplace_back(0.5 * static_cast<double>(i), i % 2 == 0 ? 0.0 : 1.0, 0.0);
  return c;
}

// Square `i` of a row along x.
old_job::Curve Square(int i, std::int32_t id) {
  old_job::Curve c;
  c.id = id;
  const double x = 20.0 * i;
  c.points = {Gk_Pt(x, 0, 0), Gk_Pt(x + 10, 0, 0), Gk_Pt(x + 10, 10, 0), Gk_Pt(x, 10, 0),
              Gk_Pt(x, 0, 0)};
  return c;
}

Entry SquareLeads(int i) {
  const double x = 20.0 * i;
  Entry e;
  e.curve = i;
  e.lead_in = {Gk_Pt(x - 5, 0, 0), Gk_Pt(x, 0, 0)};
  e.lead_out = {Gk_Pt(x, 0, 0), Gk_Pt(x, -5, 0)};
  e.path = PathOf({Gk_Pt(x - 5, 0, 0), Gk_Pt(x, 0, 0), Gk_Pt(x + 10, 0, 0), Gk_Pt(x, -5, 0)});
  return e;
}

// A cut section of `curves` on layer 3 and a block group of one curve, as
// the old writer writes them, without a record of the leads' place.
std::vector<std::uint8_t> Body(std::vector<old_job::Curve> curves) {
  old_job::Job job;
  old_job::Section cut;
  cut.record = PresetLayerInfo();
  cut.record.layer = 3;
  cut.record.mode = kLayerModeCut;
  cut.curves = std::move(curves);
  job.sections = {cut};
  old_job::Block block;
  old_job::BlockMember member;
  member.curve.points = {Gk_Pt(0, 40, 0), Gk_Pt(5, 45, 0), Gk_Pt(10, 40, 0)};
  member.curve.layer = 3;
  block.members = {member};
  job.blocks = {block};
  job.lead_place = false;
  return old_job::Write(job, 9);
}

// The bytes this process has read through the system, as it counts them;
// -1 where it does not say.
std::int64_t CharsRead() {
  std::int64_t chars = -1;
  if (std::FILE* f = std::fopen("/proc/self/io", "r")) {
    long long value = 0;
    if (std::fscanf(f, "rchar: %lld", &value) == 1) chars = value;
    std::fclose(f);
  }
  return chars;
}

}  // namespace

const char* Name(Record r) {
  switch (r) {
    case Record::kTrue:
      return "true record";
    case Record::kNone:
      return "no record";
    case Record::kCheckFlipped:
      return "record's check flipped";
    default:
      return "record saying no leads";
  }
}

std::vector<std::uint8_t> LeadSection(const std::vector<Entry>& entries) {
  std::vector<std::uint8_t> body;
  PutU32(body, static_cast<std::uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    PutU32(body, static_cast<std::uint32_t>(e.curve));
    PutPoints(body, e.lead_in);
    PutPoints(body, e.lead_out);
    PutU32(body, static_cast<std::uint32_t>(e.path.size() / 24));
    body.insert(body.end(), e.path.begin(), e.path.end());
  }
  std::vector<std::uint8_t> section = {'L', 'E', 'A', 'D'};
  PutU32(section, static_cast<std::uint32_t>(body.size()));
  section.insert(section.end(), body.begin(), body.end());
  return section;
}

std::vector<std::uint8_t> PathOf(const std::vector<Gk_Pt>& points) {
  std::vector<std::uint8_t> bytes;
  PutPoints(bytes, points);
  return {bytes.begin() + 4, bytes.end()};
}

std::vector<std::uint8_t> WithLeads(std::vector<std::uint8_t> body,
                                    const std::vector<std::uint8_t>& leads, Record record) {
  body.resize(body.size() - kEndMark);
  body.insert(body.end(), leads.begin(), leads.end());
  if (record != Record::kNone) {
    std::vector<std::uint8_t> r = {'L', 'P', 'O', 'S'};
    const std::uint64_t bytes = record == Record::kSaysNone ? 0 : leads.size();
    PutU32(r, static_cast<std::uint32_t>(bytes));
    PutU32(r, static_cast<std::uint32_t>(bytes >> 32));
    PutU32(r, Check(r));
    if (record == Record::kCheckFlipped) r[13] ^= 0x04;
    body.insert(body.end(), r.begin(), r.end());
  }
  body.insert(body.end(), {'q', 'j', '0'});
  return body;
}

std::vector<std::uint8_t> NestedFile(std::size_t points, bool far, bool spelt, Record record) {
  old_job::Curve longest = Zigzag(102, points);
  // The spelt marks read as points this high, which the curve reaches too:
  // a curve imported at the wrong scale keeps its leads.
  longest.points.back() = Gk_Pt(0, 0, kSpeltZ);
  std::vector<Entry> entries = {SquareLeads(0), SquareLeads(1)};
  if (far) entries[1].lead_in.front() = Gk_Pt(1e9, 0, 0);
  Entry last;
  last.curve = 2;
  last.lead_in = {Gk_Pt(-5, 0, 0), Gk_Pt(0, 0, 0)};
  last.path = spelt ? NestedSections(points) : PathOf(longest.points);
  entries.push_back(last);
  return WithLeads(Body({Square(0, 100), Square(1, 101), longest}), LeadSection(entries), record);
}

std::vector<std::uint8_t> ManyEntriesFile(std::size_t points, std::size_t entries) {
  std::vector<Entry> leads(entries);
  for (Entry& e : leads) e.lead_in = {Gk_Pt(-5, 0, 0), Gk_Pt(0, 0, 0)};
  leads.push_back(SquareLeads(1));
  return WithLeads(Body({Zigzag(100, points), Square(1, 101)}), LeadSection(leads), Record::kTrue);
}

std::vector<std::uint8_t> ManyTriesFile(std::size_t groups) {
  old_job::Job job;
  old_job::Section cut;
  cut.record = PresetLayerInfo();
  cut.record.layer = 3;
  cut.record.mode = kLayerModeCut;
  cut.curves = {Square(0, 100)};
  old_job::Section engrave;
  engrave.record = PresetLayerInfo();
  engrave.record.layer = 9;
  engrave.record.mode = kLayerModeEngrave;
  engrave.groups.resize(groups);
  job.sections = {cut, engrave};
  job.lead_place = false;
  Entry far = SquareLeads(0);
  far.lead_in.front() = Gk_Pt(1e9, 0, 0);
  return WithLeads(old_job::Write(job, 9), LeadSection({far}), Record::kTrue);
}

Work CountOpen(const std::filesystem::path& file, const CFileModule& tables) {
  Work w;
  const std::int64_t chars_before = CharsRead();
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return w;
  w.size = std::filesystem::file_size(file);
  jobfile::JobInput in(fd, w.size);
  std::array<std::uint8_t, 20> header{};
  in.Bytes(header);
  const jobfile::JobLayout* layout =
      jobfile::LayoutOfHeader(std::string(header.begin(), header.end()));
  if (layout != nullptr) {
    JobFileState state;
    state.m_vLayInfo = tables.m_vLayInfo;
    state.m_vBmpLayInfo = tables.m_vBmpLayInfo;
    std::uint64_t last = 0;
    const jobfile::StopPoll stop = [&] {
      w.widest_gap = std::max(w.widest_gap, in.work() - last);
      last = in.work();
      return false;
    };
    // As an open reads: nothing staged is recorded for undo.
    const Dw_Record_Pause pause;
    jobfile::JobReader reader(in, *layout, state, stop, false, false);
    w.read = reader.Read();
    w.widest_gap = std::max(w.widest_gap, in.work() - last);
  }
  w.bytes = in.bytes_read();
  w.work = in.work();
  close(fd);
  const std::int64_t chars_after = CharsRead();
  if (chars_before >= 0 && chars_after >= chars_before) w.from_disk = chars_after - chars_before;
  return w;
}

}  // namespace crafted_job
