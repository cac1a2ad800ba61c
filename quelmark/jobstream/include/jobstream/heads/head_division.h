// Dividing a drawing between two heads on one beam. Head 2 stands `a` mm to
// the right of head 1, so an entity is cut by the head that reaches it
// while the other stays on the table; an entity neither head can cut alone
// is cut at the head line into fragments that each head can. The user's own
// entity waits outside the drawing while its fragments stand in for it, and the
// restore puts the very same entity back at its place.
#pragma once

class Dw_Drawable;
class Dw_Object_List;
class JobContext;

// User-data slots of a free entity (template index below 1) in a two-head
// job: the done mark of the builder's bands and the head that cuts it.
inline constexpr int kUserSlotDoneMark = 7;
inline constexpr int kUserSlotHead = 8;

// Writes the head (1 or 2) into the entity's head slot by the entity's
// extents, the band [left, right] and the head offset; choosing head 1
// widens `right` to the entity's right edge plus `offset`. Always 1.
int AssignHeads(JobContext& ctx, Dw_Drawable& entity, double& left, double& right, double offset);

// Cuts the entity's contour at the head line x = drawing left + offset (no
// further right than table width − offset) into polylines on its layer with
// its template tags, adds them to the drawing and assigns each a head. The
// entity itself is taken out of the drawing until RestoreHeadSplit. Answers
// the number of fragments made (0: the contour does not cross the line, and the
// entity stays where it is).
int SplitAtHeadLine(JobContext& ctx, Dw_Drawable& entity, double& left, double& right,
                    double offset);

// Assigns a head to every free entity of the output vector layers, cutting
// at the head line those that reach beyond both heads' ranges. 0 when the
// drawing holds a free group, which cannot be divided (message shown),
// else 1.
int OptimiseAddData(JobContext& ctx, double& left, double& right);

// Deletes the fragments and links the waiting entities back where they were.
// Safe to call when nothing was split.
void RestoreHeadSplit(JobContext& ctx);

// What a drawing needs before two heads on one beam (or mirrored heads) take
// it: the copies of a layout need their template (set 1, row 0, column 0),
// and what the drawing cuts, leads included, lies on the table within
// `tolerance` mm. 0 when it passes,
// else the text of the refusal (33062 or 33063).
int CheckTwoHeadDrawing(Dw_Object_List& list, double table_width, double table_height,
                        double tolerance);
