#pragma once
// The keys of a layer section of "Config.ini" ("LAYINFn" for the vector
// layers, "BMPLAYINFn" for the bitmap layers): the record member each fills
// and its default, in the order a new file lists them. The loader reads
// them; whatever writes layer settings back walks the same tables.
#include <span>
#include <variant>

#include "cnc/base/layer_info.h"
#include "platform/files/ini_file.h"

namespace layer_keys {

struct LayerKey {
  const char* key;
  // A real, a whole number, or a flag (any non-zero value reads as 1).
  std::variant<double LayerInfo::*, int LayerInfo::*, unsigned char LayerInfo::*> member;
  double def;
  // A real member the file holds as a whole number (read and written as one).
  bool whole_number = false;
};

std::span<const LayerKey> VectorLayerKeys();
std::span<const LayerKey> BitmapLayerKeys();

// Reads each key of `section` into its member of `record`; a missing key is
// written with its default, as every settings read does.
void ReadLayerKeys(IniFile& ini, const char* section, std::span<const LayerKey> keys,
                   LayerInfo& record);

}  // namespace layer_keys
