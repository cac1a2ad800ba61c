// The program's entry: the Qt window backend, the program's resources, the
// controller link and the drawing view, then the application's start,
// message loop and exit.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "motionlink/motion_mgr.h"
#include "platform/resources/resources.h"
#include "platform_qt/qt_backend.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "view/view/quelmark_view.h"
#include "view/view/view_resources.h"

int main(int argc, char** argv) {
  if (!platform::qt::Install(argc, argv)) {
    std::fprintf(stderr, "quelmark: no display to show the window on (set DISPLAY)\n");
    return 1;
  }
  platform::qt::UseQtMessageBoxes();
  std::string error;
  if (!LoadProgramResources(&error)) {
    std::fprintf(stderr, "quelmark: %s\n", error.c_str());
    return 1;
  }
  std::vector<int> icons = MainFrameIcons();
  for (int id : ViewIcons()) icons.push_back(id);
  const std::vector<std::string> missing = platform::MissingResources(icons, ViewBitmaps());
  if (!missing.empty()) {
    for (const std::string& file : missing)
      std::fprintf(stderr, "quelmark: missing %s\n", file.c_str());
    return 1;
  }
  CQuelmarkApp app;
  app.m_linkSource = [] { return GetMotionMgr(); };
  app.m_viewFactory = [](CQuelmarkDoc& document, CAppState& state) {
    return std::make_unique<CQuelmarkView>(document, state);
  };
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string name = std::filesystem::path(argv[0]).stem().string();
  if (!app.InitInstance(args, name.empty() ? "quelmark" : name)) return app.ExitInstance();
  app.Run();
  return app.ExitInstance();
}
