/*
 * Converts between the raw machine parameter record (_SysParamSet, with integer pulse counts,
 * micrometres and tenths) and the MachineValues shown for editing (millimetre equivalents, kHz and
 * percentages). ValuesFromRecord keeps each raw pulse count and travel in micrometres beside its
 * rounded display value. ValuesIntoRecord then writes a kept value back unchanged and derives a
 * value from the edited field only when none is kept. Every double going into a narrow record
 * field goes through TruncateScaled and Saturate, so rounding noise and out-of-range values cannot
 * wrap.
 */
#include "settings/pages/machine_values.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

template <class T>
T Saturate(double v) {
  if (!(v == v)) return T{};
  const double lo = static_cast<double>(std::numeric_limits<T>::min());
  const double hi = static_cast<double>(std::numeric_limits<T>::max());
  return static_cast<T>(std::clamp(v, lo, hi));
}

}  // namespace

// Scales and then truncates toward zero, except that a product within a relative 1e-12 of a whole
// number is taken as that number. So 22.999999999999996 gives 23, while 22.9 still gives 22.
double TruncateScaled(double value, double scale) {
  const double x = value * scale;
  const double nearest = std::round(x);
  // Decimals the display shows are far coarser than this: a value really
  // below a whole number is never taken for it.
  if (std::fabs(x - nearest) <= 1e-12 * std::max(1.0, std::fabs(x))) return nearest;
  return std::trunc(x);
}

double TruncateTo7(double value) {
  // Very large, infinite or NaN inputs skip scaling: a finite or infinite value is returned as is,
  // and NaN becomes 0.
  if (!(std::fabs(value * 1e7) < 9e18)) return value == value ? value : 0.0;
  return TruncateScaled(value, 1e7) * 1e-7;
}

int PulsesFromEquivalent(double equivalent) {
  double e = TruncateTo7(equivalent);
  if (!(e > 0.0)) e = kDefaultEquivalent;
  return Saturate<int>(TruncateScaled(1000.0 / e, 1.0));
}

double EquivalentFromPulses(long long pulses) {
  // A zero or negative count falls back to kDefaultPulses, so the division below never sees zero.
  // For example, 200000 pulses gives 1e10 / 200000 = 50000, and 50000 / 1e7 = 0.005.
  if (pulses <= 0) pulses = kDefaultPulses;
  // To the nearest 7th decimal: cut off, a count just above a round one
  // (200001 pulses per metre, 0.004999975 mm) would show as 0.0049999
  // beside the 0.005 of its neighbours.
  return std::round(1e10 / static_cast<double>(pulses)) / 1e7;
}

namespace {

// A count kept behind its equivalent. No count (0) stands for the default,
// and the program's own copies of the counts hold no more than an int.
std::optional<std::uint32_t> KeptCount(std::uint32_t pulses) {
  if (pulses == 0 || pulses > static_cast<std::uint32_t>(INT_MAX)) return std::nullopt;
  return pulses;
}

}  // namespace

MachineValues ValuesFromRecord(const _SysParamSet& r) {
  MachineValues v;
  // The kept count lets a round trip keep its exact value. 200001 shows as 0.005, which would
  // convert back to 200000, but ValuesIntoRecord writes the kept 200001 instead.
  for (int i = 0; i < 3; ++i) {
    v.equivalent[i] = EquivalentFromPulses(r.pulsesPerMetre[i]);
    v.pulseCount[i] = KeptCount(r.pulsesPerMetre[i]);
  }
  v.equivalentX2 = EquivalentFromPulses(r.pulsesPerMetreX2);
  v.pulseCount[3] = KeptCount(r.pulsesPerMetreX2);
  const std::uint32_t travel[] = {r.tableWidthUm, r.tableHeightUm, r.zTravelUm};
  for (int i = 0; i < 3; ++i) {
    // Travel is shown in whole millimetres, truncated, with micrometres clamped to INT_MAX first.
    // The exact micrometres go into travelUm for writing back.
    v.travel[i] = static_cast<int>(std::min<std::uint32_t>(travel[i] / 1000u, INT_MAX));
    v.travelUm[i] = travel[i];
  }
  v.moveSpeed = r.moveSpeed;
  v.frameSpeed = r.frameSpeed;
  v.moveAcc = r.moveAcc;
  v.zSpeed = r.zSpeed;
  v.zAcc = r.zAcc;
  // Only the first home speed is read. ValuesIntoRecord writes this one value into every homeSpeed
  // entry.
  v.homeSpeed = r.homeSpeed[0];
  v.homeXY = r.homeX != 0;
  v.homeZ = r.homeZ != 0;
  v.dualHead = r.dualHead == 1;
  v.homeAtPowerOn = r.noPowerOnHoming == 0;
  v.protectInput = (r.protectFlags & 1) != 0;
  v.hardwareLimits = (r.protectFlags & 2) != 0;
  v.minDistance = static_cast<double>(r.dualHeadMinDistUm) / 1000.0;
  v.pwmKhz = r.pwmFrequencyHz / 1000.0;
  v.maxPower = r.maxPowerX10 / 10.0;
  v.spotPower = r.spotPowerX10 / 10.0;
  v.preExcite1 = r.preExcite1X10 / 10.0;
  v.preExcite2 = r.preExcite2X10 / 10.0;
  v.spotTimeMs = r.spotTimeMs;
  v.laserMode = r.laserMode[0];
  v.gapX = r.gapCompX;
  v.gapY = r.gapCompY;
  v.beltMode = r.beltMode;
  v.gasMode = r.gasMode;
  v.zDirection = r.zDirection;
  v.originCorner = r.originCorner;
  v.pulseFlags = r.pulseFlags;
  v.keyReverseFlags = r.keyReverseFlags;
  v.powerOffTimeMs = r.powerOffTimeMs;
  v.stepLength = r.stepLengthUm / 1000.0;
  v.backoffX = static_cast<int>(std::min<std::uint32_t>(r.backoffX, INT_MAX));
  v.backoffY = static_cast<int>(std::min<std::uint32_t>(r.backoffY, INT_MAX));
  return v;
}

