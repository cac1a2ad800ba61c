// Continuous cutting moves the material through a work window shorter than
// the drawing: what lies in the window is cut, the material is fed, the
// drawing shifted by the feed, and the next section follows. These are the
// geometry of that cycle: parts crossing the window's start edge are cut
// into pieces (with an optional seam circle at each cut), the entities of a
// section are chosen (a hole waits while its part is not complete), and the
// feed that shifts the rest of the drawing is written.
//
// The section mark lives in user-data slot 3 of every entity: −1 still to
// be cut, 1 cut or not output. Slots 6, 7 and 8 (layout and head marks) go
// over to the pieces.
#pragma once

#include <functional>
#include <vector>

#include "geomkit/values/vectors.h"

class Dw_Drawable;
class Dw_Geom;
class JobContext;

inline constexpr int kSectionSlot = 3;

// What the cycle keeps from one section to the next.
struct SectionState {
  double x0 = 0.0;  // the work window (mm)
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;
  double fed = 0.0;      // accumulated feed (mm)
  bool remaining = false;  // some entity is still to be cut
  std::vector<Dw_Drawable*> new_pieces;
  std::vector<Dw_Drawable*> split;   // entities cut into pieces, deleted by SplitAtWorkArea
  std::vector<Dw_Drawable*> output;  // the section's entities in the order collected
  // Gives a seam circle its head in the two-head smart mode.
  std::function<void(Dw_Drawable*)> assign_heads;
};

// The section mark of an entity (−1 when it has no slots).
int SectionMark(const Dw_Drawable& e);
void SetSectionMark(Dw_Drawable& e, int mark);

// Cuts every entity still to be cut that crosses the split line 0.1 mm
// inside the window's start edge (with AutoBreak only those larger than
// the window), adds the pieces and seam circles to the drawing, coloured
// by layer, and deletes the entities that were cut. Always true.
bool SplitAtWorkArea(JobContext& ctx, SectionState& st);

// Cuts one entity at the line: its pieces and seam circles go to
// st.new_pieces, the entity to st.split.
void SplitEntityAtLine(JobContext& ctx, SectionState& st, const Gk_Pt line[2], Dw_Geom* entity);

// Whether the boxes of p1–p2 and p3–p4 meet, the bounds rounded to nine
// decimals; touching counts along x but not along y.
bool BoxesMeet(const Gk_Pt& p1, const Gk_Pt& p2, const Gk_Pt& p3, const Gk_Pt& p4);

// The crossing of segment a–b with the line p–q; false when none.
bool SegmentCrossing(const Gk_Pt& a, const Gk_Pt& b, const Gk_Pt& p, const Gk_Pt& q, Gk_Pt& x);

// Chooses the section: entities inside the window go to `section` (and,
// unless a waiting part still holds them, are marked cut and appended to
// st.output), those overlapping it to `waiting`. Sets st.remaining. 1.
int CollectSection(JobContext& ctx, SectionState& st, std::vector<Dw_Drawable*>& section,
                   std::vector<Dw_Drawable*>& waiting);

// Even-odd test of p against the closed polygon of `count` points; a point
// on the contour is inside.
bool PointInContour(const Gk_Pt& p, const Gk_Pt* points, int count);

// Feeds the material: the waiting parts' far edge comes to the window's far
// side (nothing waiting: the window less 0.2 mm), the feed goes into the
// job stream and the whole drawing moves by it. True; false (with a
// message) when entities wait but the feed would not move them, which
// would repeat the same section for ever.
bool FeedSection(JobContext& ctx, SectionState& st, std::vector<Dw_Drawable*>& waiting,
                 std::vector<Dw_Drawable*>& section);
