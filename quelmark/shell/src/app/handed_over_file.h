#pragma once
// The exchange copy a sender's hand-over request names, as the receiving
// side's parts look at it: which copy and drawing a request names, whether
// the copy is there to be read, and its removal once nobody needs it.
#include <string>
#include <utility>

// The exchange file and the shown name a hand-over request names (empty
// for a start's request or one that does not parse).
std::pair<std::string, std::string> HandedOverFile(const std::string& request);
// Whether the copy a hand-over request names can be read now.
bool HandedOverFileReadable(const std::string& request);
void RemoveExchangeFile(const std::string& name);
