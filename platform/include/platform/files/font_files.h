#pragma once
// Font files for Windows face names, found with fontconfig.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The family that stands in for a Windows face the suite names ("宋体" and
// "SimSun" -> "AR PL UMing CN", "黑体" and "SimHei" -> "WenQuanYi Zen Hei",
// "Times New Roman" -> "Liberation Serif", ...); other names are kept. Case
// is ignored; an empty name gives the default face.
std::string SubstituteFace(std::string_view face);

struct FontFile {
  std::filesystem::path path;  // empty when fontconfig knows no font at all
  int index = 0;               // face index inside a collection (.ttc)
  std::string family;          // the family fontconfig chose
};

// The best file for the face (after substitution), weight and slant.
FontFile FindFontFile(std::string_view face, bool bold = false, bool italic = false);

}  // namespace platform
