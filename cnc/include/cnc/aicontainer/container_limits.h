#pragma once
// The ceiling on what the containers of Illustrator content may make the
// reader hold: a small file can inflate to any size, so decoding stops
// (and the file is refused) once the content would pass it. Tests and the
// fuzzer lower it; whoever changes it restores it.
#include <cstddef>

struct IllustratorLimits {
  std::size_t max_body_bytes = std::size_t{256} << 20;  // decoded content of one file
};
IllustratorLimits& illustrator_limits();
