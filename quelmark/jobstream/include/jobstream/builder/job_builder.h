// Building a job: the checks made once at job start, the single-head
// builder (single head and the manual two-head mode) and the choice of
// builder by the head mode.
#pragma once

class Dw_Container;
class JobContext;

// Refuses, with a message naming the value, a job that would run with a
// speed, acceleration or jerk that is not above 0 (a start speed or start
// acceleration below 0), a layer without a record, a raster layer without a
// scan speed, acceleration or step, a power slope longer than its table, a
// dot layer that places dots without a spacing. 1 when the job may be
// built.
int CheckJobValues(JobContext& ctx);

// Writes the whole job for the ordered entities into the context's stream:
// preparation, job head, a layer block whenever the layer changes, every
// entity by its kind, the synchronous feed and the end. 1 on success; 0 when
// the preparation or a check refuses, an entity cannot be output or an
// operand does not fit (a message has been shown; the caller empties the
// stream).
int BuildJobStream(JobContext& ctx);

// The builder of the job's head mode: the single-head builder for a single
// head and the manual two-head mode, the two-head builder for two heads on
// one beam, the mirror builder for the mirror mode, the continuous-cut
// builder when continuous cut is on (never in the mirror mode).
int BuildJob(JobContext& ctx);

// Continuous cut of a drawing longer than the table: checks the drawing
// (groups through CheckGroupForJob; pictures, fills and layers that are
// neither cut nor dot refused), places its leading edge at the work area's
// edge and writes one job of sections with the feeds between them, the
// final feed and the end. A single head builds each section with the
// single-head builder and the job record gets the extents of all sections;
// two heads on one beam prepare the whole drawing once and walk the grid
// section by section, and the record covers the frame the preparation made
// over the whole work height. The user's objects wait unlinked while copies
// are cut; the same objects are back in their order on every exit (and the
// layout grid's cell (0, 0) vector holds them again). 1 written, 0 after a
// message.
int BuildContinuousCutJob(JobContext& ctx);

// Marks the members of a group (user-data slot 3: −1 to cut, 1 its layer
// is not output), groups inside it too; the group is −1 when any member
// is. False when the group holds a picture, a fill or a member on a layer
// that is neither cut nor dot.
bool CheckGroupForJob(JobContext& ctx, Dw_Container& group);

// The document's job build: a drawing with entities (message 32924) that
// lies on the table unless continuous cut is on (33063), the entities put in
// order when the context can (its order hook) and at least one to output
// (32924), built by the builder of the head mode and estimated, the estimate
// going into the job information record. Fills the laser-on and travel
// lengths (mm) and the estimated time in whole seconds (0 when the build
// fails, and the stream is emptied). 1 built, else 0.
int BuildAndEstimateJob(JobContext& ctx, double& laser_on_length, double& travel_length,
                        int& seconds);
