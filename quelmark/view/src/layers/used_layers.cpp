// The used-layer table: which layers hold entities, in processing order,
// with the kind of work each does; rebuilt from the drawing after every
// change that can add, remove or recolour entities. Curves that join a fill
// layer already in use are wrapped into fill groups on the way.
#include <algorithm>

#include "cadcore/display/draw_render.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/undo/undo_redo.h"
#include "cnc/module/file_module.h"
#include "shell/document/document.h"
#include "shell/state/app_state.h"
#include "view/layers/layer_group.h"
#include "view/layers/wrap_recording.h"
#include "view/view/quelmark_view.h"

namespace {

// Any mode other than cut and dot counts as fill here, engrave and cut-after-engrave included.
bool IsFillMode(int mode) {
  return mode != kLayerModeCut && mode != kLayerModeDot;
}

// Curves are told by object type, not by id, so any geometry-type object qualifies.
bool IsCurve(Dw_Object& e) {
  return e.object_type() == Dw_Object::kGeometry;
}

bool IsLayer(int layer) {
  return layer >= 0 && layer < kLayerCount;
}

// One pass of the table rebuild: TopLevel takes each top-level entity and BlockMembers walks into
// blocks, and both either add an entry for a layer not yet in the table or mark the existing entry
// used. It holds the view, which does the wrapping, and the module whose tables it edits.
class Rebuild {
 public:
  Rebuild(CQuelmarkView& view, CFileModule& module) : view_(view), module_(module) {}

  void TopLevel(Dw_Object& e);
  void BlockMembers(Dw_BlockNew& block);

 private:
  int Find(int layer) const;
  void Add(Dw_Object& e, int layer);
  void Mark(int entry, Dw_Object& e, int layer);
  // These return null when the layer lies past the end of its record table, and callers then skip
  // the record update; only layers that IsLayer accepted reach them, so the index is never
  // negative.
  LayerInfo* Vector(int layer) {
    return layer < static_cast<int>(module_.m_vLayInfo.size()) ? &module_.m_vLayInfo[layer]
                                                                : nullptr;
  }
  LayerInfo* Bitmap(int layer) {
    return layer < static_cast<int>(module_.m_vBmpLayInfo.size()) ? &module_.m_vBmpLayInfo[layer]
                                                                   : nullptr;
  }

  CQuelmarkView& view_;
  CFileModule& module_;
};

// This is a linear search that returns the entry index or -1. Entries stay unique per layer
// because Add runs only after Find fails.
int Rebuild::Find(int layer) const {
  for (std::size_t i = 0; i < module_.m_vUsedLay.size(); ++i)
    if (module_.m_vUsedLay[i].layer == layer) return static_cast<int>(i);
  return -1;
}

// A new entry: the layer's record takes the mode of the entity's kind.
void Rebuild::Add(Dw_Object& e, int layer) {
  // Anything that is not a container, a hatch or a curve counts as bitmap work and takes its
  // record from the bitmap table.
  int mode = kLayerModeBitmap;
  LayerInfo* record = nullptr;
  if (e.object_type() == Dw_Object::kContainer) {
    // A container counts as cut-after-engrave only when it is a group that cuts its outline; any
    // other container engraves.
    const bool outline = e.object_id() == Dw_Object::kGroup && CutsOutline(static_cast<Dw_Group&>(e));
    mode = outline ? kLayerModeCutAfterEngrave : kLayerModeEngrave;
    record = Vector(layer);
  } else if (e.object_id() == Dw_Object::kHatch) {
    mode = kLayerModeEngrave;
    record = Vector(layer);
  } else if (IsCurve(e)) {
    mode = kLayerModeCut;
    record = Vector(layer);
  } else {
    record = Bitmap(layer);
  }
  // A layer past its record table still gets a table entry, just with no record to reset.
  if (record != nullptr) {
    record->mode = mode;
    record->pause = 0;
  }
  // Entries are appended in drawing order and start used; RebuildUsedLayers later sorts only the
  // entries added in this pass.
  module_.m_vUsedLay.emplace_back(layer, mode, true);
}

// This runs for a layer that already has an entry. Once the entry is used and not bitmap work, a
// curve on a fill-mode layer is wrapped into a fill group, outlined unless the mode is engrave;
// otherwise the layer record's mode is brought into line with this entity.
void Rebuild::Mark(int entry, Dw_Object& e, int layer) {
  UsedLayer& u = module_.m_vUsedLay[static_cast<std::size_t>(entry)];
  LayerInfo* record = Vector(layer);
  const int mode = record != nullptr ? record->mode : kLayerModeCut;
  // u.used is still false for an entry left from the previous rebuild that no entity has claimed
  // in this pass, so the first entity on it corrects the record instead of being wrapped.
  if (u.used && u.mode != kLayerModeBitmap) {
    if (IsFillMode(mode) && IsCurve(e))
      view_.WrapAsFillGroup(static_cast<Dw_Drawable*>(&e), layer, mode != kLayerModeEngrave, true);
  } else if (record != nullptr) {
    // Example: a fill layer whose first entity in this pass is a plain curve falls back to cut, so
    // later curves on it are not wrapped.
    if (IsFillMode(mode) && IsCurve(e)) {
      record->mode = kLayerModeCut;
    } else if (e.object_id() == Dw_Object::kGroup && !IsFillMode(mode)) {
      record->mode =
          CutsOutline(static_cast<Dw_Group&>(e)) ? kLayerModeCutAfterEngrave : kLayerModeEngrave;
    }
  }
  // The flag is set last so that the test above sees whether this pass had already reached the
  // entry.
  u.used = true;
}

void Rebuild::TopLevel(Dw_Object& e) {
  // A block takes no layer of its own; its members are walked instead.
  if (e.object_id() == Dw_Object::kBlockNew) {
    BlockMembers(static_cast<Dw_BlockNew&>(e));
    return;
  }
  const int layer = e.GetColor();
  // Colors outside the layer range leave the table untouched.
  if (!IsLayer(layer)) return;
  if (const int entry = Find(layer); entry >= 0) {
    Mark(entry, e, layer);
  } else {
    Add(e, layer);
  }
}

// Unlike TopLevel, this only marks an existing entry used: block members are never wrapped and
// never change the layer's record mode. Nested blocks recurse.
void Rebuild::BlockMembers(Dw_BlockNew& block) {
  for (Gk_Void_Node* n = block.object_list().head(); n != nullptr; n = n->next()) {
    auto* m = static_cast<Dw_Object*>(n->entity());
    if (m == nullptr) continue;
    if (m->object_id() == Dw_Object::kBlockNew) {
      BlockMembers(static_cast<Dw_BlockNew&>(*m));
      continue;
    }
    const int layer = m->GetColor();
    if (!IsLayer(layer)) continue;
    if (const int entry = Find(layer); entry >= 0) {
      module_.m_vUsedLay[static_cast<std::size_t>(entry)].used = true;
    } else {
      Add(*m, layer);
    }
  }
}

}  // namespace

