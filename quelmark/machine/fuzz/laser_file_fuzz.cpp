// Laser files come from disk and their names from the file system: any
// bytes must go through the head check, the record's check against the
// travel and the name rules without a crash; a record within a travel is
// within every larger one, and what the rules accept must be a name the
// controller can store.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "machine/jobfile/job_file_check.h"
#include "machine/jobfile/job_name.h"
#include "motionlink/controller_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (JobFileIsWhole(bytes)) {
    if (size < 292) std::abort();
    const _WORK_INFO_V0 record = JobFileRecord(bytes);
    if (JobRecordWithinTravel(record, 600.0, 400.0) && !JobRecordWithinTravel(record, 1.0e6, 1.0e6))
      std::abort();
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string automatic = AutoJobName(text);
  if (automatic.empty() || JobNameBytes(automatic) > kJobNameBytes) std::abort();
  if (CheckJobName(automatic) != 0) std::abort();
  if (CheckJobName(text) == 0 && JobNameBytes(text) > kJobNameBytes) std::abort();
  return 0;
}
