#pragma once
// Font files for Windows face and file names, found with fontconfig, and the
// rows the two registry Fonts keys hold on Windows.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The family that stands in for a Windows face the suite names ("宋体" and
// "SimSun" -> "AR PL UMing CN", "黑体" and "SimHei" -> "WenQuanYi Zen Hei",
// "Times New Roman" -> "Liberation Serif", ...); other names are kept. ASCII
// case is ignored; an empty name gives the default face.
std::string SubstituteFace(std::string_view face);

struct FontFile {
  std::filesystem::path path;  // empty when nothing was found
  int index = 0;               // face index inside a collection (.ttc)
  std::string family;          // the family fontconfig chose
};

// The best file for the face (after substitution), weight and slant. A face
// that is a font file name (IsFontFileName) is that file (FindFontFileByName),
// else the default face.
FontFile FindFontFile(std::string_view face, bool bold = false, bool italic = false);

// Whether a name is a font file's rather than a face's: it ends in ".ttf",
// ".ttc" or ".otf" (case ignored).
bool IsFontFileName(std::string_view name);

// The program's own fonts folder: font files are looked for there first.
// Empty (the default) searches the installed fonts only.
void SetPrivateFontFolder(const std::filesystem::path& folder);
std::filesystem::path PrivateFontFolder();

// The font file that a file name from the suite's drawings and settings
// ("ARIAL.TTF", "simsun.ttc") stands for: the file of that name in the
// private folder, else an installed file of that name, both ignoring ASCII
// case, else the installed face that stands in for that Windows file
// (ARIAL.TTF -> Liberation Sans, SIMSUN.TTC -> AR PL UMing, SIMHEI.TTF ->
// WenQuanYi Zen Hei, ...). Only plain names are looked up: a name with a
// folder part, "." or ".." finds nothing (empty path).
FontFile FindFontFileByName(std::string_view file_name);

// The rows of the registry's two Fonts keys, named like registry values
// ("Arial (TrueType)", a collection "SimSun & NSimSun (TrueType)") with a
// font file name as data, both UTF-8. The first key holds the substitutes
// for the Windows faces, the second every face fontconfig lists (by name).
struct FontRegistryValue {
  std::string name;
  std::string data;
};
enum class FontRegistryKey {
  kWindowsNt,  // Software\Microsoft\Windows NT\CurrentVersion\Fonts
  kWindows,    // Software\Microsoft\Windows\CurrentVersion\Fonts
};
const std::vector<FontRegistryValue>& FontRegistryValues(FontRegistryKey key);

// Leaves fontconfig's configuration in place at exit: a toolkit in the same
// process (the Qt backend) still holds its caches then, and releasing them
// under it ends the process with an assertion.
void KeepFontconfigAtExit();

}  // namespace platform
