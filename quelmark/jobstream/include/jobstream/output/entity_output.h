// Output of one entity of a cut, engraving or dot layer. The builder keeps
// the head position, the job's first point and whether anything has been
// output yet, and hands them to the emitter of the entity's kind. `layer` is
// the entity's vector layer index.
#pragma once

#include "geomkit/values/vectors.h"

class Dw_Drawable;
class Dw_Geom;
class JobContext;

// Brings the head to the start point S of the next output. The job's first
// output writes no travel: the controller starts the job at its first point,
// whose offset from the job origin goes into the job information record.
// A mirror job starts at `home` instead and travels from there to S.
// Later outputs travel when S lies more than 0.01 mm away; a smaller gap is
// not travelled and comes back as the vector S − position, which the caller
// takes off the end position.
Gk_Vec ReachStart(JobContext& ctx, const Gk_Pt& s, Gk_Pt& position, const Gk_Pt& home,
                  Gk_Pt& first_point, bool& started);

// One vector entity: its combined cutting path preprocessed with the next
// entity as look-ahead (none: `next` null), planned and written; a single
// point or a small hole becomes a dot. 1 done (also when nothing was to be
// cut), 0 the path could not be planned (a message has been shown).
int EmitVectorEntity(JobContext& ctx, Dw_Geom* entity, Dw_Drawable* next, int layer,
                     Gk_Pt& position, const Gk_Pt& home, Gk_Pt& first_point, bool& started);

// One dot at the entity's dot point (its only point, else the centre of its
// extents): travel there, fire for the layer's HOLETIME. 1, or 0 when the
// stream failed.
int EmitDot(JobContext& ctx, int layer, Dw_Geom* entity, Gk_Pt& position, bool laser1,
            bool laser2);

// One entity of a dot layer: a dot at its centre, dotted cutting by the
// controller along its path, or dots every dSpacLen along its path. 1 done,
// 0 refused (a message has been shown).
int EmitDotLayerPath(JobContext& ctx, Dw_Geom* entity, int layer, Gk_Pt& position,
                     const Gk_Pt& home, Gk_Pt& first_point, bool& started);
