#pragma once
// Starting the programs an installation runs: without a shell, the path
// itself as the only argument, in the caller's working folder. Tests put a
// recording runner in place of the real one.
#include <string>

namespace setup {

class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // Starts `program`; with `wait`, returns once it has ended. False when it
  // could not be started.
  virtual bool Run(const std::string& program, bool wait) = 0;
};

ProgramRunner& CurrentProgramRunner();
// Installs `runner` (null: the real one) and answers the previous one.
ProgramRunner* SetProgramRunner(ProgramRunner* runner);

}  // namespace setup
