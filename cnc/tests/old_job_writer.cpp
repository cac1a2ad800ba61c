/*
 * Builds the bytes of an old job file in one of nine layouts, every number little-endian. Write
 * takes a Job and a layout from 1 to 9. TraitsOf supplies that layout's fixed row, which says
 * which optional parts appear and which array values follow "ED", and Out collects the bytes. The
 * output runs: 20-byte title, optional settings, "ST", the fixed-width layer records, "ED", array
 * values, each section's items chosen by its record mode, an optional block list, an optional LPOS
 * record (layout 9 only) and "qj0". I32At and F64At read numbers back from the result.
 */
#include "old_job_writer.h"

#include <bit>
#include <cstring>

namespace old_job {
namespace {

// The array values after "ED", in the order a layout stores them.
enum class Value {
  kPreviewRows, kPreviewCols, kPreviewRowGap, kPreviewColGap, kPreviewRowShift,
  kPreviewColShift, kRows, kCols, kCellHeight, kCellWidth, kRowGap, kColGap, kRowShift,
  kColShift, kTableWidth, kTableHeight, kCorner, kEvenRowGap, kEvenColGap, kMirrors,
};
using V = Value;

// What each layout holds, as this side describes it.
struct Traits {
  int layout;
  bool settings;  // twelve job settings right after the title
  bool keeps_order;  // a byte after "ST", and every record and member ends in its order number
  bool ids;          // pictures and curves start with object id, slot 0 and slot 2
  bool cells;        // curves carry the array cell
  bool fill;         // groups carry the layer's fill flag
  bool colour;       // a section starts with its layer's colour
  // The order in which array values are written after "ED"; layout 2 alone has a shorter mixed set
  // instead of whole blocks.
  std::vector<Value> values;
};

const std::vector<V> kHead = {V::kPreviewRows, V::kPreviewCols, V::kPreviewRowGap,
                              V::kPreviewColGap, V::kPreviewRowShift, V::kPreviewColShift};

// Takes `a` by value, so the caller's vector stays unchanged.
std::vector<V> Join(std::vector<V> a, const std::vector<V>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<V> kCells = {V::kRows, V::kCols, V::kCellHeight, V::kCellWidth};
const std::vector<V> kDistances = {V::kRowGap, V::kColGap, V::kRowShift, V::kColShift,
                                   V::kTableWidth, V::kTableHeight, V::kCorner};
const std::vector<V> kExtras = {V::kEvenRowGap, V::kEvenColGap, V::kMirrors};

// Expects a layout from 1 to 9; the row is picked by position layout - 1, not by the row's layout
// field.
const Traits& TraitsOf(int layout) {
  static const std::vector<Traits> table = {
      // layout settings order  ids    cells  fill   colour  values
      {1, false, false, false, false, false, false, kHead},
      {2, false, false, false, true, false, false,
       {V::kPreviewRows, V::kPreviewCols, V::kPreviewRowGap, V::kPreviewColGap, V::kRows,
        V::kCols, V::kCellHeight, V::kCellWidth}},
      {3, false, false, false, true, false, false, Join(kHead, kCells)},
      {4, true, false, false, true, true, false, Join(kHead, kCells)},
      {5, true, false, true, true, true, false, Join(kHead, kCells)},
      {6, true, false, true, true, true, false, Join(Join(kHead, kCells), kDistances)},
      {7, true, false, true, true, true, false, Join(Join(kHead, kCells), kDistances)},
      {8, true, true, true, true, true, false,
       Join(Join(Join(kHead, kCells), kDistances), kExtras)},
      {9, true, true, true, true, true, true,
       Join(Join(Join(kHead, kCells), kDistances), kExtras)},
  };
  return table[static_cast<std::size_t>(layout - 1)];
}

class Out {
 public:
  std::vector<std::uint8_t> bytes;
  void U8(std::uint8_t v) { bytes.push_back(v); }
  // Lowest byte first; shifting the unsigned form keeps negative values well defined, e.g. -1
  // gives FF FF FF FF.
  void I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  }
  void F64(double v) {
    // The double's IEEE bit pattern, lowest byte first, e.g. 1.0 gives 00 00 00 00 00 00 F0 3F.
    const auto u = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
  // A count, then x, y and z of each point: 4 + 24n bytes, so two points take 52.
  void Points(const std::vector<Gk_Pt>& pts) {
    I32(static_cast<std::int32_t>(pts.size()));
    for (const Gk_Pt& p : pts) {
      F64(p.x());
      F64(p.y());
      F64(p.z());
    }
  }
};

// Preview values come from job.head, rows and cols from the job itself, and the rest from
// job.layout.
void WriteValue(Out& o, const Job& job, Value v) {
  const ArrayLayout& a = job.layout;
  switch (v) {
    case V::kPreviewRows: return o.I32(job.head.iRows);
    case V::kPreviewCols: return o.I32(job.head.iCols);
    case V::kPreviewRowGap: return o.F64(job.head.dRowGap);
    case V::kPreviewColGap: return o.F64(job.head.dColGap);
    case V::kPreviewRowShift: return o.F64(job.head.dRowShift);
    case V::kPreviewColShift: return o.F64(job.head.dColShift);
    case V::kRows: return o.I32(job.rows);
    case V::kCols: return o.I32(job.cols);
    case V::kCellHeight: return o.F64(a.dCellHeight);
    case V::kCellWidth: return o.F64(a.dCellWidth);
    case V::kRowGap: return o.F64(a.dRowGap);
    case V::kColGap: return o.F64(a.dColGap);
    case V::kRowShift: return o.F64(a.dRowShift);
    case V::kColShift: return o.F64(a.dColShift);
    case V::kTableWidth: return o.F64(a.dTableWidth);
    case V::kTableHeight: return o.F64(a.dTableHeight);
    case V::kCorner: return o.I32(a.iStartCorner);
    case V::kEvenRowGap: return o.F64(a.dEvenRowGap);
    case V::kEvenColGap: return o.F64(a.dEvenColGap);
    case V::kMirrors:
      // Four bytes, each 0 or 1, in the order shown.
      for (bool b : {a.bMirrorXV, a.bMirrorXH, a.bMirrorYV, a.bMirrorYH}) o.U8(b ? 1 : 0);
      return;
  }
}

// Three ints, one double, then eight ints: twelve settings in 52 bytes.
void WriteSettings(Out& o, const JobSettings& s) {
  o.I32(s.HENGXIANG);
  o.I32(s.Z_MODEL1);
  o.I32(s.Z_MODEL2);
  o.F64(s.Z_LEN);
  for (std::int32_t v : {s.STARTMODE, s.STOPMODE, s.ZMODE, s.CUTNUM, s.DTIME, s.iCountStyle,
                         s.CheckTime, s.ZTIME})
    o.I32(v);
}

void WriteGroupMembers(Out& o, const Group& g, bool keeps_order) {
  o.I32(static_cast<std::int32_t>(g.members.size()));
  for (const Member& m : g.members) {
    o.Points(m.points);
    if (keeps_order) o.I32(m.order);
  }
}

// Flag, cell values and a member count, then each member led by its kind: 0 picture, 1 group, 2
// curve; any other kind recurses into m.nested, which must then point to a block.
void WriteBlock(Out& o, const Block& b, bool keeps_order) {
  o.U8(b.flag);
  for (std::int32_t v : b.cell) o.I32(v);
  o.I32(static_cast<std::int32_t>(b.members.size()));
  for (const BlockMember& m : b.members) {
    o.I32(m.kind);
    if (m.kind == 0) {
      const Picture& p = m.picture;
      o.U8(p.flag);
      o.I32(p.layer);
      o.I32(static_cast<std::int32_t>(p.dib.size()));
      // The field where a section picture writes slot10 holds -1 here.
      o.I32(-1);
      for (double v : {p.x, p.y, p.width, p.height}) o.F64(v);
      o.Raw(p.dib.data(), p.dib.size());
      if (keeps_order) o.I32(p.order);
    } else if (m.kind == 1) {
      o.U8(m.group.flag);
      o.I32(m.group.layer);
      WriteGroupMembers(o, m.group, keeps_order);
    } else if (m.kind == 2) {
      const Curve& c = m.curve;
      o.U8(c.flag);
      o.I32(c.layer);
      for (std::int32_t v : c.cell) o.I32(v);
      o.Points(c.points);
      // A curve's order number follows only a non-empty point list.
      if (!c.points.empty() && keeps_order) o.I32(c.order);
    } else {
      WriteBlock(o, *m.nested, keeps_order);
    }
  }
}

}  // namespace

// Lays a layer record out as 264 bytes at fixed offsets; the gaps (4..7, 38..39, 137..143,
// 192..199, 218..219) stay zero from the value-initialised array.
std::array<std::uint8_t, 264> RecordBytes(const LayerInfo& r) {
  std::array<std::uint8_t, 264> out{};
  auto put32 = [&](std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
  };
  auto put64 = [&](std::size_t at, double v) {
    const auto u = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
  };
  // Offset, then the field; what is not listed stays zero.
  put32(0, r.layer);
  put64(8, r.WORKSPEED);
  put64(16, r.WORKACC);
  put64(24, r.dHoleTime);
  put32(32, r.mode);
  out[36] = r.modeFlag1;
  out[37] = r.modeFlag2;
  put64(40, r.LASERENERGY);
  put64(48, r.LASERENERGY1);
  put64(56, r.MINLASERENERGY);
  put64(64, r.MINLASERENERGY1);
  put32(72, r.output);
  put32(76, r.output2);
  put64(80, r.LEN);
  put64(88, r.STEP);
  put64(96, r.BMPVEL);
  put64(104, r.BMPACC);
  put32(112, r.SCANMODE);
  put32(116, r.SCANDIR);
  put64(120, r.LASERBMPENERGY);
  put64(128, r.LASERBMPENERGY1);
  out[136] = r.pause;
  put64(144, r.CloseDelay);
  put64(152, r.dLsOutDelay);
  put64(160, r.dPoLen1);
  put64(168, r.dPoLen2);
  put64(176, r.dStLaser1);
  put64(184, r.dStLaser2);
  put64(200, r.dSpacLen);
  put64(208, r.dHolelen);
  out[216] = r.bHoleCeter;
  out[217] = r.SmallHole;
  put32(220, r.HOLETIME);
  put64(224, r.HOLEDIA);
  for (int i = 0; i < 4; ++i) put64(232 + 8 * static_cast<std::size_t>(i), r.tail[i]);
  return out;
}

std::vector<std::uint8_t> Write(const Job& job, int layout) {
  const Traits& t = TraitsOf(layout);
  Out o;
  std::string title = job.title.empty() ? "Brevolta" + std::to_string(layout) + ".0" : job.title;
  // Pads with zeros or cuts, so the title is always exactly 20 bytes.
  title.resize(20, '\0');
  o.Raw(title.data(), 20);
  if (t.settings) WriteSettings(o, job.settings);
  // Three bytes, including the literal's terminating zero; "ED" at 798 is written the same way.
  o.Raw("ST", 3);
  if (t.keeps_order) o.U8(job.order ? 1 : 0);
  o.I32(job.record_bytes);
  o.I32(static_cast<std::int32_t>(job.sections.size()));
  for (const Section& s : job.sections) {
    const auto record = RecordBytes(s.record);
    // record_bytes sets each record's width apart from the 264-byte image: 270 writes the image
    // plus six 0xEE bytes, while 200 cuts it short.
    for (std::int32_t i = 0; i < job.record_bytes; ++i)
      o.U8(i < 264 ? record[static_cast<std::size_t>(i)] : 0xEE);
  }
  o.Raw("ED", 3);
  for (Value v : t.values) WriteValue(o, job, v);
  for (const Section& s : job.sections) {
    if (t.colour) o.I32(s.colour);
    const int mode = s.record.mode;
    // The record mode chooses the list: 0 pictures, 1 or 3 groups, 2 or 4 curves; any other mode
    // counts 0 and writes no items.
    const std::size_t items = mode == 0 ? s.pictures.size()
                              : (mode == 1 || mode == 3) ? s.groups.size()
                              : (mode == 2 || mode == 4) ? s.curves.size()
                                                          : 0;
    // A count of -1 means the real count; any other value is written as is, even if it disagrees
    // with the items that follow.
    o.I32(s.count != -1 ? s.count : static_cast<std::int32_t>(items));
    if (mode == 0) {
      for (const Picture& p : s.pictures) {
        if (t.ids) {
          o.I32(p.id);
          o.I32(p.slot0);
          o.I32(p.slot2);
        }
        o.U8(p.flag);
        o.I32(static_cast<std::int32_t>(p.dib.size()));
        o.I32(p.slot10);
        for (double v : {p.x, p.y, p.width, p.height}) o.F64(v);
        o.Raw(p.dib.data(), p.dib.size());
        if (t.keeps_order) o.I32(p.order);
      }
    } else if (mode == 1 || mode == 3) {
      for (const Group& g : s.groups) {
        o.U8(g.flag);
        if (t.fill) o.I32(g.fill);
        WriteGroupMembers(o, g, t.keeps_order);
      }
    } else if (mode == 2 || mode == 4) {
      for (const Curve& c : s.curves) {
        if (t.ids) {
          o.I32(c.id);
          o.I32(c.slot0);
          o.I32(c.slot2);
        }
        o.U8(c.flag);
        if (t.cells)
          for (std::int32_t v : c.cell) o.I32(v);
        o.Points(c.points);
        // As in blocks, the order number appears only after a non-empty point list.
        if (t.keeps_order && !c.points.empty()) o.I32(c.order);
      }
    }
  }
  // Only when block_list is set: a block count, then each block in full.
  if (job.block_list) {
    o.I32(static_cast<std::int32_t>(job.blocks.size()));
    for (const Block& b : job.blocks) WriteBlock(o, b, t.keeps_order);
  }
  if (layout == 9 && job.lead_place) {
    // "LPOS", the bytes of the leads (none), and the CRC-32 of both.
    std::vector<std::uint8_t> record = {'L', 'P', 'O', 'S', 0, 0, 0, 0, 0, 0, 0, 0};
    std::uint32_t crc = ~0u;
    for (std::uint8_t b : record) {
      crc ^= b;
      // Bitwise and low bit first: start from all ones, shift right and XOR 0xEDB88320 whenever
      // the bit shifted out was set, then invert at the end.
      for (int k = 0; k < 8; ++k) crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i) record.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    o.Raw(record.data(), record.size());
  }
  // Exactly the three letters, with no terminating zero, unlike "ST" and "ED".
  o.Raw("qj0", 3);
  return o.bytes;
}

// Builds the value from the highest byte down, so the byte at `at` ends up lowest, the reverse of
// Out::I32; bytes.at throws std::out_of_range past the end.
std::int32_t I32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | bytes.at(at + static_cast<std::size_t>(i));
  return static_cast<std::int32_t>(v);
}

// The same for eight bytes, then reinterprets the bits as a double, the reverse of Out::F64.
double F64At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | bytes.at(at + static_cast<std::size_t>(i));
  return std::bit_cast<double>(v);
}

}  // namespace old_job
