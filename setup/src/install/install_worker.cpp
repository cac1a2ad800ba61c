/*
 * Runs one installation from a payload package into an install folder. InstallRun opens or creates
 * the uninstall key, plans a destination for each package entry and prepares an InstallStage. It
 * then copies entries, setup-folder files and settings into the stage, writes the key values and
 * the installed-file record, and swaps the stage in. Before the swap any failure goes through
 * Fatal, which discards the stage and restores the key file; after it, fonts, shortcuts, the
 * uninstall list and program starts only report problems. record_ gathers shortcuts, programs to
 * run and paths for the uninstaller as the steps proceed.
 */
#include "setup/install/install_worker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <set>

#include "install_stage.h"
#include "platform/files/ini_file.h"
#include "setup/files/desktop_entries.h"
#include "setup/files/folder_routines.h"
#include "setup/files/font_check.h"
#include "setup/files/install_records.h"
#include "setup/files/installed_files.h"
#include "setup/files/program_runner.h"
#include "setup/files/uninstall_list.h"
#include "setup/files/user_folders.h"
#include "setup/install/install_path.h"
#include "setup/texts/setup_log.h"
#include "setup/texts/setup_texts.h"

namespace setup {
namespace {

namespace fs = std::filesystem;

// Returns everything before the last '/': "/opt/app/bin/x" gives "/opt/app/bin", and a path
// without '/' gives an empty string.
std::string FolderPart(const std::string& path) {
  const std::size_t at = path.find_last_of('/');
  return at == std::string::npos ? std::string() : path.substr(0, at);
}

bool Mentions(const std::string& text, const std::string& part) {
  // An empty part counts as no match, although find would report it inside every text.
  return !part.empty() && text.find(part) != std::string::npos;
}

// One run of the installation, step by step in the page's order.
class InstallRun {
 public:
  InstallRun(const SetupPackage& package, const InstallOptions& options, InstallUi& ui,
             InstallRecord& record)
      : package_(package),
        options_(options),
        ui_(ui),
        record_(record),
        install_(options.install_path) {}

  // The key is opened before anything is written, so a declined overwrite leaves files untouched.
  // All copy steps write into the stage, and Commit swaps the stage in before the font, shortcuts
  // and uninstall list are made.
  InstallOutcome Run() {
    const InstallOutcome key = OpenKey();
    if (key != InstallOutcome::kInstalled) return key;
    ui_.Status(SetupText(1045));
    SetupLog("left out: the network setting (no counterpart on this system)");
    PlanDestinations();
    if (!stage_.Prepare(install_)) return Fatal("the stage beside " + install_ + " cannot be made");
    if (!CopyEntries()) return InstallOutcome::kFailed;
    CopySetupFolderFiles();
    WriteSettings();
    if (!Commit()) return InstallOutcome::kFailed;
    ui_.AddLine(SetupText(1030));
    ui_.SetProgress(range_);
    ui_.CopyingDone();
    ui_.Status(SetupText(1038));
    InstallFont();
    MakeShortcuts();
    SetupLog("left out: the icon-size refresh and the settings broadcast (no counterpart here)");
    WriteList();
    RunPrograms();
    return InstallOutcome::kInstalled;
  }

 private:
  // Returns kFailed so Run can pass it straight on. The key is restored only once OpenKey has
  // opened it, since key_path_ and its snapshot exist from then on.
  InstallOutcome Fatal(const std::string& why) {
    SetupLog("installation failed: " + why);
    stage_.Discard();
    if (key_opened_) RestoreFile(*key_path_, key_before_);
    ui_.Message(SetupText(1032));
    return InstallOutcome::kFailed;
  }
  // Gives the same clean-up to the steps that report success as a bool.
  bool Failed(const std::string& why) {
    Fatal(why);
    return false;
  }

