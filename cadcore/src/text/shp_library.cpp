/*
 * Creates a shape library whose file name and library name are both the given text.
 */
#include "cadcore/text/shp_library.h"

Dw_Shp_Library::Dw_Shp_Library(char const* file_name) {
  this->file_name(file_name);
  name() = file_name;
}
