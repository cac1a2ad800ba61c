/*
 * Maps a layer's work mode to the kind of section its entities go into, resets vector settings
 * that fall outside fixed limits, and converts a LayerInfo to and from its 264-byte stored form.
 * Encoding and decoding both walk one shared list of fields and byte offsets, so the two sides use
 * the same layout. Each field's width follows its C++ type: 8 bytes for a double, 4 for an int,
 * and a single byte otherwise. Decoding a short record fills only the fields it fully contains.
 */
#include "jobfile/layer_record.h"

#include <algorithm>
#include <bit>
#include <type_traits>

#include "jobfile/job_bytes.h"

namespace jobfile {

SectionKind SectionOf(int mode) {
  switch (mode) {
    case kLayerModeBitmap:
      return SectionKind::kPictures;
    case kLayerModeEngrave:
    case kLayerModeCutAfterEngrave:
      return SectionKind::kGroups;
    case kLayerModeCut:
    case kLayerModeDot:
      return SectionKind::kCurves;
    default:
      return SectionKind::kCountOnly;
  }
}
void LimitVectorRecord(LayerInfo& record) {
  // A value past its limit becomes 0 instead of being clamped to the bound, so a dPoLen1 of 6.0
  // becomes 0.0, not 5.0.
  for (double* delay : {&record.CloseDelay, &record.dLsOutDelay})
    if (*delay < 0.01) *delay = 0.0;
  for (double* length : {&record.dPoLen1, &record.dPoLen2})
    if (*length > 5.0) *length = 0.0;
  for (double* power : {&record.dStLaser1, &record.dStLaser2})
    if (*power > 100.0) *power = 0.0;
}

namespace {

// Calls `field(offset, member)` for every stored field, in file order.
template <class Record, class Visit>
void RecordFields(Record& r, Visit&& field) {
  field(0, r.layer);
  field(8, r.WORKSPEED);
  field(16, r.WORKACC);
  field(24, r.dHoleTime);
  field(32, r.mode);
  field(36, r.modeFlag1);
  field(37, r.modeFlag2);
  field(40, r.LASERENERGY);
  field(48, r.LASERENERGY1);
  field(56, r.MINLASERENERGY);
  field(64, r.MINLASERENERGY1);
  field(72, r.output);
  field(76, r.output2);
  field(80, r.LEN);
  field(88, r.STEP);
  field(96, r.BMPVEL);
  field(104, r.BMPACC);
  field(112, r.SCANMODE);
  field(116, r.SCANDIR);
  field(120, r.LASERBMPENERGY);
  field(128, r.LASERBMPENERGY1);
  field(136, r.pause);
  field(144, r.CloseDelay);
  field(152, r.dLsOutDelay);
  field(160, r.dPoLen1);
  field(168, r.dPoLen2);
  field(176, r.dStLaser1);
  field(184, r.dStLaser2);
  field(200, r.dSpacLen);
  field(208, r.dHolelen);
  field(216, r.bHoleCeter);
  field(217, r.SmallHole);
  field(220, r.HOLETIME);
  field(224, r.HOLEDIA);
  // The tail fields sit at 232, 240, 248 and 256, so the last one ends at byte 264, the record's
  // full size.
  for (int i = 0; i < 4; ++i) field(232 + 8 * i, r.tail[i]);
}

}  // namespace

void EncodeLayerRecord(const LayerInfo& record, std::span<std::uint8_t, 264> out) {
  // Zero-filling first makes the reserved gaps, such as bytes 4..7, come out as zeros, since no
  // field writes to them.
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  RecordFields(record, [&](int at, const auto& v) {
    using T = std::remove_cvref_t<decltype(v)>;
    // `if constexpr` chooses the coding for each field type at compile time, and `bit_cast` stores
    // a double's exact bits.
    if constexpr (std::is_same_v<T, double>)
      PutU64(out.data() + at, std::bit_cast<std::uint64_t>(v));
    else if constexpr (std::is_same_v<T, int>)
      PutU32(out.data() + at, static_cast<std::uint32_t>(v));
    else
      out[static_cast<std::size_t>(at)] = v;
  });
}

void DecodeLayerRecord(std::span<const std::uint8_t> bytes, LayerInfo& record) {
  RecordFields(record, [&](int at, auto& v) {
    using T = std::remove_cvref_t<decltype(v)>;
    const std::size_t from = static_cast<std::size_t>(at);
    // A field that runs past the end is skipped. With 36 bytes (kRecordMinBytes), mode at 32..35
    // is read, but modeFlag1 at 36 is not.
    if (from + sizeof(T) > bytes.size()) return;
    if constexpr (std::is_same_v<T, double>)
      v = std::bit_cast<double>(GetU64(bytes.data() + from));
    else if constexpr (std::is_same_v<T, int>)
      v = static_cast<int>(GetU32(bytes.data() + from));
    else
      v = bytes[from];
  });
}

}  // namespace jobfile
