// What each layer section of a written job file holds.
#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "cnc/jobfile/job_file.h"
#include "cnc/module/file_module.h"
#include "jobfile/entity_kinds.h"

namespace {

// Calls `visit` with every entity of the module's drawing on `layer` (block
// groups excepted: they go into the block list whatever their layer).
template <class Visit>
void ForLayerEntities(CFileModule& module, long layer, Visit&& visit) {
  if (module.m_pOperation == nullptr || module.m_pOperation->drawing() == nullptr) return;
  Dw_Object_List& list = module.m_pOperation->drawing()->object_list();
  for (Dw_Object* o = list.get_head(); o != nullptr; o = o->next()) {
    if (!o->is_drawable() || o->GetColor() != layer) continue;
    auto* e = static_cast<Dw_Drawable*>(o);
    const jobfile::StoredAs kind = jobfile::KindOf(e);
    if (kind != jobfile::StoredAs::kBlock) visit(e, kind);
  }
}

// The member curves of a group; members no curve record carries are counted.
template <class Add>
void GroupCurves(Dw_Group& group, long& skipped, Add&& add) {
  for (Gk_Void_Node* n = group.object_list().head(); n != nullptr; n = n->next()) {
    auto* member = static_cast<Dw_Drawable*>(n->entity());
    if (member == nullptr) continue;
    const jobfile::StoredAs kind = jobfile::KindOf(member);
    if (kind == jobfile::StoredAs::kCurve)
      add(static_cast<Dw_Geom*>(member));
    else if (kind != jobfile::StoredAs::kEmpty)
      ++skipped;
  }
}

}  // namespace

long CFileModule::GetBmpLayData(long layer, GeomLayData& data) {
  data = {};
  ForLayerEntities(*this, layer, [&](Dw_Drawable* e, jobfile::StoredAs kind) {
    if (kind == jobfile::StoredAs::kPicture) data.entities.push_back(e);
  });
  return 1;
}

long CFileModule::GetGeomLayData(long layer, GeomLayData& data) {
  data = {};
  ForLayerEntities(*this, layer, [&](Dw_Drawable* e, jobfile::StoredAs kind) {
    if (kind == jobfile::StoredAs::kCurve) {
      data.entities.push_back(e);
    } else if (kind == jobfile::StoredAs::kGroup) {
      GroupCurves(*static_cast<Dw_Group*>(e), data.skipped,
                  [&](Dw_Geom* curve) { data.entities.push_back(curve); });
    }
  });
  return 1;
}

long CFileModule::GetHatchLayData(long layer, HatchLayData& data) {
  data = {};
  ForLayerEntities(*this, layer, [&](Dw_Drawable* e, jobfile::StoredAs kind) {
    if (kind != jobfile::StoredAs::kGroup) return;
    auto* group = static_cast<Dw_Group*>(e);
    HatchEntry entry;
    entry.group = group;
    entry.flag = group->obj_flag() != 0 ? 1 : 0;
    GroupCurves(*group, data.skipped, [&](Dw_Geom* curve) { entry.members.push_back(curve); });
    // The outline flag: fill the group and cut its outline too.
    if (group->flag1() != 0) data.fill = 1;
    data.groups.push_back(std::move(entry));
  });
  return 1;
}
