#pragma once
// One drawing: the entity list and the table lists, the stored zoom, the file
// name and the two insertion targets that redirect new objects. What the
// members need to know of blocks and groups they ask through the block rules
// (kernel/block_rules.h), the line types and text styles through the style
// look-ups (kernel/style_lookups.h).
#include "cadcore/kernel/dw_string.h"
#include "cadcore/kernel/object_list.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"
#include "platform/base/win_types.h"

class Dw_Block;
class Dw_Group;
class Dw_Layer;
class Dw_Line_Type;
class Dw_Text_Style;

class Dw_Drawing {
 public:
  Dw_Drawing();
  explicit Dw_Drawing(Dw_String file_name);
  Dw_Drawing(Dw_Drawing const&) = delete;
  Dw_Drawing& operator=(Dw_Drawing const&) = delete;
  // Deletes the members of the entity, block, layer, dimension-style,
  // view-port, named-view and line-type lists.
  virtual ~Dw_Drawing();

  Dw_Object_List& object_list() { return object_list_; }
  Dw_Object_List& open_obj_list() { return object_list_; }
  Dw_Object_List& hide_list() { return hide_list_; }
  Dw_Object_List& named_view_list() { return named_view_list_; }
  Dw_Object_List& view_port_list() { return view_port_list_; }
  Dw_Object_List& layout_list() { return layout_list_; }
  Dw_Object_List& block_list() { return block_list_; }
  Dw_Object_List& layer_list() { return layer_list_; }
  Dw_Object_List& dim_style_list() { return dim_style_list_; }
  Dw_Object_List& shp_list() { return shp_list_; }
  Dw_Object_List& line_type_list() { return line_type_list_; }
  Dw_Object_List& mline_type_list() { return mline_type_list_; }
  Dw_Object_List& hatch_type_list() { return hatch_type_list_; }
  // Members of the open temporary block, else the entity list.
  Dw_Object_List& get_active_object_list();

  Dw_Block* temp_block() const { return temp_block_; }
  void temp_block(Dw_Block* b) { temp_block_ = b; }
  // The group new objects go into while its countdown lasts.
  Dw_Group* open_group() const { return open_group_; }
  void open_group(Dw_Group* g) { open_group_ = g; }
  Dw_String const& filename() const { return filename_; }
  void set_filename(char const* name) { filename_ = name; }
  void set_filename(int n, char16_t const* name) { filename_.set(n, name); }
  Gk_Tran zoom_transf() const { return zoom_transf_; }
  void zoom_transf(Gk_Tran t) { zoom_transf_ = t; }
  Gk_Pt position() const { return position_; }

  // The entry point for new objects: open group, else open temporary block,
  // else the entity list and g_temp_list.
  void add_object(Dw_Object* obj);
  void add_object_merge(Dw_Object* obj);

  // Name look-ups ignore case; a null name finds nothing.
  Dw_Block* find_block(char const* name);
  Dw_Layer* find_layer(char const* name);
  Dw_Layer* find_layer(unsigned long n);
  Dw_Line_Type* find_line_type(char const* name, Dw_Layer* layer);
  Dw_Text_Style* find_text_style(char const* name);

  // Builds the blocks' display, then every entity's.
  void build_draw();
  void build_layer(Dw_Layer* layer);
  void fo_position(Gk_Pt& p);
  void fi_position(Gk_Pt& p);
  void build_color() {}
  void print(HDC, Gk_Tran const&) {}

 private:
  Dw_Object_List object_list_;
  Dw_Object_List hide_list_;
  Dw_Object_List named_view_list_;
  Dw_Object_List view_port_list_;
  Dw_Object_List layout_list_;
  Dw_Object_List block_list_;
  Dw_Object_List layer_list_;
  Dw_Object_List dim_style_list_;
  Dw_Object_List shp_list_;
  Dw_Object_List line_type_list_;
  Dw_Object_List mline_type_list_;
  Dw_Object_List hatch_type_list_;
  Gk_Tran zoom_transf_;
  Dw_String filename_;
  Dw_Block* temp_block_ = nullptr;
  // Reserved words of the record layout; the kernel does not read them.
  [[maybe_unused]] void* reserved_pointer_ = nullptr;
  Dw_Group* open_group_ = nullptr;
  Gk_Pt position_;
  [[maybe_unused]] int reserved_int1_ = 0;
  [[maybe_unused]] int reserved_int2_ = 453;
};

// Every entity add_object appends to an entity list (pointers only); one
// per thread, like the active context.
extern __attribute__((tls_model("initial-exec"))) thread_local Gk_Void_List g_temp_list;
// The main program's clipboard entities; not used by the kernel.
extern Gk_Void_List g_copy_list;
