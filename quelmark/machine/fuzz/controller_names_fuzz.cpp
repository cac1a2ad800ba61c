// Any bytes as what the controller answers: a name-list buffer with its
// count, and a stored job's information record, through the file page's
// conversions and the information dialog's way back. Names never come from
// past the buffer or the count, and the values a record shows go back into
// the same record without touching the fields the dialog does not show.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "machine/files/controller_files.h"
#include "motionlink/controller_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  long count = 0;
  std::memcpy(&count, data, 4);
  count = static_cast<std::int32_t>(count);
  data += 4;
  size -= 4;
  const std::size_t entries = size / 16;
  std::vector<unsigned char> buffer(entries * 16 + 16, 0);
  std::memcpy(buffer.data(), data, entries * 16);
  auto* names = reinterpret_cast<const unsigned char(*)[16]>(buffer.data());
  const std::vector<std::string> shown =
      ControllerFileNames(names, count, static_cast<long>(entries));
  if (shown.size() > entries) std::abort();
  for (const std::string& name : shown) {
    if (name.empty()) std::abort();
    (void)ControllerFileName(name, 8);
  }

  std::uint8_t bytes[_WORK_INFO_V0::kSize] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  const _WORK_INFO_V0 record =
      _WORK_INFO_V0::FromBytes(std::span<const std::uint8_t, _WORK_INFO_V0::kSize>(bytes));
  const FileInfoValues values = FileInfoFromRecord(record);
  _WORK_INFO_V0 back = record;
  if (FileInfoToRecord(values, back)) {
    if (back.maxPowerX10 != record.maxPowerX10 || back.minPowerX10 != record.minPowerX10) std::abort();
    if (back.estimatedSeconds != record.estimatedSeconds || back.frameWidthUm != record.frameWidthUm)
      std::abort();
  }
  return 0;
}
