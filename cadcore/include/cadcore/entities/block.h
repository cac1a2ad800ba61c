#pragma once
// Block definition: a named group of entities kept in the drawing's block
// list, and the three small records that name block boundaries and blocks.
#include "cadcore/kernel/block_rules.h"
#include "cadcore/kernel/dw_string.h"
#include "cadcore/kernel/object.h"
#include "cadcore/kernel/object_list.h"
#include "geomkit/lists/rect.h"
#include "geomkit/values/transform.h"

class Dw_Drawing;
class Gk_Void_List;

class Dw_Block : public Dw_Attribute {
 public:
  Dw_Block();
  // An empty name becomes "noname"; the transform moves `base` to the origin.
  Dw_Block(Gk_Pt base, Dw_String name, Dw_String desc);
  // Copies name, description, base point, transform and extents; the copy
  // starts without members (members belong to exactly one block).
  Dw_Block(Dw_Block const& other);
  Dw_Block& operator=(Dw_Block const& other);
  // Deletes the members.
  ~Dw_Block() override;

  Dw_ID object_id() const override { return kBlock; }
  // Onto a null target: a new block with copies of every member. An
  // existing target is left as it is.
  bool copy_to(Dw_Object*& target) override;

  // Builds the display of the shown members and takes the extents of all of
  // them, hidden ones included, moved by the block's transform.
  void build_draw();
  // Every reference that shows this block, anywhere in the drawing: single
  // and multiple inserts of the entity list, of containers (nested at any
  // depth), of other blocks and of the open temporary block. False when
  // there is none.
  bool get_insert_list(Dw_Drawing* drawing, Gk_Void_List& out);

  Gk_Pt base_pos() const { return base_; }
  void base_pos(Gk_Pt& p);
  Dw_String& name() { return name_; }
  Dw_String& desc() { return desc_; }
  Dw_Object_List& object_list() { return members_; }
  Gk_Tran tran() const { return tran_; }
  Gk_Rect& rect() { return rect_; }
  // The overall extents; a single point at the origin is first replaced by
  // the extents.
  Gk_Rect& all_rect();

 private:
  Gk_Pt base_;
  Dw_String name_;
  Dw_String desc_;
  Dw_Object_List members_;
  Gk_Tran tran_;
  Gk_Rect rect_;
  Gk_Rect all_rect_;
};

// Start of a block in a drawing file's block section.
class Dw_Block_Begin : public Dw_Attribute {
 public:
  Dw_Block_Begin() = default;
  Dw_Block_Begin(Gk_Pt base, char const* name, Dw_String desc);
  Dw_Block_Begin(Dw_Block_Begin const& other);
  Dw_Block_Begin& operator=(Dw_Block_Begin const& other);
  Dw_ID object_id() const override { return kBlockBegin; }

  Gk_Pt base_pos() const { return base_; }
  Dw_String& name() { return name_; }
  Dw_String& desc() { return desc_; }
  void* data() const { return data_; }

 private:
  Gk_Pt base_;
  Dw_String name_;
  Dw_String desc_;
  void* data_ = nullptr;  // read by nothing, carried by copies
};

// End of a block in a drawing file's block section.
class Dw_Block_End : public Dw_Attribute {
 public:
  Dw_Block_End() = default;
  Dw_Block_End(Dw_Block_End const& other) : Dw_Attribute(), value_(other.value_) {}
  Dw_Block_End& operator=(Dw_Block_End const& other) {
    value_ = other.value_;
    return *this;
  }
  Dw_ID object_id() const override { return kBlockEnd; }

 private:
  std::int32_t value_ = 0;  // read by nothing, carried by copies
};

// A block name and the block it names (not owned).
class Dw_Block_Name : public Dw_Attribute {
 public:
  Dw_Block_Name() = default;
  // The block of that name in `d`, or none.
  Dw_Block_Name(Dw_Drawing& d, char const* name);
  Dw_Block_Name(Dw_Block_Name const& other);
  Dw_Block_Name& operator=(Dw_Block_Name const& other);
  ~Dw_Block_Name() override { block_ = nullptr; }
  Dw_ID object_id() const override { return kBlockName; }

  Dw_String& name() { return name_; }
  Dw_Block* block() const { return block_; }
  void block(Dw_Block* b) { block_ = b; }

 private:
  Dw_String name_;
  Dw_Block* block_ = nullptr;
};

// The kernel's block reader (dw_block_entities): the entity list of a block
// definition; null for any other object (and for null).
Dw_Object_List* dw_read_block_entities(Dw_Object* obj);

// The drawing's block rules answered by the blocks and groups, installed with
// the library's hooks.
Dw_Block_Rules dw_entities_block_rules();
