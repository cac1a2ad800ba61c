// The mirror-head job: head 2 moves as head 1's mirror image about the
// drawing's centre, so only the left half is written and head 2 cuts the
// right half with it. What lies in the band where the heads would come
// closer than MinDis is cut by head 1 alone, before the mirrored part.
#pragma once

#include <memory>
#include <vector>

#include "geomkit/values/vectors.h"

class Dw_Drawable;
class Dw_Object;
class JobContext;

// Cuts a copy of the polyline entity at every vertical line x = xs[i] and
// appends the fragments (polylines on the entity's layer with its grid and
// head tags) to `fragments`. Answers the number of fragments appended; 0 leaves
// the entity to be taken whole (not a curve, or it crosses no line).
int SplitEntityAtLines(const Dw_Drawable& entity, const std::vector<double>& xs,
                       std::vector<std::unique_ptr<Dw_Object>>& fragments);

// Fills `single` (head 1 alone, in the band) and `mirrored` (left of the
// band) from the output vector layers of the drawing; the fragments of crossing
// entities wider than MirDis go to ctx.two_heads.mirror_fragments, replacing
// those of the previous job. Right of the band nothing is taken. Always 1.
int PartitionForMirror(JobContext& ctx, std::vector<Dw_Drawable*>& single,
                       std::vector<Dw_Drawable*>& mirrored);

// Writes the ordered vector with builder A's layer blocks, leaving
// `position` where the last entity ended. With `continue_from_position` the
// job has already started and the head travels on from `position`;
// without, the first entity starts the job. 1, or 0 when an entity fails.
int EmitMirrorEntities(JobContext& ctx, Gk_Pt& position, bool continue_from_position);

// The whole mirror-head job. 1 written; 0 after a refusal or a failure,
// with a message shown. The drawing and the ordered vector are as before.
int BuildMirrorHeadJob(JobContext& ctx);
