// Putting the selection on a layer: the rule that keeps pictures and vector
// entities on different layers, the colouring, and the regroup that brings
// the layer's entities into the form its mode asks for (fill groups on fill
// layers, plain curves on cut and dot layers).
#include "cadcore/display/draw_render.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "cnc/module/file_module.h"
#include "platform/dialogs/message_box.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/layers/layer_group.h"
#include "view/tools/select_tool.h"
#include "view/view/quelmark_view.h"

namespace {

bool IsPicture(const Dw_Object& e) {
  return e.object_id() == Dw_Object::kImage;
}

// Scans the whole drawing, not only the selection, for an object on the layer that is a picture
// (pictures true) or a non-picture (pictures false).
bool HoldsOnLayer(Dw_Drawing& d, int layer, bool pictures) {
  for (Dw_Object* o = d.object_list().get_head(); o != nullptr; o = o->next())
    if (o->GetColor() == layer && IsPicture(*o) == pictures) return true;
  return false;
}

// These are the two modes that use fill groups; RegroupLayer and RegroupInBlock choose their
// fill-group branch by this test.
bool IsEngraveFillMode(int mode) {
  return mode == kLayerModeEngrave || mode == kLayerModeCutAfterEngrave;
}

// Why a selection stays off a layer.
constexpr int kPicturesWithCurvesText = 34977;
constexpr int kLayerHoldsCurvesText = 34978;
constexpr int kLayerHoldsPicturesText = 34979;

// Stores the message id when the caller asked for one and returns false, so that each refusal is a
// single return statement.
bool Refuse(int* refusal, int text) {
  if (refusal != nullptr) *refusal = text;
  return false;
}

}  // namespace

// An empty selection counts as all pictures.
bool CQuelmarkView::AllSelectedArePictures() {
  for (Gk_Void_Node* n = m_operation.selection().head(); n != nullptr; n = n->next())
    if (!IsPicture(*static_cast<Dw_Object*>(n->entity()))) return false;
  return true;
}

// With no drawing, or a layer outside [0, kLayerCount), it returns false without setting a message
// id, and AssignSelectionToLayer then shows nothing.
bool CQuelmarkView::CheckLayerCompatibility(int layer, int* refusal) {
  Dw_Drawing* d = m_operation.drawing();
  CFileModule& module = document_.m_fileModule;
  if (d == nullptr || layer < 0 || layer >= kLayerCount) return false;
  // A layer past the end of either info vector leaves that pointer null, and the mode updates
  // below are skipped for it.
  LayerInfo* vector = layer < static_cast<int>(module.m_vLayInfo.size())
                          ? &module.m_vLayInfo[static_cast<std::size_t>(layer)]
                          : nullptr;
  LayerInfo* bitmap = layer < static_cast<int>(module.m_vBmpLayInfo.size())
                          ? &module.m_vBmpLayInfo[static_cast<std::size_t>(layer)]
                          : nullptr;
  // With an empty drawing, the vector layer's mode is reset to cut before any check, even when the
  // selection is refused later.
  if (d->object_list().is_empty() && vector != nullptr) vector->mode = kLayerModeCut;
  // Pictures weigh 3, hatches and other curves 1 each kind: more than 3 is a mix.
  bool pictures = false, hatches = false, curves = false;
  for (Gk_Void_Node* n = m_operation.selection().head(); n != nullptr; n = n->next()) {
    auto& e = *static_cast<Dw_Object*>(n->entity());
    if (IsPicture(e)) {
      pictures = true;
    } else if (e.object_id() == Dw_Object::kHatch) {
      hatches = true;
    } else if (e.object_type() == Dw_Object::kGeometry) {
      curves = true;
    }
    // Example: pictures alone sum to 3 and pass, and hatches plus curves sum to 2 and pass, but a
    // picture with a hatch or a curve sums to 4 and is refused. Testing inside the loop stops at
    // the first entity that makes the mix; entities of no counted kind add nothing.
    if (3 * pictures + hatches + curves > 3) return Refuse(refusal, kPicturesWithCurvesText);
  }
  // A picture selection may join only a layer without non-picture objects, and it sets the bitmap
  // layer's mode to bitmap. A vector selection needs a layer without pictures and turns a
  // bitmap-mode vector layer back to cut.
  if (pictures) {
    if (HoldsOnLayer(*d, layer, false)) return Refuse(refusal, kLayerHoldsCurvesText);
    if (bitmap != nullptr) bitmap->mode = kLayerModeBitmap;
    return true;
  }
  if (HoldsOnLayer(*d, layer, true)) return Refuse(refusal, kLayerHoldsPicturesText);
  if (vector != nullptr && vector->mode == kLayerModeBitmap) vector->mode = kLayerModeCut;
  return true;
}

// With record false, the layer change is not wrapped in its own "Color" command. The used-layer
// rebuild, the order invalidation and the repaint run either way.
void CQuelmarkView::AssignSelectionToLayer(int layer, bool record) {
  if (m_operation.selection().is_empty()) return;
  int refusal = 0;
  if (!CheckLayerCompatibility(layer, &refusal)) {
    // A refusal that stays 0 (no drawing or a bad layer) returns silently.
    if (refusal != 0) MessageBox(m_hWnd, GetLangString(refusal), "", MB_OK | MB_ICONWARNING);
    return;
  }
  if (record) m_operation.rec_cmd_begin("Color");
  CFileModule& module = document_.m_fileModule;
  module.m_pOperation = &m_operation;
  module.SetSelectObjColor(m_operation.selection(), layer);
  // A selection of pictures alone skips the regroup; any vector entity in the selection regroups
  // the whole layer.
  if (!AllSelectedArePictures()) RegroupLayer(layer);
  if (record) m_operation.rec_cmd_end();
  RebuildUsedLayers(0);
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  Invalidate();
}

