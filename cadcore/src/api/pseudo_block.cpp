/*
 * Builds names for pseudo blocks from a UTC timestamp and a process-wide counter. The counter
 * keeps increasing until the drawing has no block with that name. With no drawing, the first name
 * is used.
 */
#include "api/pseudo_block.h"

#include <atomic>
#include <cstdio>

#include "cadcore/kernel/drawing.h"

std::string dw_pseudo_block_name(Dw_Drawing* d, std::tm const& utc) {
  static std::atomic<unsigned long> counter{0};
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d_", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  for (;;) {
    std::string name = stamp + std::to_string(counter++);
    if (d == nullptr || d->find_block(name.c_str()) == nullptr) return name;
  }
}

std::string dw_pseudo_block_name(Dw_Drawing* d) {
  std::time_t const now = std::time(nullptr);
  std::tm utc{};
  // gmtime_r writes into the local struct, so no shared static time buffer is involved.
  gmtime_r(&now, &utc);
  return dw_pseudo_block_name(d, utc);
}
