// The program's entry: the Qt window backend, the program's resources, the
// controller link and the drawing view, then the application's start,
// message loop and exit.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/ini_file.h"
#include "platform_qt/qt_backend.h"
#include "shell/app/quelmark_app.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"
#include "src/program_setup.h"

namespace {

int RunProgram(int argc, char** argv) {
  // The view's ruler draws in this face from the first paint; the program's
  // dialogs (the docked panes among them) are laid out in 宋体.
  if (!platform::qt::Install(argc, argv, {"Times New Roman"}, {"宋体"})) {
    std::fprintf(stderr, "quelmark: no display to show the window on (set DISPLAY)\n");
    return 1;
  }
  platform::qt::UseQtMessageBoxes();
  const std::vector<std::string> missing = LoadAndCheckProgramResources();
  if (!missing.empty()) {
    for (const std::string& problem : missing)
      std::fprintf(stderr, "quelmark: %s\n", problem.c_str());
    return 1;
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (std::string problem; !ApplyLinkSwitches(args, problem)) {
    std::fprintf(stderr, "quelmark: %s\n", problem.c_str());
    return 2;
  }
  // The start reads (and on a first start fills) the settings file from
  // many places: the document, the frame, the machine panel's pages. One
  // copy in memory serves them all and the file is rewritten once at most,
  // before the window is first painted, instead of the whole file being
  // walked for every key. A first start's file is the factory copy, made
  // before the batch takes the file into memory.
  StartFromFactorySettings();
  std::optional<IniWriteBatch> settings(std::in_place, ConfigIniPath().c_str());
  // The window's menus, bars and panes look up some hundreds of texts while
  // they are made: the language file is checked on disk once for them all.
  std::optional<language::LookupBatch> texts(std::in_place);
  CQuelmarkApp app;
  SetUpApplication(app);
  const std::string name = std::filesystem::path(argv[0]).stem().string();
  if (!app.InitInstance(args, name.empty() ? "quelmark" : name)) return app.ExitInstance();
  const ProgramParts parts(app, g_appState);
  texts.reset();
  settings.reset();
  app.Run();
  return app.ExitInstance();
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever escapes the start or the run (a thread or memory the system
  // refuses, a file that vanished under a read) ends the program with its
  // reason, not with the abort that would look like a crash.
  try {
    return RunProgram(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quelmark: stopped: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "quelmark: stopped by an unknown error\n");
  }
  return 3;
}
