// The 256-entry colour table of 8-bit memory surfaces.
#pragma once

#include <cstdint>

namespace gk_detail {

// 0x00RRGGBB; entry 0 white, 1 black, 255 white again.
extern const std::uint32_t kQdcPalette8[256];

}  // namespace gk_detail
