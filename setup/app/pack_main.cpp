// quelmark-pack: makes the installer package from a built program folder.
//   quelmark-pack [--exclude PATTERN]... [--run-after PATH]... [--notes FILE]
//                 [--main NAME] [--uninstaller NAME] [--update] [--restart]
//                 INSTALLER FOLDER OUTPUT
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "setup/package/package_writer.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: quelmark-pack [--exclude PATTERN]... [--run-after PATH]... [--notes FILE]\n"
               "                     [--main NAME] [--uninstaller NAME] [--update] [--restart]\n"
               "                     INSTALLER FOLDER OUTPUT\n");
  // Exit status 2 marks a command-line error, set apart from the 1 given for a failed read or
  // package.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  setup::PackPlan plan;
  setup::PackFlags flags;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that takes a value is recognised only when another argument follows; otherwise, as
    // a trailing "--exclude", it falls through to the "--" branch and prints the usage.
    const bool has_value = i + 1 < argc;
    if (arg == "--exclude" && has_value) {
      plan.exclude.push_back(argv[++i]);
    } else if (arg == "--run-after" && has_value) {
      plan.run_after.push_back(argv[++i]);
    } else if (arg == "--main" && has_value) {
      plan.main_program = argv[++i];
    } else if (arg == "--uninstaller" && has_value) {
      plan.uninstaller = argv[++i];
    } else if (arg == "--notes" && has_value) {
      // The notes are read whole in binary mode, so their bytes go into the package unchanged.
      std::ifstream in(argv[++i], std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "quelmark-pack: cannot read %s\n", argv[i]);
        return 1;
      }
      plan.notes = std::string(std::istreambuf_iterator<char>(in), {});
    } else if (arg == "--update") {
      flags.update_package = true;
    } else if (arg == "--restart") {
      flags.restart_after_install = true;
    } else if (arg.rfind("--", 0) == 0) {
      return Usage();
    } else {
      positional.push_back(arg);
    }
  }
  // Exactly three positionals: installer, folder and output, as in "setup.bin build out.pkg".
  if (positional.size() != 3) return Usage();
  plan.folder = positional[1];
  std::vector<setup::PackSource> sources;
  std::string error;
  // Planning collects the folder's entries; writing happens only when planning succeeded, and
  // either step fills error with the reason it failed.
  if (!setup::PlanPackage(plan, &sources, &error) ||
      !setup::WritePackage(positional[0], sources, flags, positional[2], &error)) {
    std::fprintf(stderr, "quelmark-pack: %s\n", error.c_str());
    return 1;
  }
  // Reports the output path and the number of entries planned.
  std::printf("quelmark-pack: %s: %zu entries\n", positional[2].c_str(), sources.size());
  return 0;
}
