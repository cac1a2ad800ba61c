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
#include "jobfile/lead_entries.h"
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

// The work of giving a curve the leads of its entry: the points it takes
// and those of the contour it is drawn again from, as bytes.
std::uint64_t PutWork(const LeadEntry& e) {
  const std::size_t points = e.lead_in.size() + e.lead_out.size() + e.path.size() +
                             static_cast<std::size_t>(e.curve->segment_set().count());
  return static_cast<std::uint64_t>(points) * kLeadPointBytes;
}

}  // namespace

WorkStep JobReader::Step() {
  return [this](std::uint64_t work) {
    in_.CountWork(work);
    return Stop();
  };
}

void JobReader::DropLeads(std::uint64_t at, ReportDetail why) {
  why.log = "damaged leads: " + why.log;
  left_out_.push_back({kTextLeadsDropped, std::move(why), static_cast<std::int64_t>(at), {}});
}

JobReader::SectionBytesEnd JobReader::LeadSectionBytes(std::uint64_t from, std::uint64_t limit,
                                                       bool placed,
                                                       std::vector<std::uint8_t>& bytes,
                                                       ReportDetail& why, std::uint64_t& at) {
  std::array<std::uint8_t, sizeof kLeadMark + 4> head{};
  if (limit < from || limit - from < head.size() || !in_.ReadAt(from, head) ||
      std::memcmp(head.data(), kLeadMark, sizeof kLeadMark) != 0) {
    // Without a place (a file of an earlier build whose section no search
    // took), whatever follows the block list is passed over unless it
    // starts as a section, as it always was.
    if (!placed) return SectionBytesEnd::kNone;
    const std::string n = std::to_string(limit - std::min(limit, from));
    why = {report_text::kLeadSectionLength,
           {n},
           "no lead section in the " + n + " bytes where the file says it lies"};
    at = from;
    return SectionBytesEnd::kDamaged;
  }
  at = from + sizeof kLeadMark;
  const auto length = static_cast<std::int32_t>(GetU32(head.data() + sizeof kLeadMark));
  // The leads are this program's addition to the layout, after everything
  // a reader of the layout reads: a damaged section costs the leads, never
  // the drawing.
  const std::uint64_t start = from + head.size();
  const std::uint64_t room = limit - start;
  if (length < 4 || static_cast<std::uint64_t>(length) > room) {
    const std::string n = std::to_string(length);
    why = {report_text::kLeadSectionLength, {n}, "a lead section of " + n + " bytes"};
    return SectionBytesEnd::kDamaged;
  }
  if (placed && static_cast<std::uint64_t>(length) != room) {
    why = {report_text::kLeadSectionEnd, {}, "the lead section does not end where its length says"};
    return SectionBytesEnd::kDamaged;
  }
  bytes.resize(static_cast<std::size_t>(length));
  return in_.ReadAt(start, bytes) ? SectionBytesEnd::kRead : SectionBytesEnd::kUnread;
}

JobReader::LeadsEnd JobReader::ReadLeadSection(const std::optional<LeadPlace>& place) {
  const std::uint64_t at = in_.offset();
  LeadsEnd end{false, at, at};
  std::uint64_t limit = in_.file_size();
  if (place.has_value()) {
    end.from = place->begin;
    end.at = place->end;
    if (place->begin == place->end) {
      end.whole = true;
      return end;
    }
    limit = place->end;
  } else if (!layout_.lead_section) {
    end.whole = true;
    return end;
  }
  std::vector<std::uint8_t> bytes;
  ReportDetail why;
  std::uint64_t why_at = 0;
  switch (LeadSectionBytes(end.from, limit, place.has_value(), bytes, why, why_at)) {
    case SectionBytesEnd::kNone:
      end.whole = true;
      return end;
    case SectionBytesEnd::kDamaged:
      DropLeads(why_at, std::move(why));
      return end;
    case SectionBytesEnd::kUnread:
      return end;
    case SectionBytesEnd::kRead:
      break;
  }
  const std::uint64_t start = end.from + sizeof kLeadMark + 4;
  end.at = start + bytes.size();
  LeadEntries read;
  std::size_t where = 0;
  const EntriesEnd entries = ReadLeadEntries(bytes, curves_, Step(), read, why, where);
  if (entries == EntriesEnd::kStopped) return end;
  if (entries == EntriesEnd::kDamaged) {
    DropLeads(start + where, std::move(why));
    return end;
  }
  end.whole = read.far.count == 0 && read.doubled.count == 0;
  if (read.far.count > 0) {
    const std::string n = std::to_string(read.far.count);
    left_out_.push_back(
        {kTextSomeLeadsDropped,
         {report_text::kLeadsFarFromCurves,
          {n},
          "leads left out: " + n +
              " curves with a lead point that is not a finite number, or lies further from its "
              "curve than any table reaches"},
         static_cast<std::int64_t>(start + read.far.first_at),
         {}});
  }
  if (read.doubled.count > 0) {
    const std::string n = std::to_string(read.doubled.count);
    left_out_.push_back({kTextSomeLeadsDropped,
                         {report_text::kLeadsOfCurvesNamedTwice,
                          {n},
                          "leads left out: " + n + " curves named by more than one lead entry"},
                         static_cast<std::int64_t>(start + read.doubled.first_at),
                         {}});
  }
  read_leads_ = std::move(read.entries);
  return end;
}

void JobReader::PutLeads() {
  for (LeadEntry& e : read_leads_) {
    if (e.curve == nullptr) continue;
    // A stop leaves the curves after it as their contours made them.
    if (Stop()) break;
    in_.CountWork(PutWork(e));
    leads_put_ = true;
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

void JobReader::TellLeadsNotTaken(const std::vector<std::optional<LeadPlace>>& places) {
  // A section at or after where the block list's reading ended, outside
  // the leads the kept reading read: the outermost of them.
  std::optional<LeadPlace> untaken;
  for (const std::optional<LeadPlace>& p : places) {
    if (!p.has_value() || p->begin == p->end || p->begin < blocks_reach_) continue;
    if (p->begin >= kept_leads_.from && p->end <= kept_leads_.at) continue;
    if (!untaken.has_value() || p->begin < untaken->begin) untaken = p;
  }
  if (!untaken.has_value()) return;
  std::vector<std::uint8_t> bytes;
  ReportDetail why;
  std::uint64_t at = untaken->begin;
  if (LeadSectionBytes(untaken->begin, untaken->end, true, bytes, why, at) ==
      SectionBytesEnd::kRead) {
    const std::uint64_t start = untaken->begin + sizeof kLeadMark + 4;
    LeadEntries read;
    std::size_t where = 0;
    const EntriesEnd entries = ReadLeadEntries(bytes, curves_, Step(), read, why, where);
    if (entries == EntriesEnd::kStopped) return;
    if (entries == EntriesEnd::kDamaged) {
      at = start + where;
    } else {
      const std::string n = std::to_string(read.entries.size());
      why = {report_text::kLeadSectionNotReached,
             {n},
             "a lead section of " + n + " entries where the damaged parts before it do not end"};
      at = untaken->begin;
    }
  }
  if (!leads_put_) {
    DropLeads(at, std::move(why));
    return;
  }
  // Some curves took leads from the section kept: these are told apart.
  why.log = "leads left out: " + why.log;
  left_out_.push_back({kTextSomeLeadsDropped, std::move(why), static_cast<std::int64_t>(at), {}});
}

}  // namespace jobfile
