/*
 * Small rules shared by the installer and the updater: the progress range for an entry count,
 * where a payload entry lands, which files a reinstall keeps, and the order programs run in.
 */
#include "setup/install/install_worker.h"
#include "setup/package/payload_paths.h"

namespace setup {

// Keeps the leading digit plus one and turns the other digits into zeros: 5 gives 6, 37 gives 10 *
// 4 = 40, and 123 gives 100 * 2 = 200.
int ProgressRange(int n) {
  if (n < 10) return n + 1;
  return 10 * ProgressRange(n / 10);
}

std::string EntryDestination(const PayloadEntry& entry, const std::string& install_path) {
  if (entry.hasData == 0) return {};
  return install_path + InstallRelativePath(RelativePathUtf8(entry));
}

bool IsKeptFile(const std::string& destination) {
  for (const char* name : {"Config.ini", "CompanyChn.ini", "CompanyEng.ini", "Camera.cal", "LaserConfig.ini"})
    if (destination.find(name) != std::string::npos) return true;
  return false;
}

std::vector<std::string> RunOrder(std::vector<std::string> list, const std::string& vision_text) {
  const std::size_t count = list.size();
  // Each entry holding vision_text is swapped into the last slot, so [a, V, b] becomes [a, b, V].
  for (std::size_t j = 0; j < count; ++j)
    if (!vision_text.empty() && list[j].find(vision_text) != std::string::npos)
      std::swap(list[j], list[count - 1]);
  return list;
}

}  // namespace setup
