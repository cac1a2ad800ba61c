#pragma once
// What the program puts together before it starts, shared by main() and the
// tests that run the program on Qt: the resources it checks, and the
// application with its controller link and drawing view.
#include <memory>
#include <string>
#include <vector>

class CAppState;
class CFileListPane;
class CLayerListPane;
class CQuelmarkApp;

// Loads the program's resources and answers what is missing or unreadable
// (empty when everything is there).
std::vector<std::string> LoadAndCheckProgramResources();
// The controller link from the link library and the view library's view.
void SetUpApplication(CQuelmarkApp& app);

// The parts of the program above the shell, put into the started
// application's main frame: the commands of the settings, the device
// connection, the light-guide plate, the dot matrix and the upgrade, and the
// machine panel's layer and file pages, which live as long as this does.
class ProgramParts {
 public:
  ProgramParts(CQuelmarkApp& app, CAppState& state);
  ~ProgramParts();
  ProgramParts(const ProgramParts&) = delete;
  ProgramParts& operator=(const ProgramParts&) = delete;

 private:
  std::unique_ptr<CLayerListPane> layers_;
  std::unique_ptr<CFileListPane> files_;
};

// The switch "--loopback-controller=127.a.b.c" lets the start-up search (and
// every later one) look for a controller simulated on this machine at that
// address as well; nothing else changes. False with `problem` set when an
// address is not one the search accepts.
inline constexpr char kLoopbackControllerSwitch[] = "--loopback-controller=";
bool ApplyLinkSwitches(const std::vector<std::string>& args, std::string& problem);
