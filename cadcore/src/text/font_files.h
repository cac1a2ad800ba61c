#pragma once
#include <filesystem>
#include <string_view>

// A plain file name: not empty, not "." or "..", no '/' or '\'. Font names
// come from drawing and job files and must not reach outside the font folders.
bool is_plain_file_name(std::string_view name);

// The file of that name inside `folder`, matched ignoring ASCII case (the
// suite's files were named on a case-insensitive system); empty when absent
// or when the name is not a plain file name.
std::filesystem::path find_file_nocase(std::filesystem::path const& folder, std::string_view name);

// The font file of that name in the fonts folder, else in the support folder.
std::filesystem::path find_font_file(std::string_view name);
