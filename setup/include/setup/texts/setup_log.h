#pragma once
// The setup programs' log: steps they leave out on this system and what
// they do that a person does not see. It goes to standard error unless a
// sink is installed (tests read it there).
#include <functional>
#include <string>
#include <string_view>

namespace setup {

void SetupLog(std::string_view line);
using SetupLogSink = std::function<void(const std::string&)>;
// Installs `sink` (empty: standard error) and answers the previous one.
SetupLogSink SetSetupLogSink(SetupLogSink sink);

}  // namespace setup
