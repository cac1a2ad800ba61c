#pragma once
// Small helpers of the settings loader.
#include <string>

#include "platform/files/ini_file.h"

namespace settings_reading {

// Section and key names with a number ("LAYINF7", "data0").
inline std::string Numbered(const char* base, int n) {
  return base + std::to_string(n);
}

// An int setting taken as a flag.
inline bool ReadBool(IniFile& ini, const char* section, const char* key, int def) {
  return ini.ReadInt(section, key, def) != 0;
}

// A real cut toward zero to an int; values beyond the int range saturate.
inline int WholeOf(double v) {
  if (v != v) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

// A real setting held as a whole number.
inline int ReadWhole(IniFile& ini, const char* section, const char* key, double def) {
  return WholeOf(ini.ReadDouble(section, key, def));
}

}  // namespace settings_reading
