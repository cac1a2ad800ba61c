#include "jobfile/job_reader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <utility>

#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cnc/base/abort_flag.h"
#include "cnc/base/finite_values.h"
#include "jobfile/body_search.h"
#include "jobfile/entity_kinds.h"
#include "jobfile/entity_makers.h"
#include "jobfile/job_settings.h"
#include "jobfile/layer_record.h"
#include "jobfile/lead_section.h"
#include "jobfile/state_block.h"
#include "jobfile/stored_picture.h"
#include "module/colour_presets.h"

namespace jobfile {

StopPoll PollFlag(bool& abort) {
  // The preview's thread sets the flag while this one reads.
  return [&abort] { return AbortRequested(abort); };
}

JobReader::JobReader(JobInput& in, const JobLayout& layout, JobFileState& state,
                     const StopPoll& stop, bool keep_colours, bool group_fill)
    : in_(in),
      layout_(layout),
      state_(state),
      stop_(stop),
      keep_colours_(keep_colours),
      group_fill_(group_fill) {}

bool JobReader::Damaged(ReportDetail why) {
  if (error_.log.empty()) {
    error_ = std::move(why);
    error_at_ = static_cast<std::int64_t>(in_.offset());
  }
  return false;
}

bool JobReader::Check() {
  if (in_.failed()) Damaged({report_text::kJobRecordCut, {}, "the file ends inside a record"});
  return ok();
}

bool JobReader::Stop() {
  if (!stopped_ && stop_()) stopped_ = true;
  return stopped_;
}

bool JobReader::Fits(std::int64_t count, std::int64_t each, int text, const char* what) {
  if (count <= 0) return true;
  if (static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(each) <= in_.remaining())
    return true;
  const std::string n = std::to_string(count);
  return Damaged({text, {n}, n + " " + what + " do not fit in the rest of the file"});
}

namespace {

// Where the layer sections must end: before the last place that holds
// leads, or else before the last place without them, or the file's end when
// there is no place at all. Bytes any evidence puts leads in are never read
// as entities, not even by a reading that tries a place without them.
std::uint64_t BodyLimit(const std::vector<std::optional<LeadPlace>>& places,
                        std::uint64_t file_size) {
  std::optional<std::uint64_t> with_leads, without;
  for (const std::optional<LeadPlace>& p : places) {
    if (!p.has_value()) continue;
    std::optional<std::uint64_t>& limit = p->begin < p->end ? with_leads : without;
    limit = std::max(limit.value_or(0), p->begin);
  }
  return with_leads.value_or(without.value_or(file_size));
}

}  // namespace

OpenAllowance& open_allowance() {
  static OpenAllowance allowance;
  return allowance;
}

bool JobReader::Read() {
  // Where the leads may lie is known before anything is read: whatever
  // comes before them is read within the bytes up to them, so that a count
  // too high in a layer section or the block list never reads them as
  // entities. A record whose check holds is tried alone first; the other
  // places there is evidence for only when it reads no whole file.
  // Every try counts against one allowance, so that the open's work grows
  // in step with the file whatever its bytes spell (OpenAllowance).
  const std::uint64_t from = in_.offset();
  std::optional<LeadPlace> recorded;
  std::vector<std::optional<LeadPlace>> places{std::nullopt};
  if (layout_.lead_section) {
    recorded = PlaceFromRecord(in_, from);
    places = recorded.has_value() ? std::vector{std::optional(*recorded)}
                                  : LeadPlaces(in_, from, std::nullopt, [this] { return Stop(); });
    if (stopped_) return true;
  }
  // The allowance counts from here: the search for the places is bounded
  // on its own.
  const OpenAllowance& allowed = open_allowance();
  allowance_ = in_.work() + allowed.per_byte * in_.file_size() + allowed.beyond;
  in_.Limit(BodyLimit(places, in_.file_size()));
  if (layout_.job_block) {
    state_.job = ReadJobSettings(in_);
    state_.has_job = true;
    if (!Check()) return false;
  }
  if (layout_.section_colour && !keep_colours_) {
    state_.colours.fill(0);
    std::copy(kPresetColours.begin(), kPresetColours.end(), state_.colours.begin());
  }
  std::vector<Section> sections;
  if (!ReadRecords(sections) && !stopped_) return false;
  if (stopped_) return true;
  const BodyOutcome outcome = ReadBody(sections, from, recorded, places);
  if (outcome == BodyOutcome::kStopped) return true;
  if (outcome == BodyOutcome::kRefused) {
    const bool leads = std::any_of(places.begin(), places.end(), [](const auto& p) {
      return p.has_value() && p->begin < p->end;
    });
    if (leads && error_.text == report_text::kJobRecordCut)
      error_ = {report_text::kJobSectionIntoLeads,
                {},
                "a layer section runs on into the leads that follow it"};
    return false;
  }
  if (objects_left_out_ > 0) {
    const std::string n = std::to_string(objects_left_out_);
    left_out_.push_back(
        {kTextObjectsDropped,
         {kTextObjectsNotNumbers,
          {n},
          "damaged objects: " + n + " with a point, place or size that is not a finite number"},
         static_cast<std::int64_t>(first_left_out_at_),
         {}});
  }
  std::stable_sort(left_out_.begin(), left_out_.end(),
                   [](const LeftOut& a, const LeftOut& b) { return a.at < b.at; });
  return ok();
}

BodyOutcome JobReader::ReadBody(std::vector<Section>& sections, std::uint64_t from,
                                const std::optional<LeadPlace>& recorded,
                                std::vector<std::optional<LeadPlace>>& places) {
  const std::uint64_t body_at = in_.offset();
  // The reading kept without a whole one: the best a search found, read
  // within the limit that search read the sections within.
  std::optional<std::optional<LeadPlace>> best;
  std::uint64_t best_limit = 0;
  auto search = [&](const std::vector<std::optional<LeadPlace>>& tried, bool first) {
    const std::uint64_t limit = BodyLimit(tried, in_.file_size());
    BodySearch body(*this, sections, tried, body_at, limit);
    const BodyOutcome outcome = body.Run(true, first);
    if (body.best_place().has_value()) {
      best = body.best_place();
      best_limit = limit;
    }
    return outcome;
  };
  BodyOutcome outcome = search(places, true);
  if (outcome == BodyOutcome::kRefused && recorded.has_value() && in_.work() <= allowance_) {
    const std::uint64_t before = in_.work();
    std::vector<std::optional<LeadPlace>> all =
        LeadPlaces(in_, from, recorded, [this] { return Stop(); });
    if (stopped_) return BodyOutcome::kStopped;
    // The search for the places is bounded on its own.
    allowance_ += in_.work() - before;
    if (all.size() > 1) {
      error_ = {};
      error_at_ = -1;
      places = std::move(all);
      outcome = search(places, false);
    }
  }
  if (outcome == BodyOutcome::kRefused && best.has_value()) {
    // No reading is whole: the counts as they stand, with what they read
    // furthest with, and the damage told.
    error_ = {};
    error_at_ = -1;
    const std::vector<std::optional<LeadPlace>> kept{*best};
    outcome = BodySearch(*this, sections, kept, body_at, best_limit).Run(false);
  }
  if (outcome == BodyOutcome::kInPart) TellLeadsNotTaken(places);
  return outcome;
}

JobReader::Mark JobReader::Here() const {
  return {staged_.top().size(), curves_.size(),    state_.m_ArrayLayout.vTemplateObj.size(),
          left_out_.size(),     objects_left_out_, first_left_out_at_};
}

void JobReader::BackTo(const Mark& m) {
  // Templates name staged entities: they go first.
  state_.m_ArrayLayout.vTemplateObj.resize(m.templates);
  curves_.resize(m.curves);
  staged_.Truncate(m.staged);
  left_out_.resize(m.left_out);
  objects_left_out_ = m.objects_left_out;
  first_left_out_at_ = m.first_left_out_at;
  body_ended_ = false;
  read_leads_.clear();
}

void JobReader::LeaveOut(std::uint64_t at) {
  if (objects_left_out_++ == 0) first_left_out_at_ = at;
}

bool JobReader::Finite() {
  const std::size_t first = FirstNotFinite(points_);
  if (first == 3 * points_.size()) return true;
  LeaveOut(points_at_ + 8 * first);  // eight bytes a coordinate
  return false;
}

bool JobReader::Finite(std::initializer_list<double> values, std::uint64_t at) {
  const std::size_t first = FirstNotFinite(values);
  if (first == values.size()) return true;
  LeaveOut(at + 8 * first);
  return false;
}

// ---- layer records and state block --------------------------------------------

bool JobReader::ReadRecords(std::vector<Section>& sections) {
  in_.Skip(3);  // "ST" and a zero byte, never compared
  if (layout_.order_flag) state_.order = in_.U8() != 0;
  const std::int32_t size = in_.I32();
  const std::int32_t count = in_.I32();
  if (!Check()) return false;
  if (size < kRecordMinBytes) {
    const std::string n = std::to_string(size);
    return Damaged({report_text::kJobLayerRecordTooShort,
                    {n},
                    "layer records of " + n + " bytes end before the work mode"});
  }
  if (count < 0)
    return Damaged({report_text::kJobNegativeLayerCount, {}, "a negative number of layer records"});
  if (!Fits(count, size, report_text::kJobLayerRecordsBeyondEnd, "layer records")) return false;
  state_.m_vUsedLay.clear();
  sections.reserve(static_cast<std::size_t>(count));
  std::array<std::uint8_t, kJobRecordBytes> bytes{};
  const std::span<std::uint8_t> kept(bytes.data(),
                                     static_cast<std::size_t>(std::min(size, kJobRecordBytes)));
  for (std::int32_t k = 0; k < count; ++k) {
    if (Stop()) return false;
    const std::uint64_t at = in_.offset();
    in_.Bytes(kept);
    // Longer records than this layout's carry nothing the module keeps.
    if (size > kJobRecordBytes) in_.Skip(static_cast<std::uint64_t>(size - kJobRecordBytes));
    if (!Check()) return false;
    LayerInfo r = layout_.preset_records ? PresetLayerInfo() : LayerInfo{};
    DecodeLayerRecord(kept, r);
    if (r.layer < 0 || r.layer >= kLayerCount) {
      const std::string n = std::to_string(r.layer);
      Damaged({report_text::kJobLayerIndex, {n}, "layer index " + n + " outside 0..45"});
      error_at_ = static_cast<std::int64_t>(at);
      return false;
    }
    StoreRecord(r);
    sections.push_back({r.layer, r.mode, 0});
  }
  for (const Section& s : sections)
    state_.m_vUsedLay.emplace_back(s.layer, s.mode == kLayerModeBitmap ? 0 : 1, true);
  in_.Skip(3);  // "ED" and a zero byte
  ReportDetail why;
  std::uint64_t at = 0;
  if (!ReadStateBlock(in_, layout_.state, state_, why, at)) {
    // The job would be refused as beyond the table, or worse: the drawing
    // opens without an array, and the person hears why.
    DropArrayValues(state_);
    left_out_.push_back({kTextArrayDropped, std::move(why), static_cast<std::int64_t>(at), {}});
  }
  return Check();
}

void JobReader::StoreRecord(LayerInfo record) {
  const bool bitmap = record.mode == kLayerModeBitmap;
  std::vector<LayerInfo>& table = bitmap ? state_.m_vBmpLayInfo : state_.m_vLayInfo;
  if (table.size() < static_cast<std::size_t>(kLayerCount))
    table.resize(static_cast<std::size_t>(kLayerCount));
  LayerInfo& t = table[static_cast<std::size_t>(record.layer)];
  t = record;
  if (!bitmap && layout_.corrections) LimitVectorRecord(t);
}

// ---- layer sections ----------------------------------------------------------------

JobReader::HeadEnd JobReader::ReadSectionHead(Section& s, std::int32_t& count,
                                              std::uint64_t& count_at) {
  if (layout_.section_colour) {
    s.colour = static_cast<long>(static_cast<std::uint32_t>(in_.I32()));
    // The layer keeps its slot and the slot takes the colour it was saved in.
    if (!keep_colours_) state_.colours[static_cast<std::size_t>(s.layer)] = s.colour;
  } else {
    s.colour = state_.colours[static_cast<std::size_t>(s.layer)];
  }
  count_at = in_.offset();
  count = in_.I32();
  if (!Check()) return HeadEnd::kFailed;
  const SectionKind kind = SectionOf(s.mode);
  if (kind == SectionKind::kCountOnly) return HeadEnd::kRead;
  // A save writes the layer's entities by its record, the last the file
  // holds for the layer: entities that one does not take would be lost.
  const std::vector<LayerInfo>& table =
      kind == SectionKind::kPictures ? state_.m_vBmpLayInfo : state_.m_vLayInfo;
  const int kept = table[static_cast<std::size_t>(s.layer)].mode;
  if (count > 0 && SectionOf(kept) != kind) {
    const std::string layer = std::to_string(s.layer), mode = std::to_string(s.mode),
                      later = std::to_string(kept);
    Damaged({report_text::kJobLayerRecordsDisagree,
             {layer, mode, later},
             "layer " + layer + " has a record of work mode " + mode +
                 " whose entities its later record of work mode " + later + " does not take"});
    error_at_ = static_cast<std::int64_t>(count_at);
    return HeadEnd::kDisagrees;
  }
  return HeadEnd::kRead;
}

JobReader::EntityEnd JobReader::ReadEntity(const Section& s) {
  bool more = true;
  switch (SectionOf(s.mode)) {
    case SectionKind::kPictures:
      more = ReadPicture(s);
      break;
    case SectionKind::kGroups:
      ReadGroup(s);
      break;
    default:
      more = ReadCurve(s);
      break;
  }
  if (!ok()) return EntityEnd::kFailed;
  if (body_ended_) {
    body_ended_ = false;
    return EntityEnd::kBodyEnds;
  }
  return more ? EntityEnd::kRead : EntityEnd::kSectionEnds;
}

std::unique_ptr<CxImage> JobReader::ReadPixels(std::int32_t size) {
  if (!Fits(size, 1, report_text::kJobPictureBytesBeyondEnd, "bytes of picture data"))
    return nullptr;
  const std::uint64_t at = in_.offset();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in_.Bytes(bytes) || !Check()) return nullptr;
  ReportDetail why;
  std::unique_ptr<CxImage> image = DecodeStoredPicture(bytes, why);
  if (image == nullptr) {
    Damaged(std::move(why));
    error_at_ = static_cast<std::int64_t>(at);
  }
  return image;
}

