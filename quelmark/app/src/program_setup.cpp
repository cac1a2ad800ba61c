#include "program_setup.h"

#include <memory>
#include <string_view>
#include <thread>

#include "layers/pane/layer_list_pane.h"
#include "layers/pane/layer_pane_install.h"
#include "lightguide/dialog/light_plate_command.h"
#include "machine/connect/device_connect_dialog.h"
#include "machine/dotmatrix/dot_matrix_dialog.h"
#include "machine/files/file_list_pane.h"
#include "machine/firmware/upgrade_dialog.h"
#include "machine/link/stored_jobs_watch.h"
#include "machine/panel/machine_panel.h"
#include "motionlink/motion_mgr.h"
#include "platform/resources/resources.h"
#include "settings/sheet/settings_commands.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"
#include "view/view/view_resources.h"

std::vector<std::string> LoadAndCheckProgramResources() {
  // The check decodes the icon and bitmap pictures, reads the dialogs and
  // parses the language files that name the frame's icons; none of these
  // needs another. A worker checks the view's pictures (decoding both
  // picture files, which are kept for the process) and another parses the
  // language files (kept too) while this thread reads the dialogs.
  std::vector<std::string> view_missing;
  std::jthread pictures(
      [&view_missing] { view_missing = platform::MissingResources(ViewIcons(), ViewBitmaps()); });
  std::jthread languages([] { (void)language::EveryLanguageFile(); });
  std::string error;
  if (!LoadProgramResources(&error)) return {error};
  languages.join();
  const std::vector<int> frame_icons = MainFrameIcons();
  pictures.join();
  std::vector<std::string> missing = platform::MissingResources(frame_icons, {});
  missing.insert(missing.end(), view_missing.begin(), view_missing.end());
  return missing;
}

void SetUpApplication(CQuelmarkApp& app) {
  RegisterMachinePanel();
  // A drawing handed over with the download flag goes to the controller
  // through the machine panel's download, which the shell cannot link.
  CAppState& state = app.State();
  state.m_downloadJob = [&state](const std::string& name, bool interactive) {
    return DownloadDrawingAsJob(state, name, interactive);
  };
  // The file page lists the jobs of the controller the link reaches now.
  state.m_linkChanged = [] { NoteStoredJobsChanged(StoredJobsChange::kOtherController); };
  app.m_linkSource = [] { return GetMotionMgr(); };
  app.m_viewFactory = [](CQuelmarkDoc& document, CAppState& state) {
    return std::make_unique<CQuelmarkView>(document, state);
  };
}

ProgramParts::ProgramParts(CQuelmarkApp& app, CAppState& state) {
  CMainFrame& frame = *app.MainFrame();
  InstallSettingsCommands(frame, state);
  InstallDeviceConnectCommands(frame, state);
  layers_ = InstallLayerListPane(frame, state);
  InstallLightGuideCommand(frame, state);
  InstallDotMatrixCommand(frame, state);
  InstallUpgradeCommands(frame, state);
  // Shown by the machine panel's file page.
  files_ = InstallFileListPane(frame, state);
}

ProgramParts::~ProgramParts() = default;

bool ApplyLinkSwitches(const std::vector<std::string>& args, std::string& problem) {
  const std::string_view prefix = kLoopbackControllerSwitch;
  for (const std::string& arg : args) {
    if (!arg.starts_with(prefix)) continue;
    const std::string address = arg.substr(prefix.size());
    if (!AddLoopbackSearchAddress(address)) {
      problem = "not a loopback address 127.a.b.c with c from 2 to 254: \"" + address + "\"";
      return false;
    }
  }
  return true;
}
