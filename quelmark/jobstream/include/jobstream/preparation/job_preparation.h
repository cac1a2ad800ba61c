// Before a job is built: the job frame with the raster overscan, the check
// against the work table, the home point and the job information record
// that travels in front of the stream.
#pragma once

#include <vector>

#include "geomkit/lists/rect.h"

class Dw_Drawable;
class Dw_Group;
class Gk_Void_List;
class JobContext;
struct JobSettings;
struct LayerInfo;

// The scan direction code of a raster layer in drawing terms: 0 rows
// bottom-up, 1 rows top-down, 2 columns left to right, 3 right to left.
int ScanDirectionCode(const LayerInfo& layer, const JobSettings& s);

// How far a two-way scan line is shifted for the laser's response (mm).
double ScanLeadCompensation(const JobSettings& s, double speed, double acceleration);

// The union of the entities' overall rectangles, pictures and fill groups
// widened by the run the head needs to reach the engraving speed, blocks by
// their members. False for an empty input. The list form also notes that
// the job holds raster content.
bool ExtentsWithOverscan(JobContext& ctx, Gk_Void_List& entities, Gk_Rect& out);
bool ExtentsWithOverscanVector(JobContext& ctx, std::vector<Dw_Drawable*> entities, Gk_Rect& out);

// The extents of what the job cuts, `cut` those of the drawing (whose
// overall extents are `drawing`), with the copies the controller repeats it
// in when array machining is set: the array starts at the corner the job
// record gives it. Without array machining, `cut` itself.
Gk_Rect ArrayCutExtents(const JobContext& ctx, const Gk_Rect& drawing, const Gk_Rect& cut);

// Checks the job against the table, chooses its home point and fills the
// job information record. 1 ready; 0 refused (a message has been shown).
int PrepareJob(JobContext& ctx);

// Continuous cut cannot scan: a group holding hatches, groups or pictures
// switches it off for the job. Always false.
bool CheckGroupForContinuousCut(JobContext& ctx, Dw_Group& group);
