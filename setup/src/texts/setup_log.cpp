/*
 * Sends each log line to a replaceable sink, or to stderr prefixed with [setup] when the sink is
 * empty. One mutex covers both cases, so the sink runs while it is held.
 */
#include "setup/texts/setup_log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace setup {
namespace {
std::mutex g_mutex;
SetupLogSink g_sink;
}  // namespace

void SetupLog(std::string_view line) {
  std::lock_guard lock(g_mutex);
  if (g_sink) {
    g_sink(std::string(line));
  } else {
    std::fprintf(stderr, "[setup] %.*s\n", static_cast<int>(line.size()), line.data());
  }
}

SetupLogSink SetSetupLogSink(SetupLogSink sink) {
  std::lock_guard lock(g_mutex);
  return std::exchange(g_sink, std::move(sink));
}

}  // namespace setup
