/*
 * Implements a dimension entity's setters, key access, copying, drawing, picking and moving. Every
 * setter calls bakup() before writing, so the prior state can be saved. copy_to makes the undo
 * snapshots and therefore carries the kind and style as well as the points. A dimension shows
 * either a block through an owned insert, looked up by name in a drawing, or its own draw nodes
 * made by build_draw. Drawing, picking and drawing key points all try the insert first. The text,
 * extension and line node pointers they read are set only by a build.
 */
#include "cadcore/annotation/dimension.h"

#include "cadcore/annotation/dim_style.h"
#include "cadcore/display/draw_nodes.h"
#include "cadcore/entities/block.h"
#include "cadcore/entities/insert.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_readers.h"
#include "cadcore/kernel/property_keys.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/surface/draw_helpers.h"
#include "kernel/active_context.h"

Dw_Dimension::Dw_Dimension() {
  // The pause object spans the style's creation, so that work runs with recording paused.
  Dw_Record_Pause paused;
  style_ = std::make_unique<Dw_Dim_Style>();
}

Dw_Dimension::~Dw_Dimension() {
  // build_draw also empties objects_ on each rebuild.
  objects_.kill_all();
}

bool dw_read_dimension_text_mid(Dw_Drawable& e, Gk_Pt& mid) {
  auto* d = dynamic_cast<Dw_Dimension*>(&e);
  // When e is not a dimension, the function returns false and leaves mid untouched.
  if (d == nullptr) return false;
  mid = d->text_mid();
  return true;
}

Dw_Block* dw_read_dimension_block(Dw_Object& dimension) {
  auto* d = dynamic_cast<Dw_Dimension*>(&dimension);
  // Null when the object is not a dimension or when no insert was made for it.
  return d != nullptr && d->insert() != nullptr ? d->insert()->block() : nullptr;
}

// ---- accessors --------------------------------------------------------------------------

#define DIMENSION_SETTER(type, name) \
  void Dw_Dimension::name(type v) {  \
    bakup();                         \
    name##_ = v;                     \
  }
// Each generated setter calls bakup() before assigning, so the previous value is saved first.
DIMENSION_SETTER(Gk_Pt const&, definition_pt)
DIMENSION_SETTER(Gk_Pt const&, text_mid)
DIMENSION_SETTER(Gk_Pt const&, insert_pt)
DIMENSION_SETTER(Gk_Pt const&, dim_pt2)
DIMENSION_SETTER(Gk_Pt const&, dim_pt3)
DIMENSION_SETTER(Gk_Pt const&, dim_pt4)
DIMENSION_SETTER(Gk_Pt const&, arcdef_pt)
DIMENSION_SETTER(double, leader_len)
DIMENSION_SETTER(double, dim_angle)
DIMENSION_SETTER(double, hor_dir)
DIMENSION_SETTER(double, oblique_angle)
DIMENSION_SETTER(double, text_angle)
DIMENSION_SETTER(double, block_angle)
DIMENSION_SETTER(double, measurement)
#undef DIMENSION_SETTER

void Dw_Dimension::flag_byte(unsigned char f) {
  bakup();
  flag_ = f;
}

void Dw_Dimension::dim_text(char const* s) {
  bakup();
  // A null text is stored as an empty string.
  dim_text_ = s != nullptr ? s : "";
}

void Dw_Dimension::pseundo_blk(char const* s) {
  bakup();
  pseudo_block_ = s != nullptr ? s : "";
}

void Dw_Dimension::block_name(char const* name, Dw_Drawing& d) {
  // The name is stored even when no block has it. Only a found block replaces insert_, so
  // otherwise any earlier insert stays.
  pseudo_block_ = name != nullptr ? name : "";
  Dw_Block* block = name != nullptr && *name != 0 ? d.find_block(name) : nullptr;
  if (block == nullptr) return;
  Dw_Record_Pause paused;
  // The insert sits at the origin with no rotation and unit scales; build_draw later moves it to
  // insert_pt_.
  insert_ = std::make_unique<Dw_Insert>(Gk_Pt(), 0.0, 1.0, 1.0, 1.0);
  insert_->block(block);
}

std::string Dw_Dimension::get_dim_dec_string() const {
  return style_->get_dim_dec_string();
}

// ---- keys -------------------------------------------------------------------------------

double Dw_Dimension::get_real(int key) {
  switch (key) {
    case kKeyMeasurement:
      return measurement_;
    // These text keys have no value of their own on a dimension. They read as 0, and set_real
    // ignores writes to them.
    case kKeyObliqueAngle:
    case kKeyWidthFactor:
    case kKeyTextHeight:
    case kKeyTextAngle:
    case kKeyAngle:
      return 0.0;
    default:
      return Dw_Drawable::get_real(key);
  }
}

void Dw_Dimension::set_real(long key, double value) {
  // bakup runs even for the keys that are ignored below.
  bakup();
  switch (key) {
    case kKeyObliqueAngle:
    case kKeyWidthFactor:
    case kKeyTextHeight:
    case kKeyTextAngle:
    case kKeyAngle:
      return;
    default:
      Dw_Drawable::set_real(key, value);
  }
}

void Dw_Dimension::set_int(long key, long value) {
  bakup();
  // The decimal count goes into the style's int array, truncated to 16 bits. format and
  // get_dim_dec_string then cap it.
  if (key == kKeyDimDecimals)
    style_->int_val()[Dw_Dim_Style::kDecimals] = static_cast<unsigned short>(value & 0xFFFF);
  else
    Dw_Drawable::set_int(key, value);
}