// Clears every used flag, walks the drawing, then drops the entries that no entity marked. Old
// entries keep their order, and entries added in this pass follow, sorted by layer. Example: with
// table [3,1] and entities on layers 1, 5, 2, the walk gives [3,1,5,2], the partition drops 3, and
// the sort from index 1 gives [1,2,5].
void CQuelmarkView::RebuildUsedLayers(int) {
  CFileModule& module = document_.m_fileModule;
  std::vector<UsedLayer>& table = module.m_vUsedLay;
  const std::size_t before = table.size();
  for (UsedLayer& u : table) u.used = false;
  if (Dw_Drawing* drawing = m_operation.drawing()) {
    Rebuild rebuild(*this, module);
    Dw_Object* next = nullptr;
    // The next entity is taken first: a wrapped one leaves the list.
    for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = next) {
      next = o->next();
      rebuild.TopLevel(*o);
    }
  }
  // stable_partition keeps the used entries in their relative order, which is the processing
  // order.
  const auto unused = std::stable_partition(table.begin(), table.end(),
                                            [](const UsedLayer& u) { return u.used; });
  const std::size_t removed = static_cast<std::size_t>(table.end() - unused);
  table.erase(unused, table.end());
  // New entries all start used, so every removed entry is an old one, and the surviving old
  // entries sit before the new ones.
  const std::size_t kept_old = before - removed;
  std::sort(table.begin() + static_cast<std::ptrdiff_t>(kept_old), table.end(),
            [](const UsedLayer& a, const UsedLayer& b) { return a.layer < b.layer; });
  // An empty drawing still leaves one entry, layer 0 as cut, and its pause is reset in both record
  // tables.
  if (table.empty()) {
    if (!module.m_vLayInfo.empty()) module.m_vLayInfo[0].pause = 0;
    if (!module.m_vBmpLayInfo.empty()) module.m_vBmpLayInfo[0].pause = 0;
    table.emplace_back(0, kLayerModeCut, true);
  }
  // The machine panel is told of the change only while its window still exists; the message is
  // posted, so the panel handles it after this returns.
  if (state_.m_hMachinePanel != nullptr && IsWindow(state_.m_hMachinePanel))
    PostMessage(state_.m_hMachinePanel, WM_USER + 1, 0, 0);
}

// Replaces a top-level entity with a new CLayerGroup that holds it and is colored to the layer,
// and records the change for undo. It returns without change when the entity is not directly in
// the drawing's list or when WrapRecording refuses.
void CQuelmarkView::WrapAsFillGroup(Dw_Drawable* entity, int layer, bool outline, bool fill) {
  Dw_Drawing* drawing = m_operation.drawing();
  if (entity == nullptr || drawing == nullptr || !entity->is_held_by(&drawing->object_list()))
    return;
  // Joins an undo command for the wrap when it can; its destructor ends a joined command when this
  // function returns.
  WrapRecording recording(m_operation);
  if (!recording.allowed()) return;
  auto* group = new CLayerGroup(entity);
  // Shown filled as the "HatchSolid" display setting says, the flag the
  // settings sheet and the job-file reader set as well.
  group->FillDisplay(fill && state_.m_iHatchSolid != 0);
  group->flag1(outline ? 1 : 0);
  group->flag2(state_.m_iHatchSolid != 0 ? 1 : 0);
  group->build_draw();
  document_.m_fileModule.m_pOperation = &m_operation;
  document_.m_fileModule.SetColor_one(layer, group);
  drawing->add_object(group);
  // removeValue is repeated until every display-list reference to the entity is gone.
  if (Dw_Draw_Render* render = m_operation.cur_draw_render())
    while (render->display_list().removeValue(entity)) {
    }
  // Recorded while the entity still stands in the list: Undo puts it back there.
  if (Dw_Undo_Redo* recorder = m_operation.undo_redo()) {
    Gk_Void_List moved;
    moved.add(entity);
    recorder->rec_make_group(&drawing->object_list(), &group->object_list(), moved);
  }
  // The entity is taken out of the drawing's list last, after recording; the rebuild loop already
  // holds the next pointer.
  drawing->object_list().remove(entity);
}