// Gathers the layer's top-level non-picture objects plus any selected block groups. It then wraps
// plain items in fill groups for the engrave modes, or breaks groups apart for the other
// non-bitmap modes.
void CQuelmarkView::RegroupLayer(int layer) {
  Dw_Drawing* d = m_operation.drawing();
  CFileModule& module = document_.m_fileModule;
  if (d == nullptr || layer < 0 || layer >= static_cast<int>(module.m_vLayInfo.size())) return;
  const int mode = module.m_vLayInfo[static_cast<std::size_t>(layer)].mode;
  if (mode == kLayerModeBitmap) return;
  Gk_Void_List work;
  for (Dw_Object* o = d->object_list().get_head(); o != nullptr; o = o->next())
    if (o->GetColor() == layer && !IsPicture(*o)) work.add(o);
  // Selected block groups join the work list whatever their layer; addIfAbsent keeps a block
  // already found on the layer from being handled twice.
  for (Gk_Void_Node* n = m_operation.selection().head(); n != nullptr; n = n->next())
    if (static_cast<Dw_Object*>(n->entity())->object_id() == Dw_Object::kBlockNew)
      work.addIfAbsent(n->entity());

  if (IsEngraveFillMode(mode)) {
    module.m_pOperation = &m_operation;
    // fill is true only while the select tool is active, and it is passed on to WrapAsFillGroup.
    const bool fill = m_operation.get_active_tool_id() == kSelectToolTag;
    for (Gk_Void_Node* n = work.head(); n != nullptr; n = n->next()) {
      auto* item = static_cast<Dw_Drawable*>(n->entity());
      if (item->object_id() == Dw_Object::kBlockNew) {
        RegroupInBlock(static_cast<Dw_BlockNew*>(item), mode);
      } else if (item->object_id() != Dw_Object::kGroup) {
        WrapAsFillGroup(item, layer, mode == kLayerModeCutAfterEngrave, fill);
      }
    }
    m_operation.redraw_all();
    return;
  }
  // In the other modes, each group is broken with back_break, taken off the object list and
  // selected, so the one delete_selection below removes only those groups. The user's selection is
  // cleared first, so it is lost after the regroup.
  m_operation.clear_selectlist(false);
  for (Gk_Void_Node* n = work.head(); n != nullptr; n = n->next()) {
    auto* item = static_cast<Dw_Drawable*>(n->entity());
    if (item->object_id() == Dw_Object::kGroup) {
      static_cast<Dw_Group*>(item)->back_break(nullptr);
      d->object_list().remove(item);
      m_operation.add_entity_to_selection_quickly(item, false);
    } else if (item->object_id() == Dw_Object::kBlockNew) {
      RegroupInBlock(static_cast<Dw_BlockNew*>(item), mode);
    }
  }
  m_operation.delete_selection();
  m_operation.clear_selectlist(false);
}

// Members are replaced by index with get and put, and nested blocks are handled by recursion.
void CQuelmarkView::RegroupInBlock(Dw_BlockNew* block, int mode) {
  if (block == nullptr) return;
  Gk_Void_List& members = block->object_list();
  // Inside a block group the members are replaced in place; the kernel's
  // history cannot put a member back into a block, so these changes are
  // not recorded (an undo leaves the block's members as they are now).
  const short saved = api_rec_cmd_pause();
  for (int i = 0; i < members.count(); ++i) {
    auto* m = static_cast<Dw_Drawable*>(members.get(i));
    if (m == nullptr) continue;
    if (m->object_id() == Dw_Object::kBlockNew) {
      RegroupInBlock(static_cast<Dw_BlockNew*>(m), mode);
    } else if (IsEngraveFillMode(mode) && m->object_id() != Dw_Object::kGroup) {
      // The CLayerGroup built around m is put into m's slot, so the member count stays the same
      // and i advances normally.
      auto* group = new CLayerGroup(m);
      group->FillDisplay(state_.m_iHatchSolid != 0);
      // flag1 is 1 only for cut-after-engrave, and flag2 is 1 only with solid hatching on;
      // FillDisplay takes the same solid setting.
      group->flag1(mode == kLayerModeCutAfterEngrave ? 1 : 0);
      group->flag2(state_.m_iHatchSolid != 0 ? 1 : 0);
      group->build_draw();
      document_.m_fileModule.SetColor_one(m->GetColor(), group);
      members.put(group, i);
    } else if (!IsEngraveFillMode(mode) && m->object_id() == Dw_Object::kGroup) {
      // The members take the group's place in the block; the emptied group goes.
      auto* group = static_cast<Dw_Group*>(m);
      const int before = members.count();
      group->back_break(block);
      delete group;
      // Example: breaking a 3-member group at index 2 of a 5-member block makes the count 7, so i
      // becomes 4 here and 5 after the loop's increment, the first index past the inserted
      // members.
      i += members.count() - before;  // past the members that came in
    }
  }
  // Each recursive call pauses recording and restores its own saved state, so the outermost call
  // returns recording to how it found it before the block is rebuilt.
  api_rec_cmd_continue(saved);
  block->build_draw();
}
