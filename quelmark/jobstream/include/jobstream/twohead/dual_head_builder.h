// The job of two heads on one beam: the layout grid is walked row by row
// with head 1 on columns 0 … N1 − 1 and head 2 on its twin columns at the
// same time, each laser firing where its head has a cell; free entities are
// cut in bands beside the grid by the head chosen for them.
#pragma once

class JobContext;

// Builds the whole job into the context's stream. The drawing is put back
// as it was (the user's own entities, in their order) on every exit, and so
// is the ordered vector. 1 built; 0 when the preparation or a check refused,
// a cell or a head's entities could not be ordered or planned, or the
// stream failed (a message has been shown).
int BuildDualHeadJob(JobContext& ctx);
