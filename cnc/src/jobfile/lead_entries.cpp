#include "jobfile/lead_entries.h"

#include <algorithm>
#include <bit>
#include <string>
#include <unordered_map>

#include "cadcore/curves/geom.h"
#include "geomkit/lists/point_list.h"

namespace jobfile {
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

// Whether the curve record can take leads: a polyline, or one left out.
bool TakesLeads(const std::vector<Dw_Geom*>& curves, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= curves.size()) return false;
  const Dw_Geom* curve = curves[static_cast<std::size_t>(index)];
  return curve == nullptr || curve->object_id() != Dw_Object::kPoint;
}

// The entry beginning at `start`, whose curve's reach is `reach`: false,
// with the place of its first point beyond it, when it has one.
bool AllWithin(const LeadEntry& e, std::size_t start, const LeadReach& reach,
               std::size_t& first_off) {
  std::size_t list_at = start + 4;  // after the index
  for (const std::vector<Gk_Pt>* points : {&e.lead_in, &e.lead_out, &e.path}) {
    const auto off = std::find_if_not(points->begin(), points->end(),
                                      [&](const Gk_Pt& p) { return reach.Holds(p); });
    if (off != points->end()) {
      first_off = list_at + 4 + static_cast<std::size_t>(kLeadPointBytes * (off - points->begin()));
      return false;
    }
    list_at += 4 + static_cast<std::size_t>(kLeadPointBytes) * points->size();
  }
  return true;
}

}  // namespace

EntriesEnd ReadLeadEntries(std::span<const std::uint8_t> bytes, const std::vector<Dw_Geom*>& curves,
                           const WorkStep& step, LeadEntries& out, ReportDetail& why,
                           std::size_t& where) {
  SectionFields in(bytes);
  std::int32_t count = 0;
  where = 0;
  if (!in.I32(count) || count < 0 ||
      static_cast<std::uint64_t>(count) * kLeadEntryHeadBytes > in.remaining()) {
    const std::string n = std::to_string(count);
    why = {report_text::kLeadSectionCount, {n}, "a lead section of " + n + " entries"};
    return EntriesEnd::kDamaged;
  }
  out.entries.resize(static_cast<std::size_t>(count));
  // Where each entry begins, the curve record it names, and how many
  // entries name each curve record that holds a polyline.
  std::vector<std::size_t> starts(out.entries.size());
  std::vector<std::int32_t> indices(out.entries.size());
  std::unordered_map<std::int32_t, std::int32_t> named;
  for (std::size_t k = 0; k < out.entries.size(); ++k) {
    if (step(0)) return EntriesEnd::kStopped;
    LeadEntry& e = out.entries[k];
    where = starts[k] = in.offset();
    std::int32_t& index = indices[k] = -1;
    if (!in.I32(index) || !TakesLeads(curves, index)) {
      const std::string n = std::to_string(index);
      why = {report_text::kLeadCurveRecord,
             {n},
             "leads for curve record " + n + ", which holds no polyline"};
      return EntriesEnd::kDamaged;
    }
    e.curve = curves[static_cast<std::size_t>(index)];
    if (e.curve != nullptr && ++named[index] == 2 && out.doubled.count++ == 0)
      out.doubled.first_at = starts[k];
    for (std::vector<Gk_Pt>* points : {&e.lead_in, &e.lead_out, &e.path}) {
      where = in.offset();
      if (!in.Points(*points)) {
        why = {report_text::kLeadPoints, {}, "lead points the section does not hold"};
        return EntriesEnd::kDamaged;
      }
    }
  }
  where = in.offset();
  if (in.remaining() != 0) {
    why = {report_text::kLeadSectionEnd, {}, "the lead section does not end where its length says"};
    return EntriesEnd::kDamaged;
  }
  // Each curve named once is looked at once, whatever its contour holds.
  for (std::size_t k = 0; k < out.entries.size(); ++k) {
    LeadEntry& e = out.entries[k];
    if (e.curve == nullptr) continue;
    if (named[indices[k]] > 1) {
      e.curve = nullptr;
      continue;
    }
    const Gk_Pt_Set& contour = e.curve->segment_set();
    if (step(static_cast<std::uint64_t>(contour.count()) * kLeadPointBytes))
      return EntriesEnd::kStopped;
    std::size_t off = 0;
    if (!AllWithin(e, starts[k], LeadReach(contour), off)) {
      if (out.far.count++ == 0) out.far.first_at = off;
      e.curve = nullptr;
    }
  }
  return EntriesEnd::kRead;
}

}  // namespace jobfile
