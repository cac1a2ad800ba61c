#pragma once
// The module state block of the job file: the array-preview head and the
// array layout, in the forms the layouts stored.
#include <cstdint>

#include "base/report_texts.h"
#include "cnc/jobfile/job_file.h"
#include "jobfile/job_bytes.h"
#include "jobfile/job_layouts.h"

namespace jobfile {

// The 136-byte block of the newest layout.
void WriteStateBlock(JobOutput& out, const JobFileState& state);

// The block in the form `kind`; values the form does not hold keep theirs.
// False, with why and the file offset of the first such value, when a
// value it holds is one no job can use: a gap, stagger or size that is not
// a number or lies beyond any table, or counts of more copies than an
// array may have. Values of a block cut short are the caller's to refuse.
bool ReadStateBlock(JobInput& in, StateBlock kind, JobFileState& state, ReportDetail& why,
                    std::uint64_t& at);

// No array: the head 1 x 1 without gaps or staggers, and no array layout.
void DropArrayValues(JobFileState& state);

}  // namespace jobfile