bool JobReader::ReadPicture(const Section& s) {
  std::int32_t id = -1, slot0 = -1, slot2 = -1;
  if (layout_.object_ids) {
    id = in_.I32();
    slot0 = in_.I32();
    slot2 = in_.I32();
  }
  const std::uint8_t flag = in_.U8();
  const std::int32_t size = in_.I32();
  const std::int32_t slot10 = in_.I32();
  const std::uint64_t place_at = in_.offset();
  const double x = in_.F64(), y = in_.F64(), width = in_.F64(), height = in_.F64();
  if (!Check()) return false;
  if (size < 1) {
    // Newer layouts end the body at a picture without pixels; the oldest
    // pass over it.
    if (layout_.picture_ends_body) body_ended_ = true;
    return !layout_.picture_ends_body;
  }
  std::unique_ptr<CxImage> image = ReadPixels(size);
  const std::int32_t order = layout_.order_fields ? in_.I32() : -1;
  if (image == nullptr || !Check()) return false;
  if (!Finite({x, y, width, height}, place_at)) return true;
  Dw_Image* picture = MakePicture(std::move(image), x, y, width, height, flag);
  PutOnLayer(*picture, s.layer, s.colour);
  if (layout_.object_ids) {
    SetIdentity(*picture, id, slot0, slot2);
    SetSlot(*picture, kSlotPicture, slot10);
  }
  if (layout_.order_fields) SetSlot(*picture, kSlotOrder, order);
  Keep(picture, false);
  return true;
}

