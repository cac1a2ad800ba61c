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
    : r_(reader), sections_(sections), places_(places), body_at_(body_at), limit_(limit) {}

BodySearch::Outcome BodySearch::Run(bool search) {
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
      if (search_ && OverBudget()) break;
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
  if (!best_place_.has_value()) return std::nullopt;
  return places_[*best_place_];
}

bool BodySearch::Open(std::size_t s, std::uint64_t at) {
  JobReader::Section& section = sections_[s];
  Frame f;
  f.section = s;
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
  read_ += std::max(r_.in_.offset(), at) - at;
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
  return std::all_of(frames_.begin(), frames_.end(),
                     [](const Frame& f) { return f.chosen == f.stated; });
}

bool BodySearch::TryTails(std::uint64_t at) {
  if (search_ && !tails_.insert(at).second) return false;
  const bool stated = Stated();
  for (std::size_t i = 0; i < places_.size(); ++i) {
    const std::optional<LeadPlace>& place = places_[i];
    // The sections ran on past where these leads begin.
    if (place.has_value() && place->begin < at) continue;
    const JobReader::Mark before = r_.Here();
    r_.in_.Seek(at);
    const bool blocks =
        r_.ReadBlockList(place.has_value() ? place->begin : r_.in_.file_size(), place.has_value());
    read_ += std::max(r_.in_.offset(), at) - at;
    if (!r_.ok()) {
      // Block groups nested too deep: no reading of them is kept.
      NoteFault();
      r_.BackTo(before);
      continue;
    }
    // A reading that lowered a count is kept only whole: the leads after
    // block groups it read out of step need not be looked at.
    JobReader::LeadsEnd leads;
    r_.read_leads_.clear();
    if (blocks || stated) {
      // Without a place the leads follow what the block list read, or the
      // file's end when it read out of step.
      if (!place.has_value() && !blocks) r_.in_.Seek(r_.in_.file_size());
      leads = r_.ReadLeadSection(place);
      if (place.has_value()) read_ += place->end - place->begin;
    }
    whole_ = blocks && leads.whole && (place.has_value() || leads.at == EndBeforeEndMark(r_.in_));
    if (whole_ || !search_) {
      r_.PutLeads();
      return true;
    }
    // With no whole reading, the counts as they stand are read at the
    // likeliest place they read to the end of the block list with.
    if (stated && !best_place_.has_value()) best_place_ = i;
    r_.BackTo(before);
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

bool BodySearch::OverBudget() const {
  // A few readings of the whole file: the counts as they stand, and tries
  // that mostly end within a record or two.
  return read_ > 4 * r_.in_.file_size() + 4096;
}

}  // namespace jobfile
