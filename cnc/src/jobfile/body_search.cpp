#include "jobfile/body_search.h"

#include <algorithm>
#include <array>
#include <string>

#include "jobfile/layer_record.h"

namespace jobfile {
namespace {

// Where a file without a place for its leads ends what a reader reads: the
// end mark. A file without one was cut short, and no reading of it is whole.
std::optional<std::uint64_t> EndBeforeEndMark(const JobInput& in) {
  const std::uint64_t size = in.file_size();
  std::array<std::uint8_t, kEndMarkBytes> mark{};
  if (size >= kEndMarkBytes && in.ReadAt(size - kEndMarkBytes, mark) &&
      std::equal(mark.begin(), mark.end(), "qj0"))
    return size - kEndMarkBytes;
  return std::nullopt;
}

}  // namespace

BodySearch::BodySearch(JobReader& reader, std::vector<JobReader::Section>& sections,
                       const std::vector<std::optional<LeadPlace>>& places, std::uint64_t body_at,
                       std::uint64_t limit)
    : r_(reader), sections_(sections), places_(places), body_at_(body_at), limit_(limit) {
  for (std::size_t i = 0; i < places_.size(); ++i) {
    if (places_[i].has_value()) {
      by_begin_.emplace_back(places_[i]->begin, i);
      tail_limit_ = std::max(tail_limit_, places_[i]->begin);
    } else {
      if (!nowhere_.has_value()) nowhere_ = i;
      tail_limit_ = r_.in_.file_size();
    }
  }
  std::sort(by_begin_.begin(), by_begin_.end());
}

BodySearch::Outcome BodySearch::Run(bool search, bool stated_free) {
  stated_free_ = stated_free;
  // A file cut short (no place for its leads, no end mark) has no whole
  // reading to search for.
  search_ = search && std::any_of(places_.begin(), places_.end(), [&](const auto& p) {
              return p.has_value() || EndBeforeEndMark(r_.in_).has_value();
            });
  const JobReader::Mark start = r_.Here();
  const std::array<long, kLayerCount> colours = r_.state_.colours;
  bool done = false;
  if (sections_.empty()) {
    done = TryTails(body_at_);
  } else if (Open(0, body_at_)) {
    while (!frames_.empty() && !r_.stopped_) {
      Frame& f = frames_.back();
      if (f.next == 0) {
        Pop();
        continue;
      }
      const std::size_t j = --f.next;
      if (!search_ && j != f.stated) continue;
      f.chosen = j;
      const End end = f.ends[j];
      const bool last = end.body_ends || f.section + 1 == sections_.size();
      r_.BackTo(end.mark);
      if (search_ && Spent(Stated())) break;
      if (last) {
        if ((done = TryTails(end.at))) break;
      } else if (opened_.insert({f.section + 1, end.at}).second && !Open(f.section + 1, end.at)) {
        break;  // stopped
      }
    }
  }
  if (r_.stopped_) return Outcome::kStopped;
  if (done) {
    TellCounts();
    return whole_ ? Outcome::kWhole : Outcome::kInPart;
  }
  while (!frames_.empty()) Pop();
  r_.BackTo(start);
  r_.state_.colours = colours;
  r_.error_ = first_fault_.value_or(ReportDetail{});
  r_.error_at_ = first_fault_at_;
  return Outcome::kRefused;
}

std::optional<std::optional<LeadPlace>> BodySearch::best_place() const {
  const std::optional<std::size_t> i = best_place_.has_value() ? best_place_ : fallback_;
  if (!i.has_value()) return std::nullopt;
  return places_[*i];
}

bool BodySearch::Open(std::size_t s, std::uint64_t at) {
  JobReader::Section& section = sections_[s];
  Frame f;
  f.section = s;
  f.under_stated = Stated();
  f.start = r_.Here();
  f.colour_before = r_.state_.colours[static_cast<std::size_t>(section.layer)];
  if (r_.Stop()) return false;
  r_.in_.SeekWithin(at, limit_);
  const JobReader::HeadEnd head = r_.ReadSectionHead(section, f.count, f.count_at);
  bool faulted = head != JobReader::HeadEnd::kRead;
  if (head != JobReader::HeadEnd::kFailed) f.ends.push_back({r_.in_.offset(), r_.Here(), 0, false});
  if (faulted) NoteFault();
  // A section that takes no entities has only its count.
  const bool entities = SectionOf(section.mode) != SectionKind::kCountOnly;
  for (std::int32_t i = 0; !faulted && entities && i < f.count; ++i) {
    const JobReader::EntityEnd e = r_.ReadEntity(section);
    if (e == JobReader::EntityEnd::kFailed) {
      NoteFault();
      faulted = true;
      break;
    }
    f.ends.push_back({r_.in_.offset(), r_.Here(), i + 1, e == JobReader::EntityEnd::kBodyEnds});
    if (e != JobReader::EntityEnd::kRead) break;  // the format's own end
    if (r_.Stop()) break;
  }
  if (!faulted) f.stated = f.ends.size() - 1;
  f.next = f.ends.size();
  frames_.push_back(std::move(f));
  return !r_.stopped_;
}

void BodySearch::Pop() {
  const Frame& f = frames_.back();
  r_.BackTo(f.start);
  r_.state_.colours[static_cast<std::size_t>(sections_[f.section].layer)] = f.colour_before;
  frames_.pop_back();
}

bool BodySearch::Stated() const {
  if (frames_.empty()) return true;
  const Frame& f = frames_.back();
  return f.under_stated && f.chosen == f.stated;
}

bool BodySearch::TryTails(std::uint64_t at) {
  if (!search_) return ReadTail(at);
  if (!tails_.insert(at).second) return false;
  const bool stated = Stated();
  if (Spent(stated) || r_.Stop()) return false;
  if (stated && !fallback_.has_value()) {
    for (std::size_t i = 0; i < places_.size() && !fallback_.has_value(); ++i)
      if (!places_[i].has_value() || places_[i]->begin >= at) fallback_ = i;
  }
  // The sections ran on past where any leads begin.
  if (tail_limit_ < at) return false;
  const JobReader::Mark before = r_.Here();
  r_.in_.Seek(at);
  const bool blocks = r_.ReadBlockList(tail_limit_, false);
  const std::uint64_t end = r_.in_.offset();
  if (r_.stopped_) return false;
  if (!r_.ok()) {
    // Block groups nested too deep: no reading of them is kept.
    NoteFault();
  } else if (blocks) {
    // The places where the block list ends, in their order; the place
    // without one takes the leads from there too.
    std::vector<std::size_t> here;
    for (auto p =
             std::lower_bound(by_begin_.begin(), by_begin_.end(), std::pair(end, std::size_t{0}));
         p != by_begin_.end() && p->first == end; ++p)
      here.push_back(p->second);
    if (nowhere_.has_value()) here.push_back(*nowhere_);
    for (const std::size_t i : here) {
      // Without a place, the block list reads to the leads only where
      // they, or the end mark, follow it.
      bool reaches = places_[i].has_value();
      if (reaches && stated && !best_place_.has_value()) best_place_ = i;
      if (Spent(stated && i == here.front()) || r_.Stop()) break;
      if (TryLeads(i, end, reaches)) return true;
      if (reaches && stated && !best_place_.has_value()) best_place_ = i;
    }
  }
  r_.BackTo(before);
  return false;
}

bool BodySearch::TryLeads(std::size_t i, std::uint64_t blocks_end, bool& reaches) {
  const std::optional<LeadPlace>& place = places_[i];
  const JobReader::Mark read = r_.Here();
  r_.in_.Seek(blocks_end);
  r_.read_leads_.clear();
  const JobReader::LeadsEnd leads = r_.ReadLeadSection(place);
  if (!place.has_value()) reaches = leads.at == EndBeforeEndMark(r_.in_);
  whole_ = leads.whole && reaches;
  if (!whole_ || r_.stopped_) {
    r_.BackTo(read);
    return false;
  }
  r_.kept_leads_ = leads;
  r_.PutLeads();
  return true;
}

bool BodySearch::ReadTail(std::uint64_t at) {
  for (const std::optional<LeadPlace>& place : places_) {
    // The sections ran on past where these leads begin.
    if (place.has_value() && place->begin < at) continue;
    if (r_.Stop()) return false;
    const JobReader::Mark before = r_.Here();
    r_.in_.Seek(at);
    const bool blocks =
        r_.ReadBlockList(place.has_value() ? place->begin : r_.in_.file_size(), place.has_value());
    if (r_.stopped_) return false;
    if (!r_.ok()) {
      // Block groups nested too deep: no reading of them is kept.
      NoteFault();
      r_.BackTo(before);
      continue;
    }
    // Without a place the leads follow what the block list read, or the
    // file's end when it read out of step.
    if (!place.has_value() && !blocks) r_.in_.Seek(r_.in_.file_size());
    r_.read_leads_.clear();
    const JobReader::LeadsEnd leads = r_.ReadLeadSection(place);
    whole_ = blocks && leads.whole && (place.has_value() || leads.at == EndBeforeEndMark(r_.in_));
    r_.kept_leads_ = leads;
    r_.PutLeads();
    return true;
  }
  return false;
}

void BodySearch::NoteFault() {
  if (!first_fault_.has_value()) {
    first_fault_ = r_.error_;
    first_fault_at_ = r_.error_at_;
  }
  r_.error_ = {};
  r_.error_at_ = -1;
}

void BodySearch::TellCounts() {
  for (const Frame& f : frames_) {
    if (f.chosen == f.stated) continue;
    const std::string layer = std::to_string(sections_[f.section].layer),
                      count = std::to_string(f.count),
                      held = std::to_string(f.ends[f.chosen].reads);
    r_.left_out_.push_back(
        {kTextSectionCountTooHigh,
         {report_text::kJobSectionCountTooHigh,
          {layer, count, held},
          "layer " + layer + " counts " + count + " entities in its section and holds " + held},
         static_cast<std::int64_t>(f.count_at),
         {}});
  }
}

bool BodySearch::Spent(bool stated) const {
  return !(stated && stated_free_) && r_.in_.work() > r_.allowance_;
}

}  // namespace jobfile
