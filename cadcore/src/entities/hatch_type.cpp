/*
 * Gives the hatch pattern record value semantics over the lists it owns. Copying deep-copies every
 * string, loop and point-set entry, while assignment and destruction first delete the entries
 * held. copy_from appends to the lists, which is why operator= frees them before calling it.
 */
#include "cadcore/entities/hatch_type.h"

#include "geomkit/lists/point_set.h"
#include "geomkit/planar/loop.h"

namespace {

// Casts each entry to T before deleting it, so that T's destructor runs. The list is emptied
// afterwards, so none of its nodes is left pointing at freed memory.
template <typename T>
void delete_entries(Gk_Void_List& list) {
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next())
    delete static_cast<T*>(n->entity());
  list.clear();
}

// Null entries are skipped, so the copy can be shorter than the source.
template <typename T>
void copy_entries(Gk_Void_List const& from, Gk_Void_List& to) {
  for (Gk_Void_Node* n = from.head(); n != nullptr; n = n->next())
    if (n->entity() != nullptr) to.add(new T(*static_cast<T const*>(n->entity())));
}

}  // namespace

// A new record starts with a one-space name and a one-space description.
Dw_Hatch_Type::Dw_Hatch_Type() : name_(" "), desc_(" ") {}

Dw_Hatch_Type::Dw_Hatch_Type(Dw_Hatch_Type const& other) {
  copy_from(other);
}

Dw_Hatch_Type& Dw_Hatch_Type::operator=(Dw_Hatch_Type const& other) {
  if (this == &other) return *this;
  free_strings();
  free_lists();
  copy_from(other);
  return *this;
}

Dw_Hatch_Type::~Dw_Hatch_Type() {
  free_strings();
  free_lists();
}

void Dw_Hatch_Type::copy_from(Dw_Hatch_Type const& other) {
  patterntype_ = other.patterntype_;
  name_ = other.name_;
  desc_ = other.desc_;
  copy_entries<Dw_String>(other.string_list_, string_list_);
  flag_ = other.flag_;
  scale_ = other.scale_;
  savedwg_angle_ = other.savedwg_angle_;
  savedwg_scale_ = other.savedwg_scale_;
  angle_ = other.angle_;
  copy_entries<Gk_Loop>(other.loop_list_, loop_list_);
  copy_entries<Gk_Pt_Sets>(other.ptsets_list_, ptsets_list_);
  copy_entries<Gk_Pt_Sets>(other.result_list_, result_list_);
  placement_ = other.placement_;
  fill_values_ = other.fill_values_;
}

void Dw_Hatch_Type::free_strings() {
  delete_entries<Dw_String>(string_list_);
}

void Dw_Hatch_Type::free_lists() {
  delete_entries<Gk_Loop>(loop_list_);
  delete_entries<Gk_Pt_Sets>(ptsets_list_);
  delete_entries<Gk_Pt_Sets>(result_list_);
}
