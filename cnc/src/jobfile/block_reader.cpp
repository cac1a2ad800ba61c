// The block list of a job file: block groups with their members, nested.
#include <array>

#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "jobfile/entity_kinds.h"
#include "jobfile/entity_makers.h"
#include "jobfile/job_reader.h"

namespace jobfile {
namespace {

// Block member kinds; any other number is a nested block group.
constexpr std::int32_t kBlockPicture = 0;
constexpr std::int32_t kBlockGroup = 1;
constexpr std::int32_t kBlockCurve = 2;

// The colour of a layer in the table being read (black outside it).
long LayerColour(const JobFileState& state, std::int32_t layer) {
  return layer >= 0 && layer < kLayerCount ? state.colours[static_cast<std::size_t>(layer)] : 0;
}

void AddHidden(Dw_BlockNew& block, Dw_Drawable* member) {
  member->flag(Dw_Drawable::kHidden);
  block.object_list().add(member);
}

}  // namespace

void JobReader::ReadBlockList() {
  // The end mark alone starts no block list.
  if (in_.remaining() <= 3) return;
  const std::int32_t count = in_.I32();
  if (!Check()) return;
  for (std::int32_t i = 0; i < count; ++i) {
    Dw_BlockNew* block = ReadBlock(1);
    if (block == nullptr) return;
    block->SetColor(-1, false);
    staged_.Add(block);
  }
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
  const std::int32_t count = in_.I32();
  if (Check() && Fits(count, 4, report_text::kJobBlockMembersBeyondEnd, "block members")) {
    for (std::int32_t i = 0; i < count && ok(); ++i) ReadBlockMember(*block, depth);
  }
  if (!ok()) {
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
  const std::int32_t kind = in_.I32();
  if (!Check()) return;
  const bool with_order = layout_.order_fields;
  if (kind == kBlockPicture) {
    const std::uint8_t flag = in_.U8();
    const std::int32_t layer = in_.I32();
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
    if (!Check()) return;
    auto* group = new Dw_Group(nullptr, nullptr);
    group->obj_flag(flag);
    ReadGroupMembers(*group, flag, layer, LayerColour(state_, layer), with_order, false);
    if (!ok()) {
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
    for (int i = 0; i < 3; ++i) SetSlot(*curve, kSlotCellGroup + i, cell[static_cast<std::size_t>(i)]);
    if (with_order) SetSlot(*curve, kSlotOrder, order);
    AddHidden(block, curve);
  } else {
    Dw_BlockNew* nested = ReadBlock(depth + 1);
    if (nested != nullptr) AddHidden(block, nested);
  }
}

}  // namespace jobfile
