#pragma once
// The machine parameters in engineering units and their conversion to and
// from the controller's 208-byte system-parameter record: pulse equivalents
// (mm per pulse) against pulses per metre, powers in percent against tenths,
// PWM in kHz against Hz, lengths in mm against micrometres.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "motionlink/controller_records.h"

// What a missing or broken pulse count or equivalent stands for.
inline constexpr int kDefaultPulses = 400;
inline constexpr double kDefaultEquivalent = 0.0025;

// value × scale truncated toward zero, forgiving the binary error of a
// decimal shown exactly: 1.001 mm is 1000.9999999999999 µm in binary, and
// plain truncation would lose a micrometre on every OK.
double TruncateScaled(double value, double scale);
// Truncated to 7 decimals (with the same forgiveness).
double TruncateTo7(double value);
// Pulses per metre of an equivalent: (int)(1000 / e) of the truncated
// equivalent; an equivalent that is not above 0 counts as 0.0025, and the
// count is kept within what the record and the settings file hold.
int PulsesFromEquivalent(double equivalent);
// The equivalent of a pulse count, to the nearest of 7 decimals; a count
// that is not above 0 counts as 400.
double EquivalentFromPulses(long long pulses);

struct MachineValues {
  std::array<double, 3> equivalent{};  // X, Y, Z, mm per pulse
  double equivalentX2 = 0.0;
  std::array<int, 3> travel{};  // whole mm
  double moveSpeed = 0.0, frameSpeed = 0.0, moveAcc = 0.0, zSpeed = 0.0, zAcc = 0.0;
  double homeSpeed = 0.0;
  bool homeXY = false, homeZ = false, dualHead = false, homeAtPowerOn = false;
  bool protectInput = false, hardwareLimits = false;
  double minDistance = 0.0;  // mm
  double pwmKhz = 0.0;
  double maxPower = 0.0, spotPower = 0.0, preExcite1 = 0.0, preExcite2 = 0.0;  // percent
  int spotTimeMs = 0;
  int laserMode = 0;
  int gapX = 0, gapY = 0;
  int beltMode = 0, gasMode = 0, zDirection = 0, originCorner = 0;
  std::uint8_t pulseFlags = 0, keyReverseFlags = 0;
  int powerOffTimeMs = 0;
  double stepLength = 0.0;  // mm
  int backoffX = 0, backoffY = 0;
  // Record numbers the values above cannot give back exactly: the pulse
  // counts behind the 7-decimal equivalents (X, Y, Z, second X) and the travel
  // in µm behind whole millimetres. They go back into the record unchanged;
  // a value the person changes drops its number.
  std::array<std::optional<std::uint32_t>, 4> pulseCount{};
  std::array<std::optional<std::uint32_t>, 3> travelUm{};
};

// The values a record shows.
MachineValues ValuesFromRecord(const _SysParamSet& record);
// Writes the page's values into a record. `for_export` is the export form:
// pre-excitation clamped to 0..10, maximum power to 100, equivalents that
// are not above 0 leave the record's counts, one laser-mode field.
void ValuesIntoRecord(MachineValues values, _SysParamSet& record, bool for_export);

// A ".sys" file: exactly 208 bytes holding a record with size 208 and "VR".
std::optional<_SysParamSet> RecordFromFile(std::span<const std::uint8_t> bytes);
