#pragma once
// Block definition: a named group of entities kept in the drawing's block list.
#include "cadcore/attribute.h"
#include "cadcore/dw_string.h"
#include "cadcore/object_list.h"
#include "geomkit/rect.h"
#include "geomkit/transform.h"

class Dw_Block : public Dw_Attribute {
 public:
  Dw_Block();
  Dw_Block(Gk_Pt base, Dw_String name, Dw_String desc);
  // Deletes the members.
  ~Dw_Block() override;

  Dw_ID object_id() const override { return kBlock; }

  // Builds the display of the shown members and takes the extents of all of
  // them, hidden ones included, moved by the block's transform.
  void build_draw();

  Gk_Pt base_pos() const { return base_; }
  Dw_String& name() { return name_; }
  Dw_String& desc() { return desc_; }
  Dw_Object_List& object_list() { return members_; }
  Gk_Tran tran() const { return tran_; }
  Gk_Rect& rect() { return rect_; }

 private:
  Gk_Pt base_;
  Dw_String name_;
  Dw_String desc_;
  Dw_Object_List members_;
  Gk_Tran tran_;
  Gk_Rect rect_;
  Gk_Rect all_rect_;
};
