#pragma once
// Making a package: the installer's program image, then the seal, the
// directory, the data and the trailer. The packer (quelmark-pack) and the
// tests build packages with it; the installed system never writes one.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "setup/package/payload_format.h"

namespace setup {

// One directory entry and where its data comes from: a file, bytes held in
// memory, or nothing (hasData 0). hasData and dataSize are filled in.
struct PackSource {
  PayloadEntry entry;
  std::filesystem::path file;
  std::optional<std::string> bytes;
};

struct PackFlags {
  bool restart_after_install = false;
  bool update_package = false;
};

// Writes `out` (through a temporary file beside it, made executable).
// False with a reason when a source cannot be read, the package would reach
// 2 GiB, or the result cannot be written.
bool WritePackage(const std::filesystem::path& program, const std::vector<PackSource>& sources,
                  PackFlags flags, const std::filesystem::path& out, std::string* error);

// What quelmark-pack puts into a package made from a program folder.
struct PackPlan {
  std::filesystem::path folder;
  std::string main_program = "quelmark";  // gets the program's shortcut
  std::string uninstaller = "uninstall";  // always the last entry, at the root
  std::vector<std::string> exclude;       // shell patterns on relative paths
  std::vector<std::string> run_after;     // relative paths started after copying
  std::optional<std::string> notes;       // update notes (UTF-8) for entry 0
};

// The entries of a package: the three named slots ("更新信息" with the notes,
// "公司信息", "公司LOGO"), every regular file of the folder below
// "Quelmark_file\" in name order, then the uninstaller. False with a reason
// when a name does not fit its field or has no form in code page 936, or the
// main program or the uninstaller is missing.
bool PlanPackage(const PackPlan& plan, std::vector<PackSource>* sources, std::string* error);

}  // namespace setup
