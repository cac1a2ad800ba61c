#pragma once
// The job settings block (52 bytes) and the "Config.ini" keys it mirrors.
#include <filesystem>

#include "cnc/jobfile/job_file.h"
#include "jobfile/job_bytes.h"

namespace jobfile {

// "Config.ini" in the program folder.
std::filesystem::path ConfigIniPath();

// Each key read with its default, which a missing key gets written back.
JobSettings LoadJobSettings();
// Each value into its key ("%d", Z_LEN "%f"), in one replacement of the file.
bool StoreJobSettings(const JobSettings& job);

void WriteJobSettings(JobOutput& out, const JobSettings& job);
JobSettings ReadJobSettings(JobInput& in);

}  // namespace jobfile