// ---- copies -----------------------------------------------------------------------------

bool Dw_Dimension::copy_to(Dw_Object*& target) {
  // A null target receives a newly allocated dimension through the reference.
  if (target == nullptr) target = new Dw_Dimension();
  auto* d = dynamic_cast<Dw_Dimension*>(target);
  // A target of another type is refused before anything is written.
  if (d == nullptr) return false;
  d->bakup();
  d->dim_text_ = dim_text_;
  // The old insert is dropped first, because block_name creates a new one only when the block is
  // found.
  d->insert_.reset();
  // Without an active drawing only the name is copied, and the copy has no insert.
  if (Dw_Drawing* drawing = active_drawing())
    d->block_name(pseudo_block_.c_str(), *drawing);
  else
    d->pseudo_block_ = pseudo_block_;
  d->definition_pt_ = definition_pt_;
  d->text_mid_ = text_mid_;
  d->insert_pt_ = insert_pt_;
  d->dim_pt2_ = dim_pt2_;
  d->dim_pt3_ = dim_pt3_;
  d->dim_pt4_ = dim_pt4_;
  d->arcdef_pt_ = arcdef_pt_;
  d->leader_len_ = leader_len_;
  d->dim_angle_ = dim_angle_;
  d->hor_dir_ = hor_dir_;
  d->oblique_angle_ = oblique_angle_;
  d->text_angle_ = text_angle_;
  d->block_angle_ = block_angle_;
  d->measurement_ = measurement_;
  // Undo snapshots are copies: without the kind and the style an undone
  // change would bring back a different dimension.
  d->flag_ = flag_;
  d->dimstyle_name_ = dimstyle_name_;
  // Style values are written into the target's own style object, not shared with it.
  style_->copy_to(*d->style_);
  // Base-class fields are copied last, and their result is returned.
  return Dw_Drawable::copy_to(target);
}

// ---- showing and picking ----------------------------------------------------------------

void Dw_Dimension::draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) {
  // An insert draws the whole dimension, so the nodes are skipped.
  if (insert_ != nullptr) {
    insert_->draw(dc, qdc, t);
    return;
  }
  Dw_Draw_Node* node = draw_node();
  if (node == nullptr) return;
  // A null device context selects the qdc drawing path.
  if (dc != nullptr)
    node->draw(dc, t);
  else
    node->draw(qdc, t);
}

bool Dw_Dimension::pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit,
                        int& code, int& index) {
  // A dimension with an insert picks only through it.
  if (insert_ != nullptr) return insert_->pick(cursor, points, tolerance, hit, code, index);
  Gk_Pt at;
  // Text is tried before the lines, so a cursor near both reports kTextHit. hit is then the text
  // midpoint, not the picked point.
  if (text_node_ != nullptr && text_node_->pick(cursor, at, tolerance)) {
    hit = text_mid_;
    code = kTextHit;
    return true;
  }
  // Nodes are checked in the order ext1, ext2, line, and the first one within tolerance wins.
  // Arrows and the extra node are never picked here.
  Dw_Draw_Node* const lines[] = {ext1_node_, ext2_node_, line_node_};
  for (Dw_Draw_Node* n : lines)
    if (n != nullptr && n->pick(cursor, at, tolerance)) {
      hit = at;
      code = kLineHit;
      return true;
    }
  return false;
}

void Dw_Dimension::draw_key_point(HDC dc, Gk_Qdc&, Gk_Tran const& t) {
  if (dc == nullptr) return;
  api_dw_draw_point(dc, text_mid_ * t, 0, 3, 0);
  // Angular dimensions show the first stored point of each extension node, which is the point the
  // extension starts from.
  if (kind() == kLinear || kind() == kAligned) {
    api_dw_draw_point(dc, dim_pt3_ * t, 0, 3, 0);
    api_dw_draw_point(dc, dim_pt2_ * t, 0, 3, 0);
  } else if (kind() == kAngular) {
    for (Dw_Draw_Lines_Sets* e : {ext1_node_, ext2_node_})
      if (e != nullptr && e->pts_count() > 0) api_dw_draw_point(dc, e->points()[0] * t, 0, 3, 0);
  }
}

void Dw_Dimension::translate(Gk_Tran const& t, short mode) {
  bakup();
  // Every stored point moves, so a later rebuild agrees with the move.
  for (Gk_Pt* p :
       {&definition_pt_, &text_mid_, &insert_pt_, &dim_pt2_, &dim_pt3_, &dim_pt4_, &arcdef_pt_})
    *p *= t;
  // Only mode 1 also moves the built nodes in place.
  if (mode != 1) return;
  if (auto* nodes = dynamic_cast<Dw_Draw_Nodes*>(draw_node())) {
    for (Dw_Draw_Node* n = nodes->node_list().head(); n != nullptr; n = n->next()) {
      if (auto* run = dynamic_cast<Gk_Pt_Set*>(n)) run->translate(t);
      if (auto* runs = dynamic_cast<Gk_Pt_Sets*>(n)) runs->translate(t);
      // Each node's rect is rebuilt after its points move, and then the rect of the whole list.
      n->build_rect();
    }
    nodes->build_rect();
  }
  centre_ *= t;
  rect().translate(t);
}
