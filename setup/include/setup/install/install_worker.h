#pragma once
// The installation itself, as the progress page runs it: the uninstall key,
// the package's files, the settings written into them, the menu and desktop
// entries, the uninstall list appended to the installed uninstaller, and the
// programs the package marks to run.
//
// Every file is written into a stage folder beside the install folder that
// starts out holding (as links) what the install folder holds, so files the
// package does not carry and kept files stay. One rename then swaps the
// stage in. A failed installation removes the stage and leaves an earlier
// installation, its key and its records as they were.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "setup/package/setup_package.h"

namespace setup {

struct InstallOptions {
  std::string install_path;  // ends in '/', as the welcome page leaves it
  std::string soft_type;
  std::string shortcut_label;
  bool install_driver = true;
  bool vision_driver = false;
  bool desktop_shortcut = true;
  bool run_now = false;
  int display_size = 0;  // the display-size list's selection, -1 for none
  std::filesystem::path setup_folder;
  // Whether the Chinese default face is installed (fontconfig when empty).
  std::function<bool()> chinese_face_installed;
};

// What the installation shows and asks while it runs.
class InstallUi {
 public:
  virtual ~InstallUi() = default;
  // The overwrite question: true installs over the recorded installation.
  virtual bool ConfirmOverwrite() = 0;
  virtual void Status(const std::string& text) = 0;
  virtual void SetRange(int range, int step) = 0;
  virtual void StepProgress() = 0;
  virtual void SetProgress(int position) = 0;
  virtual void AddLine(const std::string& text) = 0;
  virtual void Message(const std::string& text) = 0;
  // Copying is over: the page shows its button to finish.
  virtual void CopyingDone() = 0;
  // Entry `index` was handled (after its lines); the page repaints here.
  virtual void EntryDone(std::size_t /*index*/) {}
};

enum class InstallOutcome {
  kInstalled,
  kDeclined,  // the overwrite question was not answered with OK
  kFailed,    // text 1032 was shown; nothing of this run stays
};

// What a run did.
struct InstallRecord {
  bool fresh_install = true;
  std::string main_program;
  std::string uninstaller;
  std::vector<std::pair<std::string, std::string>> shortcuts;  // (target, kind)
  std::vector<std::string> uninstall_list;
  std::vector<std::string> run_list;
};

InstallOutcome RunInstall(const SetupPackage& package, const InstallOptions& options, InstallUi& ui,
                          InstallRecord* record = nullptr);

// The upper end of the progress range for n entries: the leading digit of n
// plus one, times the power of ten of that digit (9 -> 10, 10 -> 20, 61 ->
// 70, 100 -> 200).
int ProgressRange(int n);
// Where an entry with data lands: the install folder and the entry's path
// without its "Quelmark_file" parts; empty for an entry without data.
std::string EntryDestination(const PayloadEntry& entry, const std::string& install_path);
// Settings an installation over an earlier one leaves as they are
// (case-sensitive substrings: "LaserConfig.ini" is also "Config.ini").
bool IsKeptFile(const std::string& destination);
// The run list in starting order: an entry naming the vision driver's
// installer is swapped with the last one as the list is walked.
std::vector<std::string> RunOrder(std::vector<std::string> list, const std::string& vision_text);

}  // namespace setup
