#pragma once
// The read behind CFileModule::ReadQmk and PreviewQmk, with the abort flag
// as a question the reader asks between records and entities.
#include <filesystem>

#include "jobfile/job_reader.h"

class CFileModule;

namespace jobfile {

// Reads `path` into the drawing of the module's context. Without `preview`
// the rest goes into the module (and the job settings into "Config.ini"),
// with it into *preview. Answers as ReadQmk; `order` as ReadQmk sets it.
long OpenJobFile(CFileModule& module, const std::filesystem::path& path, bool& order,
                 const StopPoll& stop, bool keep_colours, JobFileState* preview);

}  // namespace jobfile
