/*
 * Dw_Block holds a named set of member objects and a base point, with tran_ moving the base to the
 * origin. build_draw rebuilds the shown members and unites their boxes into extents in that moved
 * frame. copy_to clones every member, while the copy constructor and assignment take only name,
 * base, transform and extents. get_insert_list gathers every object in the drawing, its blocks and
 * a temporary block, down through containers, for which dw_insert_block gives this block.
 * Dw_Block_Begin and Dw_Block_Name are small records, and the latter looks its block up by name
 * when it is made.
 */
#include "cadcore/entities/block.h"

#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_readers.h"
#include "cadcore/kernel/layer.h"

Dw_Block::Dw_Block() : name_("Block"), desc_("DESC") {}

// An empty name becomes noname. Base (10, 5) gives a translation by (-10, -5).
Dw_Block::Dw_Block(Gk_Pt base, Dw_String name, Dw_String desc)
    : base_(base), name_(name.length() == 0 ? Dw_String("noname") : name), desc_(desc) {
  tran_ = translate_transf(Gk_Pt() - base);
}

Dw_Block::Dw_Block(Dw_Block const& other)
    : Dw_Attribute(),
      base_(other.base_),
      name_(other.name_),
      desc_(other.desc_),
      tran_(other.tran_),
      rect_(other.rect_),
      all_rect_(other.all_rect_) {}

Dw_Block& Dw_Block::operator=(Dw_Block const& other) {
  if (this == &other) return *this;
  base_ = other.base_;
  name_ = other.name_;
  desc_ = other.desc_;
  tran_ = other.tran_;
  rect_ = other.rect_;
  all_rect_ = other.all_rect_;
  return *this;
}

Dw_Block::~Dw_Block() {
  members_.kill_all();
}

void Dw_Block::base_pos(Gk_Pt& p) {
  base_ = p;
  tran_ = translate_transf(Gk_Pt() - p);
}

// Extents collapsed to the single point at the origin count as unset and are filled from rect_.
Gk_Rect& Dw_Block::all_rect() {
  Gk_Pt const& a = all_rect_.lt();
  Gk_Pt const& b = all_rect_.rb();
  if (a.x() == b.x() && a.y() == b.y() && a.x() == 0.0 && a.y() == 0.0) all_rect_ = rect_;
  return all_rect_;
}

void Dw_Block::build_draw() {
  bool first = true;
  for (Dw_Object* o = members_.get_head(); o != nullptr; o = o->next()) {
    if (!o->is_drawable()) continue;
    auto* member = static_cast<Dw_Drawable*>(o);
    Dw_Layer* layer = member->general().layer();
    // A member on a layer follows that layer's visibility, and one without a layer follows a
    // non-zero flag. A member not shown is not rebuilt, but its box still counts in the extents.
    bool shown = layer != nullptr ? layer->visibility() : member->flag() != 0;
    if (shown) member->build_draw();
    if (first)
      rect_ = member->rect();
    else
      rect_.union_rect(member->rect());
    first = false;
  }
  if (first) return;  // no members: extents stay as they were
  // A member box from (10, 5) to (20, 15) with base (10, 5) becomes (0, 0) to (10, 10).
  rect_.translate(tran_);
  all_rect_ = rect_;
}

bool Dw_Block::copy_to(Dw_Object*& target) {
  // A target that is already given is left untouched, and the call still reports success.
  if (target != nullptr) return true;
  auto* copy = new Dw_Block();
  copy->name_ = name_;
  copy->desc_ = desc_;
  copy->base_pos(base_);
  for (Dw_Object* o = members_.get_head(); o != nullptr; o = o->next()) {
    Dw_Object* member = nullptr;
    // Members whose copy fails or yields nothing are left out of the copy.
    if (o->copy_to(member) && member != nullptr) copy->members_.add_tail(member);
  }
  target = copy;
  return true;
}

namespace {

bool shows(Dw_Object* o, Dw_Block const* block) {
  return dw_insert_block(*o) == block;
}

void collect_members(Gk_Void_List& members, Dw_Block const* block, Gk_Void_List& out, int depth);

void collect(Dw_Object* o, Dw_Block const* block, Gk_Void_List& out, int depth) {
  // addIfAbsent lists an object reached by two paths only once.
  if (shows(o, block)) out.addIfAbsent(o);
  if (Gk_Void_List* inner = dw_container_members(o)) collect_members(*inner, block, out, depth + 1);
}

void collect_members(Gk_Void_List& members, Dw_Block const* block, Gk_Void_List& out, int depth) {
  // Nesting deeper than kMostContainerDepth is not searched, which also ends a cycle of
  // containers.
  if (depth > kMostContainerDepth) return;
  for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next())
    if (auto* o = static_cast<Dw_Object*>(n->entity())) collect(o, block, out, depth);
}

void collect_list(Dw_Object_List& list, Dw_Block const* block, Gk_Void_List& out) {
  for (Dw_Object* o = list.get_head(); o != nullptr; o = o->next()) collect(o, block, out, 0);
}

}  // namespace

bool Dw_Block::get_insert_list(Dw_Drawing* drawing, Gk_Void_List& out) {
  out.clear();
  if (drawing == nullptr) return false;
  collect_list(drawing->object_list(), this, out);
  for (Dw_Object* b = drawing->block_list().get_head(); b != nullptr; b = b->next())
    if (b->object_id() == kBlock) collect_list(static_cast<Dw_Block*>(b)->object_list(), this, out);
  Dw_Block* temp = drawing->temp_block();
  // The temporary block is searched only when it is not in the block list, since the loop above
  // already covered block-list entries.
  if (temp != nullptr && !drawing->block_list().contains(temp))
    collect_list(temp->object_list(), this, out);
  return !out.is_empty();
}

// ---- block records -----------------------------------------------------------------

Dw_Block_Begin::Dw_Block_Begin(Gk_Pt base, char const* name, Dw_String desc)
    : base_(base), name_(name), desc_(desc) {}

Dw_Block_Begin::Dw_Block_Begin(Dw_Block_Begin const& other)
    : Dw_Attribute(),
      base_(other.base_),
      name_(other.name_),
      desc_(other.desc_),
      data_(other.data_) {}

Dw_Block_Begin& Dw_Block_Begin::operator=(Dw_Block_Begin const& other) {
  if (this == &other) return *this;
  base_ = other.base_;
  name_ = other.name_;
  desc_ = other.desc_;
  data_ = other.data_;
  return *this;
}

Dw_Block_Name::Dw_Block_Name(Dw_Drawing& d, char const* name)
    : name_(name), block_(d.find_block(name)) {}

Dw_Block_Name::Dw_Block_Name(Dw_Block_Name const& other)
    : Dw_Attribute(), name_(other.name_), block_(other.block_) {}

Dw_Block_Name& Dw_Block_Name::operator=(Dw_Block_Name const& other) {
  if (this == &other) return *this;
  name_ = other.name_;
  block_ = other.block_;
  return *this;
}

// Anything other than a block gives null.
Dw_Object_List* dw_read_block_entities(Dw_Object* obj) {
  if (obj == nullptr || obj->object_id() != Dw_Object::kBlock) return nullptr;
  return &static_cast<Dw_Block*>(obj)->object_list();
}
