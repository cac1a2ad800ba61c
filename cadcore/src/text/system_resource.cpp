/*
 * Keeps the process-wide font libraries, line types and shared text styles, plus the system, fonts
 * and support folders found at construction. Construction fills the folder buffers and gives the
 * fonts folder to the platform. Destruction frees the fonts, then the text styles, then the line
 * types. load_font chooses a library kind from the name's extension and puts it in the font list,
 * which owns it until free_fonts. get_fontlib and find_line_type return the first entry whose name
 * matches under same_name.
 */
#include "cadcore/text/system_resource.h"

#include <cstring>
#include <memory>
#include <string>

#include "cadcore/text/line_type.h"
#include "cadcore/text/shp_library.h"
#include "cadcore/text/shx_library.h"
#include "cadcore/text/text_style.h"
#include "cadcore/text/ttf_library.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/library/library_utils.h"
#include "kernel/names.h"
#include "platform/files/font_files.h"
#include "text/font_files.h"

// The single instance that find_or_load, dw_default_text_style and the style look-ups all reach.
Dw_System_Resource g_system_resource;

namespace {

// Copies a folder into a resource buffer; a folder that does not fit is
// left empty rather than cut.
void store_dir(bool (*get)(char*), char* out) {
  char buffer[GK_MAX_PATH] = {};
  out[0] = 0;
  if (!get(buffer)) return;
  // The comparison is strict so the terminator also fits: a path of kDirSize - 1 characters is
  // copied, and one of kDirSize characters leaves the buffer empty.
  if (std::strlen(buffer) < static_cast<size_t>(Dw_System_Resource::kDirSize))
    std::strcpy(out, buffer);
}

}  // namespace

Dw_System_Resource::Dw_System_Resource() {
  init_dir();
}

Dw_System_Resource::~Dw_System_Resource() {
  // Text styles keep plain pointers into the font list, so nothing may use those styles between
  // this call and kill_all.
  free_fonts();
  text_style_list_.kill_all();
  free_line_types();
}

bool Dw_System_Resource::init_dir() {
  store_dir(get_system_dir, system_dir_);
  store_dir(get_fonts_dir, fonts_dir_);
  store_dir(get_support_dir, support_dir_);
  // TrueType files named by drawings are looked for in the fonts folder first.
  platform::SetPrivateFontFolder(fonts_dir_);
  return true;
}

void Dw_System_Resource::free_fonts() {
  // The list stores untyped entities, so this cast is what chooses the library destructor; clear
  // then drops the emptied nodes.
  for (Gk_Void_Node* n = fontlib_list_.head(); n != nullptr; n = n->next())
    delete static_cast<Dw_Font_Library*>(n->entity());
  fontlib_list_.clear();
}

void Dw_System_Resource::free_line_types() {
  for (Gk_Void_Node* n = linetype_list_.head(); n != nullptr; n = n->next())
    delete static_cast<Dw_Line_Type*>(n->entity());
  linetype_list_.clear();
}

// Unlike the destructor, this leaves text_style_list_ in place.
void Dw_System_Resource::free() {
  free_fonts();
  free_line_types();
}

Dw_Line_Type* Dw_System_Resource::find_line_type(char const* name) {
  for (Gk_Void_Node* n = linetype_list_.head(); n != nullptr; n = n->next()) {
    auto* type = static_cast<Dw_Line_Type*>(n->entity());
    if (same_name(type->name(), name)) return type;
  }
  return nullptr;
}

Dw_Font_Library* Dw_System_Resource::get_fontlib(char const* name) {
  for (Gk_Void_Node* n = fontlib_list_.head(); n != nullptr; n = n->next()) {
    auto* lib = static_cast<Dw_Font_Library*>(n->entity());
    // A library matches either by the file name it was loaded from or by its own name, so a style
    // can name a font in either form.
    if (same_name(lib->file_name(), name) || same_name(lib->name().ascii(), name)) return lib;
  }
  return nullptr;
}

Dw_Font_Library* Dw_System_Resource::load_font(char const* path) {
  // strchr also finds the terminator, so a path whose first character is the terminator is
  // rejected here too.
  if (path == nullptr || std::strchr("*./?\\", path[0]) != nullptr)
    return nullptr;  // also the empty name
  // The buffer has room for the whole path and its terminator; the resize below cuts the string at
  // the first null written into it.
  std::string file_name(std::strlen(path) + 1, '\0');
  get_fname_by_pathstr(path, file_name.data());
  file_name.resize(std::strlen(file_name.c_str()));
  if (!is_plain_file_name(file_name)) return nullptr;
  char const* fname = file_name.c_str();

  // Font libraries are resources, not drawing changes.
  Dw_Record_Pause paused;
  // The unique_ptr frees the library on the SHX early return; only a registered library outlives
  // this function.
  std::unique_ptr<Dw_Font_Library> lib;
  if (is_file_ext(fname, "TTF") || is_file_ext(fname, "TTC")) {
    lib = std::make_unique<Dw_TTF_Library>();
    lib->file_name(fname);
  } else if (is_file_ext(fname, "SHX")) {
    auto shx = std::make_unique<Dw_Shx_Library>(fname);
    // An SHX library that yields no shapes is dropped and null is returned, so nothing unusable is
    // registered.
    if (shx->shapes().empty()) return nullptr;
    lib = std::move(shx);
  } else if (is_file_ext(fname, "SHP")) {
    lib = std::make_unique<Dw_Shp_Library>(fname);
  } else {
    // Any other name is the face name of an installed TrueType font.
    lib = std::make_unique<Dw_TTF_Library>();
    lib->file_name(fname);
  }
  // The list takes ownership here; the caller's pointer does not own, and it stays valid until
  // free_fonts.
  fontlib_list_.add(lib.get());
  return lib.release();
}
