/*
 * Finds the first occurrence of a pattern inside buffer[start, end), with both bounds clamped to
 * the buffer, and returns its offset from the buffer's start, or -1; an empty pattern finds
 * nothing.
 */
#include "cnc/base/byte_search.h"

#include <algorithm>

long FindBytes(std::string_view buffer, std::string_view pattern, long start, long end) {
  const long size = static_cast<long>(buffer.size());
  start = std::max(start, 0L);
  end = std::min(end, size);
  if (pattern.empty() || start >= end) return -1;
  const std::string_view window =
      buffer.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  const std::size_t at = window.find(pattern);
  return at == std::string_view::npos ? -1 : start + static_cast<long>(at);
}
