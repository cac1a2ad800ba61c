#pragma once
// The installed outline faces a font list shows, by character set, as the
// Windows enumeration of TrueType faces gives them.
#include <string>
#include <vector>

namespace platform {

// The family names (UTF-8, whole, each once, sorted) of the installed
// scalable TrueType and OpenType faces that cover a character set: 134
// (GB2312) the faces covering simplified Chinese, 0 (ANSI) those covering
// English; any other set lists nothing.
std::vector<std::string> OutlineFaceNames(int charset);

}  // namespace platform
