#pragma once
// Searching a byte buffer inside given bounds, the way the readers of
// outside files look for keywords: nothing is ever read outside the bounds
// or the buffer, whatever the bounds say.
#include <string_view>

// The first position p in [start, end) where `pattern` lies wholly before
// `end` (and before the buffer's end); -1 when there is none or the pattern
// is empty. Bounds outside the buffer are limited to it.
long FindBytes(std::string_view buffer, std::string_view pattern, long start, long end);
