// The block list of a job file: block groups with their members, nested.
#include <algorithm>
#include <array>
#include <string>

#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "jobfile/entity_kinds.h"
#include "jobfile/entity_makers.h"
#include "jobfile/job_reader.h"
#include "jobfile/staged_entities.h"

namespace jobfile {
namespace {

// Block member kinds. Every writer stores a nested block group as 3: any
// other number is a member read out of step.
constexpr std::int32_t kBlockPicture = 0;
constexpr std::int32_t kBlockGroup = 1;
constexpr std::int32_t kBlockCurve = 2;
constexpr std::int32_t kBlockNested = 3;

// The colour of a layer in the table being read.
long LayerColour(const JobFileState& state, std::int32_t layer) {
  return state.colours[static_cast<std::size_t>(layer)];
}

void AddHidden(Dw_BlockNew& block, Dw_Drawable* member) {
  member->flag(Dw_Drawable::kHidden);
  block.object_list().add(member);
}

}  // namespace

bool JobReader::ReadBlockList(std::uint64_t end, bool leads_follow) {
  const std::uint64_t first = in_.offset();
  blocks_reach_ = first;
  // The end mark alone starts no block list.
  if (end - first <= 3 && !leads_follow) return true;
  // The list ends where the leads begin: a block group read out of step
  // meets that end instead of reading on over them.
  in_.Limit(end);
  // What a block group left out takes back with it.
  struct Undo {
    std::int64_t objects_left_out;
    std::uint64_t first_left_out_at;
    std::size_t templates;
  };
  auto mark = [this] {
    return Undo{objects_left_out_, first_left_out_at_, state_.m_ArrayLayout.vTemplateObj.size()};
  };
  auto back_to = [this](const Undo& m) {
    objects_left_out_ = m.objects_left_out;
    first_left_out_at_ = m.first_left_out_at;
    state_.m_ArrayLayout.vTemplateObj.resize(m.templates);
  };
  const Undo before_list = mark();
  std::vector<Dw_BlockNew*> blocks;
  const std::int32_t count = end - first > 3 ? ReadCount() : 0;
  // A stop keeps the block groups read before it.
  for (std::int32_t i = 0; i < count && ok() && !Stop(); ++i) {
    const Undo before = mark();
    Dw_BlockNew* block = ReadBlock(1);
    if (block == nullptr) {
      back_to(before);
      break;
    }
    block->SetColor(-1, false);
    blocks.push_back(block);
  }
  blocks_reach_ = in_.offset();
  if (ok() && !stopped_ && leads_follow && in_.offset() != end) {
    // Every block group read well, and bytes are left before the leads:
    // which of them is wrong, nobody can tell.
    Damaged({report_text::kJobBlocksBeforeLeads,
             {},
             "the block groups end before the leads that follow them"});
    for (Dw_BlockNew* b : blocks) DeleteDetached(b);
    blocks.clear();
    back_to(before_list);
  }
  for (Dw_BlockNew* b : blocks) staged_.Add(b);
  if (ok()) return true;
  // Block groups nested deeper than any writer nests them were made, not
  // damaged: such a file is refused whole.
  if (error_.text == report_text::kJobBlocksTooDeep) return false;
  ReportDetail why = std::move(error_);
  if (why.text == report_text::kJobRecordCut && leads_follow)
    why = {report_text::kJobBlocksIntoLeads, {}, "a block group runs on into the leads after it"};
  why.log = "damaged block groups: " + why.log;
  const std::int64_t at = error_at_;
  error_ = {};
  error_at_ = -1;
  LeftOut left{kTextBlocksDropped, std::move(why), at, {}};
  // Which of them: the one read out of step and every one after it.
  if (count > 0) {
    const auto kept = static_cast<std::int32_t>(blocks.size());
    left.lines.push_back(
        {report_text::kJobBlocksLeftOut,
         {std::to_string(count - kept), std::to_string(count), std::to_string(kept + 1)}});
  }
  left_out_.push_back(std::move(left));
  // The leads, or the end mark, follow.
  in_.Seek(end);
  return false;
}

void JobReader::NegativeCount(std::int32_t count, std::uint64_t at) {
  const std::string n = std::to_string(count);
  Damaged({report_text::kJobNegativeMemberCount, {n}, "a negative count of " + n});
  error_at_ = static_cast<std::int64_t>(at);
}

std::int32_t JobReader::ReadCount() {
  const std::uint64_t at = in_.offset();
  const std::int32_t count = in_.I32();
  if (Check() && count < 0) NegativeCount(count, at);
  return count;
}

bool JobReader::OnTable(std::int32_t layer, std::uint64_t at) {
  if (layer >= 0 && layer < kLayerCount) return true;
  const std::string n = std::to_string(layer);
  Damaged({report_text::kJobLayerIndex, {n}, "a block member on layer " + n + ", outside 0..45"});
  error_at_ = static_cast<std::int64_t>(at);
  return false;
}

Dw_BlockNew* JobReader::ReadBlock(int depth) {
  if (depth > kJobMaxBlockDepth) {
    const std::string n = std::to_string(kJobMaxBlockDepth);
    Damaged({report_text::kJobBlocksTooDeep, {n}, "block groups nested deeper than " + n});
    return nullptr;
  }
  auto* block = new Dw_BlockNew();
  block->obj_flag(in_.U8());
  for (int i = 0; i < 3; ++i) SetSlot(*block, kSlotCellGroup + i, in_.I32());
  const std::int32_t count = ReadCount();
  if (ok() && Fits(count, 4, report_text::kJobBlockMembersBeyondEnd, "block members")) {
    for (std::int32_t i = 0; i < count && ok() && !Stop(); ++i) ReadBlockMember(*block, depth);
  }
  // Stopped within it: a block group is kept whole or not at all.
  if (!ok() || stopped_) {
    DeleteDetached(block);
    return nullptr;
  }
  block->build_draw();
  block->flag(Dw_Drawable::kShown);
  if (block->user_value(kSlotCellGroup) > 0 && block->user_value(kSlotCellRow) == 0 &&
      block->user_value(kSlotCellColumn) == 0)
    state_.m_ArrayLayout.vTemplateObj.push_back(block);
  return block;
}

void JobReader::ReadBlockMember(Dw_BlockNew& block, int depth) {
  const std::uint64_t kind_at = in_.offset();
  const std::int32_t kind = in_.I32();
  if (!Check()) return;
  if (kind < kBlockPicture || kind > kBlockNested) {
    const std::string n = std::to_string(kind);
    Damaged({report_text::kJobBlockMemberKind, {n}, "a block member of kind " + n});
    error_at_ = static_cast<std::int64_t>(kind_at);
    return;
  }
  const bool with_order = layout_.order_fields;
  const std::uint64_t layer_at = kind_at + 5;  // after the kind and the flag byte
  if (kind == kBlockPicture) {
    const std::uint8_t flag = in_.U8();
    const std::int32_t layer = in_.I32();
    if (!Check() || !OnTable(layer, layer_at)) return;
    const std::int32_t size = in_.I32();
    in_.I32();  // stored as -1, never applied
    const std::uint64_t place_at = in_.offset();
    const double x = in_.F64(), y = in_.F64(), width = in_.F64(), height = in_.F64();
    if (!Check()) return;
    std::unique_ptr<CxImage> image;
    if (size >= 1 && (image = ReadPixels(size)) == nullptr) return;
    const std::int32_t order = with_order ? in_.I32() : -1;
    if (!Check() || image == nullptr) return;  // no pixels, no picture
    if (!Finite({x, y, width, height}, place_at)) return;
    Dw_Image* picture = MakePicture(std::move(image), x, y, width, height, flag);
    PutOnLayer(*picture, layer, LayerColour(state_, layer));
    if (with_order) SetSlot(*picture, kSlotOrder, order);
    AddHidden(block, picture);
  } else if (kind == kBlockGroup) {
    const std::uint8_t flag = in_.U8();
    const std::int32_t layer = in_.I32();
    if (!Check() || !OnTable(layer, layer_at)) return;
    auto* group = new Dw_Group(nullptr, nullptr);
    group->obj_flag(flag);
    ReadGroupMembers(*group, flag, layer, LayerColour(state_, layer), with_order, true);
    if (!ok() || stopped_) {
      DeleteDetached(group);
      return;
    }
    PutOnLayer(*group, layer, LayerColour(state_, layer));
    group->FillDisplay(group_fill_);
    group->build_draw();
    AddHidden(block, group);
  } else if (kind == kBlockCurve) {
    const std::uint8_t flag = in_.U8();
    const std::int32_t layer = in_.I32();
    if (!Check() || !OnTable(layer, layer_at)) return;
    std::array<std::int32_t, 3> cell{};
    for (std::int32_t& v : cell) v = in_.I32();
    const std::int32_t k = in_.I32();
    if (!Check() || k <= 0) return;  // a curve without points: nothing more
    if (!ReadPoints(k)) return;
    const std::int32_t order = with_order ? in_.I32() : -1;
    if (!Check() || !Finite()) return;
    Dw_Geom* curve = k == 1 ? MakePoint(points_[0], kBlockPointStyle, kBlockPointSize)
                            : MakePolyline(std::move(points_), flag);
    PutOnLayer(*curve, layer, LayerColour(state_, layer));
    for (int i = 0; i < 3; ++i)
      SetSlot(*curve, kSlotCellGroup + i, cell[static_cast<std::size_t>(i)]);
    if (with_order) SetSlot(*curve, kSlotOrder, order);
    AddHidden(block, curve);
  } else {
    Dw_BlockNew* nested = ReadBlock(depth + 1);
    if (nested != nullptr) AddHidden(block, nested);
  }
}

}  // namespace jobfile
