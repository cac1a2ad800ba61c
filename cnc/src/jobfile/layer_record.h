#pragma once
// The 264-byte layer record of the job file, coded field by field. Reserved
// bytes (4..7, 38..39, 137..143, 192..199, 218..219) are written as zeros
// and never read into the record.
#include <cstdint>
#include <span>

#include "cnc/base/layer_info.h"

namespace jobfile {

// Offsets of the fields the reader looks at before the others.
inline constexpr int kRecordLayerAt = 0;
inline constexpr int kRecordModeAt = 32;
// A stored record must reach past the work mode.
inline constexpr int kRecordMinBytes = kRecordModeAt + 4;

// What the section of a record holds, by its work mode: a save writes a
// layer's entities by the layer's record.
enum class SectionKind { kPictures, kGroups, kCurves, kCountOnly };
SectionKind SectionOf(int mode);

// Values older settings dialogs let through that the controller cannot use,
// as a reader of the layouts that limit them (2 to 9) puts a vector
// record: delays below 0.01 and lengths above 5 become 0, and so do powers
// above 100.
void LimitVectorRecord(LayerInfo& record);

// The record as the file holds it (264 bytes).
void EncodeLayerRecord(const LayerInfo& record, std::span<std::uint8_t, 264> out);
// Every field that lies wholly inside `bytes` (the first bytes of a stored
// record, at most 264) into `record`; the fields beyond keep their values.
void DecodeLayerRecord(std::span<const std::uint8_t> bytes, LayerInfo& record);

}  // namespace jobfile
