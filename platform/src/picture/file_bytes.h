#pragma once
// A picture file read whole into memory, refused past a size ceiling before
// anything is allocated.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

// False (and `error` set) when the file cannot be opened or read, or holds
// more than `max_bytes`.
bool read_file_bytes(const char* file, std::uint64_t max_bytes, std::vector<BYTE>& out,
                     std::string& error);
