#pragma once
// A FreeType outline as polylines: straight pieces as they are, each
// quadratic (conic) segment and each cubic segment as `pieces` straight
// pieces. One run per contour, in FreeType units.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

#include "geomkit/values/vectors.h"

void outline_to_runs(FT_Outline const& outline, int pieces, std::vector<std::vector<Gk_Pt>>& runs);
