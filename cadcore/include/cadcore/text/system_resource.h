#pragma once
// Process-wide store of what drawings share: the library's folders, loaded
// font libraries, line types, hatch types and text styles.
#include "cadcore/kernel/object_list.h"
#include "cadcore/kernel/style_lookups.h"
#include "geomkit/lists/void_list.h"

class Dw_Font_Library;
class Dw_Line_Type;

class Dw_System_Resource {
 public:
  static constexpr int kDirSize = 256;

  Dw_System_Resource();  // folders filled, lists empty
  Dw_System_Resource(Dw_System_Resource const&) = delete;
  Dw_System_Resource& operator=(Dw_System_Resource const&) = delete;
  virtual ~Dw_System_Resource();

  char* system_dir() { return system_dir_; }
  char* fonts_dir() { return fonts_dir_; }
  char* support_dir() { return support_dir_; }
  Gk_Void_List& linetype_list() { return linetype_list_; }        // owned Dw_Line_Type*
  Gk_Void_List& hatchtype_list() { return hatchtype_list_; }      // not deleted here
  Gk_Void_List& fontlib_list() { return fontlib_list_; }          // owned Dw_Font_Library*
  Dw_Object_List& text_style_list() { return text_style_list_; }  // owned

  bool init_dir();
  void init_ltype_list() {}
  void init_htype_list() {}
  void init_fontname_list() {}
  // Deletes every font library and every line type.
  void free();

  Dw_Line_Type* find_line_type(char const* name);
  Dw_Font_Library* get_fontlib(char const* name);
  // Makes the font library for a font name from a drawing or job file: the
  // name's folder part is dropped and the file is looked up only inside the
  // fonts and support folders. Null for refused names and empty SHX files.
  Dw_Font_Library* load_font(char const* path);

 private:
  void free_fonts();
  void free_line_types();

  char system_dir_[kDirSize] = {};
  char fonts_dir_[kDirSize] = {};
  char support_dir_[kDirSize] = {};
  Gk_Void_List linetype_list_;
  Gk_Void_List hatchtype_list_;
  Gk_Void_List fontlib_list_;
  Gk_Void_List spare_list1_;
  Gk_Void_List spare_list2_;
  Dw_Object_List text_style_list_;
};

extern Dw_System_Resource g_system_resource;

// The kernel's look-ups of line types and text styles, answered from the
// drawing's line types and the shared resources; installed with the
// library's hooks.
Dw_Style_Lookups dw_text_style_lookups();
