#pragma once
// What the DXF import makes of one entity the reader read, as runs of
// points with their colours: the polyline of a curve (in the entity's own
// colour), or the glyph polylines of a text or multi-line text (each in the
// colour of the piece of text it came from). The import and the block
// expansion place these runs; points are made elsewhere.
#include <cstddef>
#include <limits>
#include <vector>

#include "geomkit/values/vectors.h"

class Dw_Drawable;

struct DxfRun {
  std::vector<Gk_Pt> points;
  long colour = 0;
};

// Whether the kind makes runs (texts only `with_texts`).
bool MakesDxfRuns(int object_id, bool with_texts);
// The runs of an entity (what `out` held is replaced);
// false, with `abort` set, when the flag stopped the copy. A kind that makes
// none leaves `out` empty. A curve stops being made once it holds more than
// `most` points (see DxfCurvePoints).
bool DxfShapes(Dw_Drawable& entity, bool with_texts, bool& abort, std::vector<DxfRun>& out,
               std::size_t most = std::numeric_limits<std::size_t>::max());
