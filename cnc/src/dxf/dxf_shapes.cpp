#include "dxf/dxf_shapes.h"

#include <algorithm>
#include <memory>

#include "cadcore/annotation/mtext.h"
#include "cadcore/annotation/text.h"
#include "cadcore/annotation/trace_text.h"
#include "cadcore/api/text_explode.h"
#include "cadcore/curves/lines.h"
#include "cnc/base/abort_flag.h"
#include "dxf/dxf_curve_points.h"
#include "dxf/dxf_recording_pause.h"
#include "geomkit/lists/void_list.h"

namespace {

bool IsText(int id) {
  return id == Dw_Object::kText || id == Dw_Object::kMtext || id == Dw_Object::kTraceText;
}

// The text's glyph polylines, exploded into no drawing and taken apart.
void TextRuns(Dw_Drawable& text, std::vector<DxfRun>& out) {
  const DxfRecordingPause paused;  // the polylines are taken apart at once
  Gk_Void_List lines;
  switch (text.object_id()) {
    case Dw_Object::kText:
      api_explode_text(static_cast<Dw_Text*>(&text), 0, nullptr, lines);
      break;
    case Dw_Object::kMtext:
      api_explode_mtext(static_cast<Dw_Mtext*>(&text), 0, nullptr, lines);
      break;
    default:
      api_explode_tracetext(static_cast<Dw_Trace_Text*>(&text), 0, nullptr, lines);
      break;
  }
  for (Gk_Void_Node* n = lines.head(); n != nullptr; n = n->next()) {
    std::unique_ptr<Dw_Lines> l(static_cast<Dw_Lines*>(n->entity()));
    DxfRun run;
    run.colour = l->general().color();
    // The stroke's own points, without the repeats.
    run.points = l->pt_set().release();
    std::vector<Gk_Pt>& p = run.points;
    p.erase(std::unique(p.begin(), p.end(),
                        [](const Gk_Pt& a, const Gk_Pt& b) { return same_point(a, b, resabs); }),
            p.end());
    // Kept as long as the drawing: a stroke is a few points, and hundreds
    // of thousands of them would carry the room of their repeats.
    p.shrink_to_fit();
    if (!run.points.empty()) out.push_back(std::move(run));
  }
}

}  // namespace

bool MakesDxfRuns(int object_id, bool with_texts) {
  return IsDxfCurve(object_id) || (with_texts && IsText(object_id));
}

bool DxfShapes(Dw_Drawable& entity, bool with_texts, bool& abort, std::vector<DxfRun>& out,
               std::size_t most) {
  const int id = entity.object_id();
  if (IsDxfCurve(id)) {
    out.resize(1);
    out[0].colour = entity.general().color();
    if (!DxfCurvePoints(entity, abort, out[0].points, most)) out.clear();
  } else {
    out.clear();
    if (with_texts && IsText(id)) TextRuns(entity, out);
  }
  return !AbortRequested(abort);
}