bool JobReader::ReadPoints(std::int32_t k) {
  if (!Fits(k, 24, report_text::kJobPointsBeyondEnd, "points")) return false;
  points_at_ = in_.offset();
  points_.resize(static_cast<std::size_t>(k));
  for (Gk_Pt& p : points_) p = in_.Point();
  return Check();
}

bool JobReader::ReadCurve(const Section& s) {
  std::int32_t id = -1, slot0 = -1, slot2 = -1;
  if (layout_.object_ids) {
    id = in_.I32();
    slot0 = in_.I32();
    slot2 = in_.I32();
  }
  const std::uint8_t flag = in_.U8();
  std::array<std::int32_t, 3> cell{-1, -1, -1};
  if (layout_.cell_slots)
    for (std::int32_t& v : cell) v = in_.I32();
  const std::int32_t k = in_.I32();
  if (!Check() || k <= 0) return false;
  if (!ReadPoints(k)) return false;
  const std::int32_t order = layout_.order_fields ? in_.I32() : -1;
  if (!Check()) return false;
  if (!Finite()) {
    // The record keeps its place: the lead section names curves by it.
    curves_.push_back(nullptr);
    return true;
  }
  Dw_Geom* curve = k == 1 ? MakePoint(points_[0], layout_.point_style, layout_.point_size)
                          : MakePolyline(std::move(points_), flag);
  PutOnLayer(*curve, s.layer, s.colour);
  if (layout_.object_ids) SetIdentity(*curve, id, slot0, slot2);
  if (layout_.cell_slots)
    for (int i = 0; i < 3; ++i)
      SetSlot(*curve, kSlotCellGroup + i, cell[static_cast<std::size_t>(i)]);
  if (layout_.order_fields) SetSlot(*curve, kSlotOrder, order);
  Keep(curve, layout_.cell_slots);
  curves_.push_back(curve);
  return true;
}

