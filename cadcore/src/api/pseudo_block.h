#pragma once
// Names of the blocks that stand in for dimensions drawn as references.
#include <ctime>
#include <string>

class Dw_Drawing;

// The UTC time as YYYYMMDDhhmmss (fixed widths, so that no two dates give
// one text), an underscore and a counter of the process (one more per name),
// the counter stepping on past names the drawing has already.
std::string dw_pseudo_block_name(Dw_Drawing* d, std::tm const& utc);
// The same at the current time.
std::string dw_pseudo_block_name(Dw_Drawing* d);