  // The uninstall key: found or made; an installation recorded in this very
  // folder is installed over only when the person agrees.
  InstallOutcome OpenKey() {
    key_path_ = UninstallKeyPath(SetupText(116), InstallSuffix(install_));
    if (!key_path_ || !CreateFolderTree(key_path_->parent_path().string()))
      return Fatal("no place for the uninstall key");
    // The snapshot is taken before the open below can create the file, so RestoreFile can bring
    // back the state from before this run.
    key_before_ = SnapshotFile(*key_path_);
    // O_APPEND without truncation shows that the key can be written while leaving an existing
    // key's content as it is.
    const int fd =
        open(key_path_->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return Fatal("the uninstall key cannot be written");
    close(fd);
    key_opened_ = true;
    if (key_before_) {
      const std::string previous = ReadKeyValue(*key_path_, kInstallPathValue).value_or("");
      // Only a key recording exactly this folder prompts the question; a recorded folder that
      // differs in any character is not asked about.
      if (previous == install_) {
        if (!ui_.ConfirmOverwrite()) return InstallOutcome::kDeclined;
        // From here on the run is a reinstall: kept files stay, the earlier shortcuts are replaced
        // and the earlier file record is merged.
        record_.fresh_install = false;
      }
    }
    return InstallOutcome::kInstalled;
  }

  void PlanDestinations() {
    // destinations_ gets one element for each entry, empty for entries without data, so CopyEntry
    // finds an entry's destination by the same index.
    for (const PayloadEntry& e : package_.Entries()) {
      const std::string d = EntryDestination(e, install_);
      const std::string kind = FieldText(e.shortcutKind);
      // Kind "3" marks the main program and "2" the uninstaller; any non-empty kind makes a
      // shortcut.
      if (!d.empty() && !kind.empty()) record_.shortcuts.emplace_back(d, kind);
      if (!d.empty() && kind == "3") record_.main_program = d;
      if (!d.empty() && kind == "2") record_.uninstaller = d;
      destinations_.push_back(d);
    }
  }

  bool CopyEntries() {
    const int n = static_cast<int>(package_.Entries().size());
    range_ = ProgressRange(n);
    // Example: 37 entries give a range of 40 and a step of 40 / 37 = 1.
    ui_.SetRange(range_, range_ / n);
    ui_.AddLine(SetupText(1031));
    // A 64-bit build installs the 64-bit driver package and never the other.
    own_usb_ = SetupText(sizeof(void*) == 8 ? 118 : 117);
    other_usb_ = SetupText(sizeof(void*) == 8 ? 117 : 118);
    SetupLog("left out: asking the system for its bitness (this build decides: " + own_usb_ + ")");
    for (std::size_t i = 0; i < destinations_.size(); ++i) {
      if (!CopyEntry(i)) return false;
      ui_.EntryDone(i);
    }
    return true;
  }

  bool CopyEntry(std::size_t i) {
    const PayloadEntry& e = package_.Entries()[i];
    const std::string& d = destinations_[i];
    // The step is counted before the skips, so every entry advances the bar.
    ui_.StepProgress();
    // Entries without data and those of the other bitness's driver package are skipped without
    // error.
    if (d.empty() || Mentions(d, other_usb_)) return true;
    ui_.AddLine(SetupText(1028) + d);
    if (!CreateFolderTree(stage_.PathFor(FolderPart(d))))
      return Failed("the folder of " + d + " cannot be made");
    // Recorded even when a kept file is not rewritten below, so it stays in the installed-file
    // record.
    Written(d);
    // On a reinstall, files that IsKeptFile matches are left as the stage mirrored them from the
    // installed folder.
    if (record_.fresh_install || !IsKeptFile(d)) {
      const int fd = stage_.CreateFile(d);
      if (fd < 0) return Failed(d + " cannot be created");
      std::uint32_t done = 0;
      // ok accumulates instead of returning early, so the descriptor is always closed.
      bool ok = package_.CopyEntryData(i, fd, &done);
      ok = SetInstalledMode(fd) && ok;
      ok = close(fd) == 0 && ok;
      if (!ok) return Failed(d + " cannot be written");
    }
    ui_.AddLine(SetupText(1029) + d);
    if (e.runAfterCopy != 0) SelectToRun(d);
    if (!FieldText(e.compatLayer).empty())
      SetupLog("left out: the compatibility layer of " + d + " (no counterpart here)");
    return true;
  }

  void SelectToRun(const std::string& d) {
    const std::string vision = SetupText(123);
    // A driver package runs only when the options ask for it; every other program marked to run is
    // always queued.
    const bool own_usb = Mentions(d, own_usb_), is_vision = Mentions(d, vision);
    if ((options_.install_driver && own_usb) || (options_.vision_driver && is_vision) ||
        (!is_vision && !own_usb))
      record_.run_list.push_back(d);
  }

  void CopySetupFolderFiles() {
    const fs::path s = options_.setup_folder;
    // The firmware folder is made even when there is nothing to copy.
    Written(install_ + "updatefile");
    for (const std::string& name :
         CopyUpdateFiles((s / "upfile").string(), stage_.PathFor(install_ + "updatefile")))
      Written(install_ + "updatefile/" + name);
    // Records a file only when it was copied, so a missing source file is not claimed by the
    // installation.
    const auto copy = [&](const fs::path& from, const std::string& to) {
      if (CopyFileReplacing(from, stage_.PathFor(install_ + to))) Written(install_ + to);
    };
    copy(s / "logo.ico", "logo.ico");
    // model/Camera.cal first comes from the setup folder. A fresh install repeats that and adds
    // the three settings files; a reinstall copies the top-level Camera.cal held in the stage over
    // it.
    copy(s / "Camera.cal", "model/Camera.cal");
    if (record_.fresh_install) {
      for (const char* name : {"Config.ini", "CompanyChn.ini", "CompanyEng.ini"})
        copy(s / name, name);
      copy(s / "Camera.cal", "model/Camera.cal");
    } else {
      copy(stage_.PathFor(install_ + "Camera.cal"), "model/Camera.cal");
    }
  }

  void WriteSettings() {
    // Settings that neither the package, the setup folder nor an earlier
    // installation gave start as the factory copy, not as the display size
    // alone (the packed program folder leaves its own settings out).
    const std::string settings = stage_.PathFor(install_ + "Config.ini");
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present and is not
    // replaced by the backup copy.
    if (!fs::exists(fs::symlink_status(settings, ec)))
      CopyFileReplacing(stage_.PathFor(install_ + "Config.bak"), settings);
    IniFile config(settings.c_str());
    // The display size is written whichever source the settings file came from: the package, the
    // setup folder, the earlier install or the backup.
    config.WriteInt("JIEMIAN", "RESOLUTION", options_.display_size);
    IniFile choice(stage_.PathFor(install_ + "lng/lngChooseSave.ini").c_str());
    // The choice follows the user's language id: 2052 is kept, and every other id is written as
    // 1033.
    choice.WriteString("Main", "Language", UserLanguageId() == 2052 ? "2052" : "1033");
    Written(install_ + "Config.ini");
    Written(install_ + "lng/lngChooseSave.ini");
  }

  void Written(const std::string& path) {
    // A path outside the install folder gives an empty relative part and is not recorded.
    if (std::string below = PathBelow(path, install_); !below.empty()) written_.insert(std::move(below));
  }

  // The record of installed files goes in with the stage: what this run
  // wrote, and what an earlier installation in the folder recorded (its
  // files stay unless this run replaced them).
  bool RecordWrittenFiles() {
    const std::string stage = stage_.PathFor(install_);
    // The stage mirrored the earlier installation's record; a missing or unreadable record starts
    // as an empty set.
    std::set<std::string> all = ReadInstalledFiles(stage).value_or(std::set<std::string>{});
    all.insert(written_.begin(), written_.end());
    return WriteInstalledFiles(stage, all);
  }

  // The key's values and the program folder record, then the swap; a
  // failure puts both records back as they were.
  bool Commit() {
    // The && chain stops at the first value that fails, and Failed then restores the whole key
    // from its snapshot.
    const bool written = WriteKeyValue(*key_path_, kInstallPathValue, install_) &&
                         WriteKeyValue(*key_path_, kUserExeValue, record_.main_program) &&
                         WriteKeyValue(*key_path_, kUninstValue, record_.uninstaller) &&
                         WriteKeyValue(*key_path_, kDisplayValue, kDisplayText);
    if (!written) return Failed("the uninstall key cannot be written");
    if (!RecordWrittenFiles()) return Failed("the record of installed files cannot be written");
    const std::optional<fs::path> app_paths = AppPathsRecord();
    std::optional<std::string> app_paths_before;
    if (app_paths) {
      // The app-path record is snapshotted before writing so a failed swap can restore it, while a
      // failed write is only logged.
      app_paths_before = SnapshotFile(*app_paths);
      if (!WriteAppPath(*app_paths, install_))
        SetupLog("the program folder record cannot be written");
    }
    if (!stage_.Commit()) {
      if (app_paths) RestoreFile(*app_paths, app_paths_before);
      return Failed("the stage cannot replace " + install_);
    }
    return true;
  }

  void InstallFont() {
    // options_ may supply its own face check; without one the system check is used.
    const bool installed = options_.chinese_face_installed ? options_.chinese_face_installed()
                                                           : ChineseDefaultFaceInstalled();
    const fs::path font = options_.setup_folder / "simsun.ttc";
    const std::optional<fs::path> data = DataHome();
    // The font is copied only when the face is missing, a data folder is known and the setup
    // folder holds the font file.
    if (installed || !data || !fs::exists(font)) return;
    if (CreateFolderTree((*data / "fonts").string()))
      CopyFileReplacing(font, *data / "fonts" / "simsun.ttc");
  }

  void MakeShortcuts() {
    const std::optional<fs::path> menu = ProgramsMenuFolder();
    std::optional<fs::path> desktop = DesktopFolder();
    // A fresh home has no desktop folder until a desktop session makes it;
    // its place is known, so a person who asks for a desktop entry gets the
    // folder made. Only when that fails is the desktop not found.
    if (desktop && options_.desktop_shortcut && !CreateFolderTree(desktop->string()))
      desktop.reset();
    // Each missing folder shows the same message, and while either is missing no shortcut is made.
    if (!menu) ui_.Message(SetupText(1063));
    if (!desktop) ui_.Message(SetupText(1063));
    if (!menu || !desktop) return;
    const std::string group = (*menu / "Quelmark" / options_.soft_type).string();
    // A reinstall removes the earlier shortcuts and the whole menu group before new ones are made.
    if (!record_.fresh_install) {
      DeleteOldShortcuts(group, desktop->string());
      DeleteFolderTree(group);
    }
    const std::string label = SafeLabel(options_.shortcut_label, "Quelmark_" + options_.soft_type);
    for (const auto& [target, kind] : record_.shortcuts) {
      CreateFolderTree(group);
      // The uninstaller's entry carries no icon of the suite's.
      const std::string icon = kind == "2" ? std::string() : FolderPart(target) + "/logo.ico";
      CreateShortcut(group + "/" + ShortcutFileName(target, label), target, icon, install_);
      // Desktop entries are made only for kinds "1" and "3", and each is recorded for removal only
      // when it was created.
      if (options_.desktop_shortcut && (kind == "1" || kind == "3")) {
        const std::string link = desktop->string() + "/" + label + ".desktop";
        if (CreateShortcut(link, target, FolderPart(target) + "/logo.ico", install_))
          record_.uninstall_list.push_back(link);
      }
    }
    // The menu group is recorded once, after its shortcuts.
    record_.uninstall_list.push_back(group);
  }

  void WriteList() {
    // The install folder goes last in the list, after the desktop entries and the menu group.
    record_.uninstall_list.push_back(install_);
    // The list is written into the uninstaller file, so without an uninstaller there is nowhere to
    // put it.
    if (record_.uninstaller.empty()) return;
    const ListWrite result = WriteUninstallList(record_.uninstaller, record_.uninstall_list);
    // ListWriteText gives 0 when there is nothing to report.
    if (const unsigned text = ListWriteText(result); text != 0) ui_.Message(SetupText(text));
  }

  // Only programs inside the install folder are started.
  void RunPrograms() {
    ProgramRunner& runner = CurrentProgramRunner();
    // RunOrder moves programs whose path holds the vision driver text to the end.
    for (const std::string& program : RunOrder(record_.run_list, SetupText(123))) {
      if (IsInsideFolder(program, install_)) {
        runner.Run(program, true);
      } else {
        SetupLog("not started (not a file of the installation): " + program);
      }
    }
    // The own driver package folder is deleted only after the run list has been worked through.
    DeleteFolderTree(install_ + own_usb_);
    if (package_.Trailer().restartAfterInstall != 0)
      SetupLog("left out: the restart the package asks for (the system is not restarted)");
    // The main program is started only when asked for and only when it lies inside the install
    // folder.
    if (options_.run_now && IsInsideFolder(record_.main_program, install_))
      runner.Run(record_.main_program, false);
  }

  const SetupPackage& package_;
  const InstallOptions& options_;
  InstallUi& ui_;
  InstallRecord& record_;
  const std::string install_;
  std::optional<fs::path> key_path_;
  std::optional<std::string> key_before_;
  bool key_opened_ = false;
  std::vector<std::string> destinations_;
  std::set<std::string> written_;  // below the install folder
  std::string own_usb_, other_usb_;
  int range_ = 0;
  InstallStage stage_;
};

}  // namespace

// With no record given, a local one collects the results and is dropped when the call returns.
InstallOutcome RunInstall(const SetupPackage& package, const InstallOptions& options, InstallUi& ui,
                          InstallRecord* record) {
  InstallRecord local;
  InstallRun run(package, options, ui, record ? *record : local);
  return run.Run();
}

}  // namespace setup
