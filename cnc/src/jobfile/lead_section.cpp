#include "jobfile/lead_section.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "cadcore/curves/geom.h"
#include "jobfile/job_reader.h"

namespace jobfile {
namespace {

// The index and the three point counts of an entry.
constexpr std::int64_t kEntryHeadBytes = 16;
constexpr std::int64_t kPointBytes = 24;

bool SamePoints(const Gk_Pt_Set& a, const Gk_Pt_Set& b) {
  if (a.count() != b.count()) return false;
  for (int i = 0; i < a.count(); ++i) {
    if (a[i].x() != b[i].x() || a[i].y() != b[i].y() || a[i].z() != b[i].z()) return false;
  }
  return true;
}

void WritePoints(JobOutput& out, const Gk_Pt_Set& set) {
  out.I32(set.count());
  for (int i = 0; i < set.count(); ++i) out.Point(set[i]);
}

}  // namespace

bool HasLeadPath(Dw_Geom& curve) {
  if (curve.object_id() == Dw_Object::kPoint) return false;
  return curve.GetLineInfo() != 0 || !SamePoints(curve.edge_New(), curve.segment_set());
}

void WriteLeadSection(JobOutput& out, const std::vector<LeadedCurve>& curves) {
  if (curves.empty()) return;
  std::int64_t bytes = 4;
  for (const LeadedCurve& c : curves) {
    Dw_Geom& g = *c.second;
    bytes += kEntryHeadBytes + kPointBytes * (static_cast<std::int64_t>(g.start_edge().count()) +
                                              g.end_edge().count() + g.edge_New().count());
  }
  out.Bytes(kLeadMark, sizeof kLeadMark);
  out.I32(static_cast<std::int32_t>(bytes));
  out.I32(static_cast<std::int32_t>(curves.size()));
  for (const LeadedCurve& c : curves) {
    Dw_Geom& g = *c.second;
    out.I32(c.first);
    WritePoints(out, g.start_edge());
    WritePoints(out, g.end_edge());
    WritePoints(out, g.edge_New());
  }
}

bool JobReader::ReadPointList(std::vector<Gk_Pt>& points) {
  const std::int32_t k = in_.I32();
  if (!Check()) return false;
  if (k < 0) return Damaged("a lead with a negative number of points");
  if (!Fits(k, kPointBytes, "lead points")) return false;
  points.resize(static_cast<std::size_t>(k));
  for (Gk_Pt& p : points) p = in_.Point();
  return Check();
}

void JobReader::ReadLeadSection() {
  // Whatever else follows the block list is passed over, as it always was.
  if (!layout_.lead_section || in_.remaining() < sizeof kLeadMark + 4) return;
  std::array<std::uint8_t, sizeof kLeadMark> mark{};
  in_.Bytes(mark);
  if (!Check() || std::memcmp(mark.data(), kLeadMark, mark.size()) != 0) return;
  const std::int32_t bytes = in_.I32();
  if (!Check()) return;
  if (bytes < 4 || static_cast<std::uint64_t>(bytes) > in_.remaining()) {
    Damaged("a lead section of " + std::to_string(bytes) + " bytes");
    return;
  }
  const std::uint64_t end = in_.offset() + static_cast<std::uint64_t>(bytes);
  const std::int32_t count = in_.I32();
  if (!Check()) return;
  if (count < 0 || !Fits(count, kEntryHeadBytes, "lead entries")) {
    Damaged("a lead section of " + std::to_string(count) + " entries");
    return;
  }
  std::vector<Gk_Pt> lead_in, lead_out, path;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint64_t at = in_.offset();
    const std::int32_t index = in_.I32();
    if (!Check()) return;
    if (index < 0 || static_cast<std::size_t>(index) >= curves_.size() ||
        curves_[static_cast<std::size_t>(index)]->object_id() == Dw_Object::kPoint) {
      Damaged("leads for curve record " + std::to_string(index) + ", which holds no polyline");
      error_at_ = static_cast<std::int64_t>(at);
      return;
    }
    if (!ReadPointList(lead_in) || !ReadPointList(lead_out) || !ReadPointList(path)) return;
    Dw_Geom& curve = *curves_[static_cast<std::size_t>(index)];
    curve.start_edge().init(static_cast<int>(lead_in.size()), lead_in.data());
    curve.end_edge().init(static_cast<int>(lead_out.size()), lead_out.data());
    // The path as it was cut, end treatments included; none stored means
    // the leads did not fit the contour, and the path stays as they make it.
    if (path.empty())
      curve.UpEdgeNew();
    else
      curve.edge_New().init(static_cast<int>(path.size()), path.data());
    curve.build_draw();
  }
  if (in_.offset() != end) Damaged("the lead section does not end where its length says");
}

}  // namespace jobfile
