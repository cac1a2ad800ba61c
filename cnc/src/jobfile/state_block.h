#pragma once
// The module state block of the job file: the array-preview head and the
// array layout, in the forms the layouts stored.
#include "cnc/jobfile/job_file.h"
#include "jobfile/job_bytes.h"
#include "jobfile/job_layouts.h"

namespace jobfile {

// The 136-byte block of the newest layout.
void WriteStateBlock(JobOutput& out, const JobFileState& state);
// The block in the form `kind`; values the form does not hold keep theirs.
void ReadStateBlock(JobInput& in, StateBlock kind, JobFileState& state);

}  // namespace jobfile