void JobReader::ReadGroupMembers(Dw_Group& group, std::uint8_t flag, int layer, long colour,
                                 bool with_order, bool poll_abort) {
  const std::int32_t count = ReadCount();
  if (!ok() || !Fits(count, 4, report_text::kJobGroupMembersBeyondEnd, "group members")) return;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t k = std::max<std::int32_t>(in_.I32(), 0);
    if (!Check() || (k > 0 && !ReadPoints(k))) return;
    const std::int32_t order = with_order ? in_.I32() : -1;
    if (!Check()) return;
    // A member saved without points makes none, nor one whose points are
    // not numbers.
    if (k > 0 && Finite()) {
      Dw_Geom* member = MakePolyline(std::move(points_), flag);
      PutOnLayer(*member, layer, colour);
      if (with_order) SetSlot(*member, kSlotOrder, order);
      group.object_list().add(member);
      group.obj_flag(flag);
    }
    if (poll_abort && Stop()) return;
  }
}

void JobReader::ReadGroup(const Section& s) {
  const std::uint8_t flag = in_.U8();
  const std::int32_t fill = layout_.fill_flag ? in_.I32() : 0;
  if (!Check()) return;
  auto* group = new Dw_Group(nullptr, nullptr);
  ReadGroupMembers(*group, flag, s.layer, s.colour, layout_.order_fields, true);
  if (!ok() || stopped_) {
    DeleteDetached(group);
    return;
  }
  PutOnLayer(*group, s.layer, state_.colours[static_cast<std::size_t>(s.layer)]);
  group->FillDisplay(group_fill_);
  if (fill == 1) group->flag1(1);  // the outline flag: fill, then cut the outline
  group->build_draw();
  Keep(group, false);
}

void JobReader::Keep(Dw_Drawable* e, bool may_be_template) {
  staged_.Add(e);
  if (may_be_template && e->user_value(kSlotCellGroup) > 0 && e->user_value(kSlotCellRow) == 0 &&
      e->user_value(kSlotCellColumn) == 0)
    state_.m_ArrayLayout.vTemplateObj.push_back(e);
}

}  // namespace jobfile
