/*
 * Checks and derives job values from a file module's layer tables and a drawing list. Layers are
 * reached through m_vUsedLay, whose entries index either the bitmap table m_vBmpLayInfo or the
 * vector table m_vLayInfo. The check functions return a text number, or 0 when every check passes,
 * and stop at the first failure. The feed functions are pure: they map a FeedInputs to a code and
 * a length.
 */
#include "machine/download/job_values.h"

#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/object.h"
#include "cadcore/kernel/object_list.h"
#include "cnc/module/file_module.h"
#include "jobstream/heads/head_division.h"
#include "shell/state/app_state.h"

// Walks the used layers in order and returns the first failure. A speed under the floor gives
// kStartSpeedText. An acceleration under m_dStartAcc gives kStartAccelerationText, but only when
// m_bBsVel is set. Bitmap layers use m_dStartVel as the speed floor and vector layers use
// m_dDkStartVel. Modes 2 and 4 check only WORKACC.
int CheckLayerSpeeds(const CFileModule& module, const CAppState& state) {
  const double start_vel = state.m_dStartVel;
  const double start_acc = state.m_dStartAcc;
  const double engrave_start_vel = state.m_dDkStartVel;
  const bool check_acc = state.m_bBsVel;
  auto slow_acc = [&](double acc) { return check_acc && acc < start_acc; };
  for (const UsedLayer& used : module.m_vUsedLay) {
    const bool bitmap = used.mode == 0;
    const std::vector<LayerInfo>& table = bitmap ? module.m_vBmpLayInfo : module.m_vLayInfo;
    // A used entry whose index falls outside its table is skipped, not reported.
    if (used.layer < 0 || static_cast<std::size_t>(used.layer) >= table.size()) continue;
    const LayerInfo& r = table[static_cast<std::size_t>(used.layer)];
    if (bitmap) {
      if (r.BMPVEL < start_vel) return kStartSpeedText;
      if (slow_acc(r.BMPACC)) return kStartAccelerationText;
    } else if (r.mode == 1) {
      if (r.BMPVEL < engrave_start_vel) return kStartSpeedText;
      if (slow_acc(r.BMPACC)) return kStartAccelerationText;
    } else if (r.mode == 2 || r.mode == 4) {
      if (slow_acc(r.WORKACC)) return kStartAccelerationText;
    } else {
      if (slow_acc(r.WORKACC)) return kStartAccelerationText;
      if (r.BMPVEL < engrave_start_vel) return kStartSpeedText;
      if (slow_acc(r.BMPACC)) return kStartAccelerationText;
    }
  }
  // Once every layer passes, m_dNoneAcc is held to the same acceleration floor.
  if (slow_acc(state.m_dNoneAcc)) return kStartAccelerationText;
  return 0;
}

// Mode 1 codes are order+1, mode 2 codes are order+241, and mode 3 is always 255. Other modes
// return a default-constructed FeedValues. Example: mode 1, kind 1, horizontal, length 100 and
// width 20 give a length of 120.
FeedValues ComputeFeed(const FeedInputs& in) {
  FeedValues out;
  switch (in.mode) {
    case 1:
      out.code = in.order + 1;
      if (in.kind == 0)
        out.length = in.length;
      else
        out.length = in.horizontal ? in.length + in.width : in.base + in.length + in.height;
      break;
    case 2:
      out.code = in.order + 241;
      out.length = in.kind == 0 ? in.length
                                : in.length + (in.horizontal ? in.table_width : in.table_height);
      break;
    case 3:
      out.code = 255;
      out.length = in.base + in.length + (in.kind == 1 ? in.height : 0.0);
      break;
    default:
      break;
  }
  return out;
}

// Only modes 1 and 3 feed. Any kind other than 1 subtracts the width or height and clamps at zero,
// so a length of 50 against a width of 80 gives 0, not -30.
FeedValues ContinuousCutFeed(const FeedInputs& in) {
  FeedValues out;
  if (in.mode != 1 && in.mode != 3) return out;
  if (in.kind == 1) {
    out.length = in.length;
  } else {
    out.length = in.length - (in.horizontal ? in.width : in.height);
    if (out.length < 0.0) out.length = 0.0;
  }
  out.code = in.mode == 3 ? 255 : in.order + 1;
  return out;
}

// Matches on the record's layer field, not its index, and only among used entries of the asked
// kind. The result points into the module's table, or is null when nothing matches.
const LayerInfo* UsedLayerRecord(const CFileModule& module, int number, bool picture) {
  const std::vector<LayerInfo>& table = picture ? module.m_vBmpLayInfo : module.m_vLayInfo;
  for (const UsedLayer& used : module.m_vUsedLay) {
    if ((used.mode == kLayerModeBitmap) != picture || used.layer < 0) continue;
    const auto index = static_cast<std::size_t>(used.layer);
    if (index < table.size() && table[index].layer == number) return &table[index];
  }
  return nullptr;
}

bool DrawingMayCut(const Dw_Object_List& list, const CFileModule& module) {
  for (Dw_Object* o = list.get_head(); o != nullptr; o = o->next()) {
    if (!o->is_drawable()) continue;
    const Dw_Object::Dw_ID id = o->object_id();
    // Block groups are ordered whatever their layer; everything else,
    // groups too, by the output of the layer it is drawn on.
    if (id == Dw_Object::kBlockNew) return true;
    const auto& entity = *static_cast<const Dw_Drawable*>(o);
    // The entity's colour serves as the layer number, and images search the bitmap table.
    const LayerInfo* record = UsedLayerRecord(module, entity.GetColor(), id == Dw_Object::kImage);
    if (record != nullptr && record->output == 1) return true;
  }
  return false;
}

namespace {

// User-data slots of a layout copy: its set, row and column.
constexpr int kLayoutSetSlot = 6;
constexpr int kLayoutRowSlot = 7;
constexpr double kTwoHeadTolerance = 0.001;

}  // namespace

int CheckTwoHeadLayout(Dw_Object_List& list, double table_width, double table_height,
                       const ArrayValues& array) {
  if (const int text = CheckTwoHeadDrawing(list, table_width, table_height, kTwoHeadTolerance))
    return text;
  // Drawing faults found above take precedence; after that, a layout array larger than 1×1 is
  // refused.
  if (array.rows > 1 || array.cols > 1) return kVirtualArrayText;
  return 0;
}

void ClearStrayLayoutRows(Dw_Object_List& list) {
  for (Dw_Object* o = list.get_head(); o != nullptr; o = o->next()) {
    std::int32_t* slots = o->user_data();
    if (slots == nullptr) continue;
    // A copy outside any set (set below 1) that still holds a row number gets its row reset to -1.
    // Objects with no user data are skipped.
    if (o->user_value(kLayoutSetSlot) < 1 && o->user_value(kLayoutRowSlot) > 0)
      slots[kLayoutRowSlot] = -1;
  }
}
