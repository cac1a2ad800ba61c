// Any bytes as a ".sys" parameter file: the import check, then the record's
// values as the machine page shows them and the record built back from them,
// in the sent and in the exported form. Every pulse count built is above 0,
// the fields the page does not edit come back unchanged, and no conversion
// leaves its type's range (UBSan).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "settings/pages/machine_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A record whatever its tag, so that every field's values are reached.
  std::uint8_t bytes[_SysParamSet::kSize] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  const _SysParamSet any = _SysParamSet::FromBytes(std::span<const std::uint8_t, 208>(bytes));
  const auto imported = RecordFromFile(std::span(data, size));
  if (imported && (size != _SysParamSet::kSize || !imported->IsValid())) std::abort();

  for (bool for_export : {false, true}) {
    const MachineValues values = ValuesFromRecord(any);
    _SysParamSet built = any;
    ValuesIntoRecord(values, built, for_export);
    for (std::uint32_t pulses : built.pulsesPerMetre)
      if (pulses == 0) std::abort();
    if (built.pulsesPerMetreX2 == 0) std::abort();
    if (built.homeX != built.homeY) std::abort();
    const auto before = any.ToBytes();
    const auto after = built.ToBytes();
    // The name, the reserved bytes and the versions are carried through.
    for (std::size_t i = 0; i < 44; ++i)
      if (before[i] != after[i]) std::abort();
    for (std::size_t i = 158; i < 188; ++i)
      if (before[i] != after[i]) std::abort();
  }
  return 0;
}
