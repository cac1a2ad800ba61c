/*
 * Writes entity records into a JobOutput and keeps the tallies a save needs afterwards. Curve
 * records are numbered by curves_ as they are written. A curve whose leads the reader would take
 * is listed in leaded_ under that number; one whose leads would be refused is counted in
 * left_out_. Blocks take two passes over their members through BlockMember: one counts and tallies
 * what is left out, then one writes, so the member count comes before the members.
 */
#include "jobfile/record_writer.h"

#include "cadcore/curves/point_entity.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "jobfile/entity_kinds.h"

namespace jobfile {
namespace {

// Block member kinds.
constexpr std::int32_t kMemberPicture = 0;
constexpr std::int32_t kMemberGroup = 1;
constexpr std::int32_t kMemberCurve = 2;
constexpr std::int32_t kMemberBlock = 3;

// The curve members of a group in a block; the others counted.
std::vector<Dw_Geom*> MemberCurves(Dw_Group& group, long& skipped) {
  std::vector<Dw_Geom*> curves;
  for (Gk_Void_Node* n = group.object_list().head(); n != nullptr; n = n->next()) {
    auto* member = static_cast<Dw_Drawable*>(n->entity());
    if (member == nullptr) continue;
    const StoredAs kind = KindOf(member);
    // A member that is neither a curve nor empty adds to skipped; empty members are neither
    // counted nor written.
    if (kind == StoredAs::kCurve)
      curves.push_back(static_cast<Dw_Geom*>(member));
    else if (kind != StoredAs::kEmpty)
      ++skipped;
  }
  return curves;
}

}  // namespace

void RecordWriter::Order(const Dw_Object& o) {
  out_.I32(keep_order_ ? o.user_value(kSlotOrder) : -1);
}

void RecordWriter::Points(Dw_Geom& curve) {
  const int k = CurvePointCount(curve);
  out_.I32(k);
  if (curve.object_id() == Dw_Object::kPoint) {
    out_.Point(static_cast<Dw_Point&>(curve).point());
    return;
  }
  const Gk_Pt* p = curve.segment_set().points();
  for (int i = 0; i < k; ++i) out_.Point(p[i]);
}

void RecordWriter::PictureTail(Dw_Image& picture) {
  out_.F64(picture.GetCenter_x());
  out_.F64(picture.GetCenter_y());
  out_.F64(picture.width());
  out_.F64(picture.height());
  pictures_.Write(picture, out_);
  Order(picture);
}

void RecordWriter::Picture(Dw_Image& picture) {
  out_.I32(picture.obj_tag());
  out_.I32(picture.user_value(0));
  out_.I32(picture.user_value(2));
  out_.U8(picture.obj_flag());
  // The byte count comes before the bitmap, taken from PictureBytes::Size, which reads the same
  // raster or drawn pixels that Write later sends out.
  out_.I32(static_cast<std::int32_t>(pictures_.Size(picture)));
  out_.I32(picture.user_value(kSlotPicture));
  PictureTail(picture);
}

void RecordWriter::Curve(Dw_Geom& curve) {
  out_.I32(curve.obj_tag());
  out_.I32(curve.user_value(0));
  out_.I32(curve.user_value(2));
  out_.U8(curve.obj_flag());
  out_.I32(curve.user_value(kSlotCellGroup));
  out_.I32(curve.user_value(kSlotCellRow));
  out_.I32(curve.user_value(kSlotCellColumn));
  Points(curve);
  Order(curve);
  // Leads the reader would refuse are not written: the save says so, and
  // the file opens whole.
  if (HasLeadPath(curve)) {
    // leaded_ takes curves_ before the increment below, so the first curve record is index 0, the
    // next 1, and so on, as the lead section's entry indexes expect.
    if (LeadsReadBack(curve))
      leaded_.emplace_back(curves_, &curve);
    else
      ++left_out_.far_leads;
  }
  ++curves_;
}

void RecordWriter::GroupMembers(const std::vector<Dw_Geom*>& members) {
  out_.I32(static_cast<std::int32_t>(members.size()));
  for (Dw_Geom* m : members) {
    Points(*m);
    Order(*m);
  }
}

void RecordWriter::Group(const HatchEntry& group, std::int32_t fill) {
  out_.U8(group.flag);
  out_.I32(fill);
  GroupMembers(group.members);
}

bool RecordWriter::BlockMember(Dw_Drawable& member, int depth, bool count_only) {
  const StoredAs kind = KindOf(&member);
  // A block at kJobMaxBlockDepth or deeper is not written; it is tallied only in the counting pass
  // so that the two passes do not count it twice.
  if (kind == StoredAs::kBlock && depth >= kJobMaxBlockDepth) {
    if (count_only) ++left_out_.too_deep;
    return false;
  }
  // A member's layer is stored, and one that names no layer of the table
  // is damage to a reader: such a member goes unsaved, as at the top level.
  const bool no_layer =
      kind != StoredAs::kBlock && (member.GetColor() < 0 || member.GetColor() >= kLayerCount);
  // Carries is asked only for pictures on a valid layer, so a metafile on a bad layer is counted
  // as no_layer, not metafile, and is never drawn.
  const bool not_drawn =
      !no_layer && kind == StoredAs::kPicture && !pictures_.Carries(static_cast<Dw_Image&>(member));
  if (kind == StoredAs::kNothing || kind == StoredAs::kEmpty || no_layer || not_drawn) {
    // One reason is picked, in this order: not drawn, then no layer, then no record for kNothing.
    if (count_only && kind != StoredAs::kEmpty)
      ++(not_drawn ? left_out_.metafile : no_layer ? left_out_.no_layer : left_out_.no_record);
    return false;
  }
  if (count_only) return true;
  switch (kind) {
    case StoredAs::kBlock:
      out_.I32(kMemberBlock);
      Block(static_cast<Dw_BlockNew&>(member), depth + 1);
      break;
    case StoredAs::kPicture: {
      auto& picture = static_cast<Dw_Image&>(member);
      out_.I32(kMemberPicture);
      out_.U8(picture.obj_flag());
      out_.I32(picture.GetColor());
      out_.I32(static_cast<std::int32_t>(pictures_.Size(picture)));
      // A block member picture writes -1 where a top-level picture writes its kSlotPicture value.
      out_.I32(-1);
      PictureTail(picture);
      break;
    }
    case StoredAs::kGroup: {
      auto& group = static_cast<Dw_Group&>(member);
      out_.I32(kMemberGroup);
      out_.U8(group.obj_flag());
      out_.I32(group.GetColor());
      long ignored = 0;  // counted in the counting pass
      GroupMembers(MemberCurves(group, ignored));
      break;
    }
    default: {
      auto& curve = static_cast<Dw_Geom&>(member);
      out_.I32(kMemberCurve);
      out_.U8(curve.obj_flag());
      out_.I32(curve.GetColor());
      out_.I32(curve.user_value(kSlotCellGroup));
      out_.I32(curve.user_value(kSlotCellRow));
      out_.I32(curve.user_value(kSlotCellColumn));
      Points(curve);
      Order(curve);
      break;
    }
  }
  return true;
}

void RecordWriter::Block(Dw_BlockNew& block, int depth) {
  out_.U8(block.obj_flag());
  out_.I32(block.user_value(kSlotCellGroup));
  out_.I32(block.user_value(kSlotCellRow));
  out_.I32(block.user_value(kSlotCellColumn));
  Gk_Void_List& members = block.object_list();
  std::int32_t count = 0;
  for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next()) {
    auto* member = static_cast<Dw_Drawable*>(n->entity());
    // Counting pass: BlockMember with count_only true adds what it will not write to left_out_.
    if (member == nullptr || !BlockMember(*member, depth, true)) continue;
    ++count;
    // A group's non-curve members are tallied as no_record only here; the writing pass gives
    // MemberCurves a throwaway counter.
    if (KindOf(member) == StoredAs::kGroup)
      MemberCurves(*static_cast<Dw_Group*>(member), left_out_.no_record);
  }
  // This count must match what the loop below writes. Both passes decide through BlockMember at
  // the same depth, and Carries gives the same answer when asked again.
  out_.I32(count);
  for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next())
    if (auto* member = static_cast<Dw_Drawable*>(n->entity())) BlockMember(*member, depth, false);
}

}  // namespace jobfile
