/*
 * Converts controller records to and from their wire bytes through EncodeRecord and DecodeRecord,
 * and computes their checksums. ParameterBlock's members are defined here and built only for the
 * sizes 264 and 48. ParaamCheck sums every byte of a record except the last four, which hold the
 * check word.
 */
#include "motionlink/controller_records.h"

#include <cstddef>

#include "record_codec.h"

using motionlink::DecodeRecord;
using motionlink::EncodeRecord;

std::array<std::uint8_t, _SysParamSet::kSize> _SysParamSet::ToBytes() const {
  return EncodeRecord(*this);
}
_SysParamSet _SysParamSet::FromBytes(std::span<const std::uint8_t, kSize> bytes) {
  return DecodeRecord<_SysParamSet>(bytes);
}

std::array<std::uint8_t, _NetParamSet::kSize> _NetParamSet::ToBytes() const {
  return EncodeRecord(*this);
}
_NetParamSet _NetParamSet::FromBytes(std::span<const std::uint8_t, kSize> bytes) {
  return DecodeRecord<_NetParamSet>(bytes);
}

template <std::size_t N>
std::array<std::uint8_t, N> ParameterBlock<N>::ToBytes() const {
  return EncodeRecord(*this);
}
template <std::size_t N>
ParameterBlock<N> ParameterBlock<N>::FromBytes(std::span<const std::uint8_t, N> bytes) {
  return DecodeRecord<ParameterBlock<N>>(bytes);
}
template struct ParameterBlock<264>;
template struct ParameterBlock<48>;

std::array<std::uint8_t, _WORK_INFO_V0::kSize> _WORK_INFO_V0::ToBytes() const {
  return EncodeRecord(*this);
}
_WORK_INFO_V0 _WORK_INFO_V0::FromBytes(std::span<const std::uint8_t, kSize> bytes) {
  return DecodeRecord<_WORK_INFO_V0>(bytes);
}

// The raw-memory form sums the bytes before the check word, so the records
// it is given must hold those bytes in wire order.
static_assert(offsetof(_NetParamSet, check) == 32 && sizeof(_NetParamSet) == _NetParamSet::kSize);
static_assert(offsetof(_UserParamSet, check) == 260 &&
              sizeof(_UserParamSet) == _UserParamSet::kSize);
static_assert(offsetof(_MaunParamSet, check) == 44 &&
              sizeof(_MaunParamSet) == _MaunParamSet::kSize);

// The type picks the record size: 0 takes 36 bytes, 1 takes 264, 2 takes 48 and 3 takes 52. Any
// other type gives 4, which sums nothing and returns 0. For type 0, bytes 0 to 31 are added,
// stopping at the check word at offset 32.
unsigned ParaamCheck(const void* record, unsigned char type) {
  std::size_t size = 4;
  switch (type) {
    case 0:
      size = 36;
      break;
    case 1:
      size = 264;
      break;
    case 2:
      size = 48;
      break;
    case 3:
      size = 52;
      break;
    default:
      break;
  }
  if (record == nullptr) return 0;
  const auto* bytes = static_cast<const std::uint8_t*>(record);
  unsigned sum = 0;
  for (std::size_t i = 0; i + 4 < size; ++i) sum += bytes[i];
  return sum;
}

// Encoding first makes the sum follow wire order rather than the struct's memory layout.
unsigned ParaamCheck(const _NetParamSet& record) {
  auto bytes = record.ToBytes();
  return ParaamCheck(bytes.data(), 0);
}
