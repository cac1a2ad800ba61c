#pragma once
// zlib inflation of Illustrator content into memory.
#include <cstddef>
#include <string>
#include <string_view>

enum class InflateResult {
  kDone,      // the stream ended, or the input did (a cut stream keeps what it gave)
  kDamaged,   // zlib found the data broken (or needing a dictionary)
  kTooLarge,  // the output would pass `limit`
  kAborted,
};

// Appends what `in` inflates to; kTooLarge once `out` passes `limit` bytes.
InflateResult InflateInto(std::string_view in, std::string& out, const bool& abort,
                          std::size_t limit);
