// The regrouping of a layer on a change of its work mode. Top-level changes
// go through recorded kernel operations (the new group's creation and the
// move of the entity into it; the break of a group and the deletion of the
// emptied group), so one undo of the dialog's command gives back the exact
// entity list and one redo brings the regrouped one again.
#include "layers/regroup/layer_regroup.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "cadcore/display/draw_render.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "cnc/module/file_module.h"
#include "shell/document/document.h"
#include "shell/state/app_state.h"
#include "view/layers/layer_group.h"
#include "view/view/quelmark_view.h"

namespace {

bool IsFillMode(int mode) {
  return mode == kLayerModeEngrave || mode == kLayerModeCutAfterEngrave;
}

bool IsLineMode(int mode) {
  return mode == kLayerModeCut || mode == kLayerModeDot;
}

bool IsKind(const Dw_Object* o, int id) {
  return o != nullptr && o->object_id() == id;
}

// Plain entities of the layer: neither pictures, groups nor blocks.
bool IsWrappable(const Dw_Object* o, int layer) {
  return o != nullptr && o->is_drawable() && o->GetColor() == layer &&
         !IsKind(o, Dw_Object::kImage) && !IsKind(o, Dw_Object::kGroup) &&
         !IsKind(o, Dw_Object::kBlockNew);
}

struct RegroupContext {
  CQuelmarkView& view;
  int layer;
  int chosen;
  bool hatchSolid;
};

// Takes the objects out of the current render's draw list in one pass: one
// search per object would make a large layer's regrouping quadratic.
void DropFromDisplay(Dw_Operation& op, const std::unordered_set<const void*>& gone) {
  Dw_Draw_Render* render = op.cur_draw_render();
  if (render == nullptr || gone.empty()) return;
  Gk_Void_List& list = render->display_list();
  for (Gk_Void_Node* n = list.head(); n != nullptr;)
    n = gone.count(n->entity()) != 0 ? list.remove_node(n) : n->next();
}

// The fill group made for `entity`: its only member, its user-data slots
// (array and layout numbers move with it), the fill and outline flags and
// the layer.
CLayerGroup* MakeFillGroup(const RegroupContext& c, Dw_Drawable* entity) {
  auto* group = new CLayerGroup(entity);
  if (m_iUserCount > 0 && entity->user_data() != nullptr && group->user_data() != nullptr)
    std::copy_n(entity->user_data(), m_iUserCount, group->user_data());
  group->FillDisplay(c.hatchSolid);
  group->flag1(c.chosen == kLayerModeCutAfterEngrave ? 1 : 0);
  group->flag2(c.hatchSolid ? 1 : 0);
  group->build_draw();
  CFileModule& module = c.view.GetDocument()->m_fileModule;
  module.m_pOperation = &c.view.Operation();
  module.SetColor_one(c.layer, group);
  return group;
}

void WrapTopLevel(const RegroupContext& c, Dw_Drawable* entity) {
  Dw_Drawing* drawing = c.view.Operation().drawing();
  CLayerGroup* group = MakeFillGroup(c, entity);
  drawing->add_object(group);
  // Recorded while the entity still stands in the list, so that undo puts
  // it back at its own place.
  if (api_if_record_command()) {
    Gk_Void_List moved;
    moved.add(entity);
    api_get_active_undo_redo()->rec_make_group(&drawing->object_list(), &group->object_list(),
                                               moved);
  }
  drawing->object_list().remove(entity);
}

// Inside a block the members are replaced in place. The kernel keeps no
// record of a member exchanged inside a block, so a wrap there is not
// recorded; a break there is (it records its owner).
void RegroupBlock(const RegroupContext& c, Dw_BlockNew* block) {
  Gk_Void_List& members = block->object_list();
  for (int i = 0; i < members.count(); ++i) {
    auto* m = static_cast<Dw_Object*>(members.get(i));
    if (m == nullptr) continue;
    if (IsKind(m, Dw_Object::kBlockNew)) {
      RegroupBlock(c, static_cast<Dw_BlockNew*>(m));
    } else if (IsFillMode(c.chosen) && IsWrappable(m, c.layer)) {
      const Dw_Record_Pause pause;
      members.put(MakeFillGroup(c, static_cast<Dw_Drawable*>(m)), i);
    } else if (IsLineMode(c.chosen) && IsKind(m, Dw_Object::kGroup) && m->GetColor() == c.layer) {
      auto* group = static_cast<Dw_Group*>(m);
      const int before = members.count();
      const bool recorded = api_if_record_command();
      group->back_break(block);
      // A recorded break keeps the emptied group for its undo.
      if (!recorded) delete group;
      i += members.count() - before;  // past the members that came in
    }
  }
  block->build_draw();
}

void Wrap(const RegroupContext& c) {
  Dw_Drawing* drawing = c.view.Operation().drawing();
  std::vector<Dw_Object*> work;
  for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next())
    if (IsWrappable(o, c.layer) || IsKind(o, Dw_Object::kBlockNew)) work.push_back(o);
  std::unordered_set<const void*> wrapped;
  for (Dw_Object* o : work) {
    if (IsKind(o, Dw_Object::kBlockNew)) {
      RegroupBlock(c, static_cast<Dw_BlockNew*>(o));
    } else {
      WrapTopLevel(c, static_cast<Dw_Drawable*>(o));
      wrapped.insert(o);
    }
  }
  DropFromDisplay(c.view.Operation(), wrapped);
}

void Unwrap(const RegroupContext& c) {
  Dw_Operation& op = c.view.Operation();
  Dw_Drawing* drawing = op.drawing();
  std::vector<Dw_Group*> groups;
  std::vector<Dw_BlockNew*> blocks;
  for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next()) {
    if (IsKind(o, Dw_Object::kGroup) && o->GetColor() == c.layer)
      groups.push_back(static_cast<Dw_Group*>(o));
    else if (IsKind(o, Dw_Object::kBlockNew))
      blocks.push_back(static_cast<Dw_BlockNew*>(o));
  }
  for (Dw_BlockNew* b : blocks) RegroupBlock(c, b);
  if (groups.empty()) return;
  op.clear_selectlist(false);
  // Each emptied group stays in the list until the recorded deletion takes
  // it out, so that the deletion keeps its place and an undo puts it back
  // there. Its outline flag is left as it was: the group goes, and an undo
  // brings it back as it stood.
  std::unordered_set<const void*> broken;
  for (Dw_Group* g : groups) {
    g->back_break(nullptr);
    broken.insert(g);
    op.add_entity_to_selection_quickly(g, false);
  }
  DropFromDisplay(op, broken);
  op.delete_selection();
  op.clear_selectlist(false);
}

void SwitchOutline(const RegroupContext& c) {
  Dw_Drawing* drawing = c.view.Operation().drawing();
  for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next())
    if (IsKind(o, Dw_Object::kGroup) && o->GetColor() == c.layer)
      static_cast<Dw_Group*>(o)->flag1(c.chosen == kLayerModeCutAfterEngrave ? 1 : 0);
}

}  // namespace

void RegroupLayerForMode(CQuelmarkView& view, int layer, int shown, int chosen) {
  if (view.Operation().drawing() == nullptr) return;
  const RegroupContext c{view, layer, chosen, view.State().m_iHatchSolid != 0};
  if (IsLineMode(shown) && IsFillMode(chosen))
    Wrap(c);
  else if (IsFillMode(shown) && IsLineMode(chosen))
    Unwrap(c);
  else if (IsFillMode(shown) && IsFillMode(chosen) && shown != chosen)
    SwitchOutline(c);
}
