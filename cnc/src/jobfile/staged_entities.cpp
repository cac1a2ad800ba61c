#include "jobfile/staged_entities.h"

#include "cadcore/entities/group.h"

namespace jobfile {

void DeleteDetached(Dw_Drawable* e) {
  if (e == nullptr) return;
  if (e->object_id() == Dw_Object::kGroup || e->object_id() == Dw_Object::kBlockNew) {
    // Take the members out first: a container's own destructor would look
    // each one up in the active drawing.
    Gk_Void_List& list = static_cast<Dw_Container*>(e)->object_list();
    std::vector<Dw_Drawable*> members;
    members.reserve(static_cast<std::size_t>(list.size()));
    for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next())
      members.push_back(static_cast<Dw_Drawable*>(n->entity()));
    list.clear();
    for (Dw_Drawable* m : members) DeleteDetached(m);
  }
  delete e;
}

StagedEntities::~StagedEntities() {
  for (Dw_Drawable* e : top_) DeleteDetached(e);
}

void StagedEntities::Truncate(std::size_t count) {
  while (top_.size() > count) {
    DeleteDetached(top_.back());
    top_.pop_back();
  }
}

}  // namespace jobfile
