#include "jobfile/lead_section.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "cadcore/curves/geom.h"
#include "jobfile/job_reader.h"
#include "jobfile/table_reach.h"

namespace jobfile {
namespace {

// Two coordinates that are not numbers are the same too: a path copied
// from its contour is no path of its own, whatever the contour holds.
bool Same(double a, double b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

bool SamePoints(const Gk_Pt_Set& a, const Gk_Pt_Set& b) {
  if (a.count() != b.count()) return false;
  for (int i = 0; i < a.count(); ++i) {
    if (!Same(a[i].x(), b[i].x()) || !Same(a[i].y(), b[i].y()) || !Same(a[i].z(), b[i].z()))
      return false;
  }
  return true;
}

void WritePoints(JobOutput& out, const Gk_Pt_Set& set) {
  out.I32(set.count());
  for (int i = 0; i < set.count(); ++i) out.Point(set[i]);
}

}  // namespace

LeadReach::LeadReach(const Gk_Pt_Set& contour) {
  low_.fill(-kFarthestTablePoint);
  high_.fill(kFarthestTablePoint);
  for (int i = 0; i < contour.count(); ++i) {
    const std::array<double, 3> v{contour[i].x(), contour[i].y(), contour[i].z()};
    for (std::size_t a = 0; a < 3; ++a) {
      if (!std::isfinite(v[a])) continue;
      low_[a] = std::min(low_[a], v[a] - kFarthestTablePoint);
      high_[a] = std::max(high_[a], v[a] + kFarthestTablePoint);
    }
  }
}

bool LeadReach::Holds(const Gk_Pt& p) const {
  const std::array<double, 3> v{p.x(), p.y(), p.z()};
  for (std::size_t a = 0; a < 3; ++a)
    if (!std::isfinite(v[a]) || v[a] < low_[a] || v[a] > high_[a]) return false;
  return true;
}

bool HasLeadPath(Dw_Geom& curve) {
  if (curve.object_id() == Dw_Object::kPoint) return false;
  // A path made from the contour when asked for is no path of its own:
  // asking would copy every point of it and keep the copy after the save.
  if (curve.path_made_when_read()) return false;
  return curve.GetLineInfo() != 0 || !SamePoints(curve.edge_New(), curve.segment_set());
}

void WriteLeadSection(JobOutput& out, const std::vector<LeadedCurve>& curves) {
  if (curves.empty()) return;
  std::int64_t bytes = 4;
  for (const LeadedCurve& c : curves) {
    Dw_Geom& g = *c.second;
    bytes +=
        kLeadEntryHeadBytes + kLeadPointBytes * (static_cast<std::int64_t>(g.start_edge().count()) +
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

bool LeadsReadBack(Dw_Geom& curve) {
  const Gk_Pt_Set& contour = curve.segment_set();
  const Gk_Pt* first = contour.points();
  if (std::any_of(first, first + contour.count(), [](const Gk_Pt& p) {
        return !std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z());
      }))
    return true;  // the reader leaves the curve out, and its leads unlooked at
  const LeadReach reach(contour);
  for (const Gk_Pt_Set* set : {&curve.start_edge(), &curve.end_edge(), &curve.edge_New()})
    for (int i = 0; i < set->count(); ++i)
      if (!reach.Holds((*set)[i])) return false;
  return true;
}

namespace {

// The fields of the section's bytes in turn; a read past its end fails.
class SectionFields {
 public:
  explicit SectionFields(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t offset() const { return at_; }
  std::size_t remaining() const { return bytes_.size() - at_; }
  bool I32(std::int32_t& v) {
    if (remaining() < 4) return false;
    v = static_cast<std::int32_t>(GetU32(bytes_.data() + at_));
    at_ += 4;
    return true;
  }
  // A count of points and the points; false for a negative count or one the
  // rest of the section does not hold.
  bool Points(std::vector<Gk_Pt>& points) {
    std::int32_t k = 0;
    if (!I32(k) || k < 0 || static_cast<std::uint64_t>(k) * kLeadPointBytes > remaining())
      return false;
    points.resize(static_cast<std::size_t>(k));
    for (Gk_Pt& p : points) {
      const std::uint8_t* at = bytes_.data() + at_;
      p = Gk_Pt(std::bit_cast<double>(GetU64(at)), std::bit_cast<double>(GetU64(at + 8)),
                std::bit_cast<double>(GetU64(at + 16)));
      at_ += kLeadPointBytes;
    }
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// Entries whose points no lead of their curve can have: how many, and
// where in the section's bytes the first such point begins.
struct FarEntries {
  std::int64_t count = 0;
  std::size_t first_at = 0;
};

// The entries of the section's bytes (after its length), each naming a
// curve record of `curves` that holds a polyline or was left out (null);
// false with the reason and the place in the bytes at the first fault of
// the section's structure. The points of a curve left out go with it
// unlooked at, and an entry with a point beyond its curve's LeadReach goes
// alone (counted in `far`): neither costs another curve its leads.
bool ParseLeads(std::span<const std::uint8_t> bytes, const std::vector<Dw_Geom*>& curves,
                std::vector<LeadEntry>& entries, FarEntries& far, ReportDetail& why,
                std::size_t& where) {
  SectionFields in(bytes);
  std::int32_t count = 0;
  if (!in.I32(count) || count < 0 ||
      static_cast<std::uint64_t>(count) * kLeadEntryHeadBytes > in.remaining()) {
    const std::string n = std::to_string(count);
    why = {report_text::kLeadSectionCount, {n}, "a lead section of " + n + " entries"};
    return false;
  }
  entries.resize(static_cast<std::size_t>(count));
  for (LeadEntry& e : entries) {
    where = in.offset();
    std::int32_t index = -1;
    if (!in.I32(index) || index < 0 || static_cast<std::size_t>(index) >= curves.size() ||
        (curves[static_cast<std::size_t>(index)] != nullptr &&
         curves[static_cast<std::size_t>(index)]->object_id() == Dw_Object::kPoint)) {
      const std::string n = std::to_string(index);
      why = {report_text::kLeadCurveRecord,
             {n},
             "leads for curve record " + n + ", which holds no polyline"};
      return false;
    }
    e.curve = curves[static_cast<std::size_t>(index)];
    std::optional<LeadReach> reach;
    if (e.curve != nullptr) reach.emplace(e.curve->segment_set());
    for (std::vector<Gk_Pt>* points : {&e.lead_in, &e.lead_out, &e.path}) {
      where = in.offset();
      if (!in.Points(*points)) {
        why = {report_text::kLeadPoints, {}, "lead points the section does not hold"};
        return false;
      }
      if (e.curve == nullptr) continue;
      const auto off = std::find_if_not(points->begin(), points->end(),
                                        [&](const Gk_Pt& p) { return reach->Holds(p); });
      if (off != points->end()) {
        if (far.count++ == 0)
          far.first_at =
              where + 4 + static_cast<std::size_t>(kLeadPointBytes * (off - points->begin()));
        e.curve = nullptr;
      }
    }
  }
  where = in.offset();
  if (in.remaining() != 0) {
    why = {report_text::kLeadSectionEnd, {}, "the lead section does not end where its length says"};
    return false;
  }
  return true;
}

}  // namespace

void JobReader::DropLeads(std::uint64_t at, ReportDetail why) {
  why.log = "damaged leads: " + why.log;
  left_out_.push_back({kTextLeadsDropped, std::move(why), static_cast<std::int64_t>(at), {}});
}

JobReader::LeadsEnd JobReader::ReadLeadSection(const std::optional<LeadPlace>& place) {
  const std::uint64_t at = in_.offset();
  LeadsEnd end{false, at};
  std::uint64_t limit = in_.file_size();
  if (place.has_value()) {
    end.at = place->end;
    if (place->begin == place->end) {
      end.whole = true;
      return end;
    }
    if (!in_.Seek(place->begin)) return end;
    limit = place->end;
  } else if (!layout_.lead_section) {
    end.whole = true;
    return end;
  }
  // Without a place (a file of an earlier build whose section no search
  // took), whatever follows the block list is passed over unless it starts
  // as a section, as it always was.
  const std::uint64_t from = in_.offset();
  std::array<std::uint8_t, sizeof kLeadMark + 4> head{};
  if (limit - from < head.size() || !in_.ReadAt(from, head) ||
      std::memcmp(head.data(), kLeadMark, sizeof kLeadMark) != 0) {
    if (!place.has_value()) {
      end.whole = true;
      return end;
    }
    const std::string n = std::to_string(limit - from);
    DropLeads(from, {report_text::kLeadSectionLength,
                     {n},
                     "no lead section in the " + n + " bytes where the file says it lies"});
    return end;
  }
  const std::uint64_t length_at = from + sizeof kLeadMark;
  const auto length = static_cast<std::int32_t>(GetU32(head.data() + sizeof kLeadMark));
  // The leads are this program's addition to the layout, after everything
  // a reader of the layout reads: a damaged section costs the leads, never
  // the drawing.
  const std::uint64_t start = from + head.size();
  const std::uint64_t room = limit - start;
  if (length < 4 || static_cast<std::uint64_t>(length) > room) {
    const std::string n = std::to_string(length);
    DropLeads(length_at,
              {report_text::kLeadSectionLength, {n}, "a lead section of " + n + " bytes"});
    return end;
  }
  if (place.has_value() && static_cast<std::uint64_t>(length) != room) {
    DropLeads(
        length_at,
        {report_text::kLeadSectionEnd, {}, "the lead section does not end where its length says"});
    return end;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  if (!in_.ReadAt(start, bytes)) return end;
  end.at = start + bytes.size();
  std::vector<LeadEntry> entries;
  FarEntries far;
  ReportDetail why;
  std::size_t where = 0;
  if (!ParseLeads(bytes, curves_, entries, far, why, where)) {
    DropLeads(start + where, std::move(why));
    return end;
  }
  end.whole = far.count == 0;
  if (far.count > 0) {
    const std::string n = std::to_string(far.count);
    left_out_.push_back(
        {kTextSomeLeadsDropped,
         {report_text::kLeadsFarFromCurves,
          {n},
          "leads left out: " + n +
              " curves with a lead point that is not a finite number, or lies further from its "
              "curve than any table reaches"},
         static_cast<std::int64_t>(start + far.first_at),
         {}});
  }
  read_leads_ = std::move(entries);
  return end;
}

void JobReader::PutLeads() {
  for (LeadEntry& e : read_leads_) {
    if (e.curve == nullptr) continue;
    Dw_Geom& curve = *e.curve;
    curve.start_edge().init(static_cast<int>(e.lead_in.size()), e.lead_in.data());
    curve.end_edge().init(static_cast<int>(e.lead_out.size()), e.lead_out.data());
    // The path as it was cut, end treatments included; none stored means
    // the leads did not fit the contour, and the path stays as they make it.
    if (e.path.empty())
      curve.UpEdgeNew();
    else
      curve.edge_New().init(static_cast<int>(e.path.size()), e.path.data());
    curve.build_draw();
  }
  read_leads_.clear();
}

}  // namespace jobfile