// v is taken by value, so the export clamps below never reach the caller's copy. Record fields not
// assigned here keep whatever r already held.
void ValuesIntoRecord(MachineValues v, _SysParamSet& r, bool for_export) {
  if (for_export) {
    v.preExcite1 = std::clamp(v.preExcite1, 0.0, 10.0);
    v.preExcite2 = std::clamp(v.preExcite2, 0.0, 10.0);
    v.maxPower = std::min(v.maxPower, 100.0);
  }
  auto pulses = [&v](int drive, double equivalent) {
    const auto& kept = v.pulseCount[static_cast<std::size_t>(drive)];
    return kept ? *kept : static_cast<std::uint32_t>(PulsesFromEquivalent(equivalent));
  };
  for (int i = 0; i < 3; ++i) {
    // On export, an axis with no kept count and no positive equivalent is skipped, and its old
    // count stays in r. Outside export it would get the default through PulsesFromEquivalent.
    if (for_export && !v.pulseCount[i] && !(TruncateTo7(v.equivalent[i]) > 0.0)) continue;
    r.pulsesPerMetre[i] = pulses(i, v.equivalent[i]);
  }
  // The second X drive has no export skip and always gets a count, from its kept value or its
  // equivalent.
  r.pulsesPerMetreX2 = pulses(3, v.equivalentX2);
  r.pwmFrequencyHz = Saturate<std::uint32_t>(TruncateScaled(v.pwmKhz, 1000.0));
  r.preExcite1X10 = Saturate<std::uint16_t>(TruncateScaled(v.preExcite1, 10.0));
  r.preExcite2X10 = Saturate<std::uint16_t>(TruncateScaled(v.preExcite2, 10.0));
  r.maxPowerX10 = Saturate<std::uint16_t>(TruncateScaled(v.maxPower, 10.0));
  r.spotPowerX10 = Saturate<std::uint16_t>(TruncateScaled(v.spotPower, 10.0));
  r.moveSpeed = Saturate<std::uint32_t>(v.moveSpeed);
  r.moveAcc = Saturate<std::uint32_t>(v.moveAcc);
  r.zSpeed = Saturate<std::uint32_t>(v.zSpeed);
  r.zAcc = Saturate<std::uint32_t>(v.zAcc);
  r.powerOffTimeMs = Saturate<std::uint16_t>(v.powerOffTimeMs);
  std::uint32_t* travel[] = {&r.tableWidthUm, &r.tableHeightUm, &r.zTravelUm};
  for (int i = 0; i < 3; ++i)
    *travel[i] = v.travelUm[i] ? *v.travelUm[i] : Saturate<std::uint32_t>(v.travel[i] * 1000.0);
  for (auto& home : r.homeSpeed) home = Saturate<std::uint32_t>(v.homeSpeed);
  r.frameSpeed = Saturate<std::uint32_t>(v.frameSpeed);
  r.spotTimeMs = Saturate<std::uint16_t>(v.spotTimeMs);
  // Both home flags take the single homeXY choice, although ValuesFromRecord reads only homeX.
  r.homeX = r.homeY = v.homeXY ? 1 : 0;
  r.homeZ = v.homeZ ? 1 : 0;
  r.noPowerOnHoming = v.homeAtPowerOn ? 0 : 1;
  r.protectFlags = static_cast<std::uint8_t>((v.protectInput ? 1 : 0) | (v.hardwareLimits ? 2 : 0));
  r.pulseFlags = v.pulseFlags;
  r.keyReverseFlags = v.keyReverseFlags;
  r.stepLengthUm = Saturate<std::uint32_t>(TruncateScaled(v.stepLength, 1000.0));
  r.backoffX = Saturate<std::uint32_t>(v.backoffX);
  r.backoffY = Saturate<std::uint32_t>(v.backoffY);
  r.laserMode[0] = Saturate<std::uint16_t>(v.laserMode);
  // Outside export, both laser mode slots carry the same value. On export, the second slot keeps
  // its old contents.
  if (!for_export) r.laserMode[1] = r.laserMode[0];
  r.gapCompX = Saturate<std::int16_t>(v.gapX);
  r.gapCompY = Saturate<std::int16_t>(v.gapY);
  r.dualHead = v.dualHead ? 1 : 0;
  r.dualHeadMinDistUm = Saturate<std::uint32_t>(TruncateScaled(v.minDistance, 1000.0));
  r.beltMode = static_cast<std::uint8_t>(v.beltMode);
  r.gasMode = static_cast<std::uint8_t>(v.gasMode);
  r.originCorner = static_cast<std::uint8_t>(v.originCorner);
  r.zDirection = static_cast<std::uint8_t>(v.zDirection);
}

// Accepts only a byte span of exactly kSize that decodes to a record passing IsValid. Any other
// input gives nullopt.
std::optional<_SysParamSet> RecordFromFile(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != _SysParamSet::kSize) return std::nullopt;
  const _SysParamSet record =
      _SysParamSet::FromBytes(std::span<const std::uint8_t, _SysParamSet::kSize>(bytes.data(), _SysParamSet::kSize));
  if (!record.IsValid()) return std::nullopt;
  return record;
}
