#pragma once
// Whether the suite's Chinese default face ("宋体", SimSun) is installed,
// asked of fontconfig.
namespace setup {
bool ChineseDefaultFaceInstalled();
}  // namespace setup
