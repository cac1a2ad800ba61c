/*
 * Checks a layer parameter dialog's values against machine limits for one of three layouts, then
 * stores accepted values into a LayerInfo record and writes records to an INI file.
 * CheckLayerParams dispatches to a per-layout check that returns the first failing field with a
 * language-string id and the allowed range text, or nullopt when all pass; the order of the checks
 * decides which field is reported when several are wrong. StoreLayerParams copies the values into
 * the layout's fields, clamping engraving values first, and WriteLayerParamKeys writes one layer's
 * vector and bitmap records to two sections.
 */
#include "layers/param/layer_param_rules.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kTextWrongInput = 32917;
constexpr int kTextBelowStartVel = 33171;
constexpr int kTextAboveMaxVel = 33170;
// A lower bound of 0 on a power lets a value a rounding step below it pass.
constexpr double kPowerTolerance = 0.00001;

// Example: RangeText(0, 1500) gives "0.00~1500.00", the allowed range shown with a refusal.
std::string RangeText(double low, double high) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.2f%s%.2f", low, "~", high);
  return buf;
}

std::string OneValueText(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  return buf;
}

// Both ends are inclusive; a NaN fails every comparison and is refused.
bool Within(double value, double low, double high) {
  return value >= low && value <= high;
}

using Refusal = std::optional<LayerParamRefusal>;

Refusal Refuse(int field, int text, std::string range) {
  return LayerParamRefusal{field, text, std::move(range)};
}

// Both acceleration rows of the cut and dot checks.
Refusal CheckVectorAcc(const LayerParamValues& v, const LayerParamLimits& m) {
  if (!Within(v.acc, 0.0, m.maxAcc))
    return Refuse(kFieldAcc, kTextWrongInput, RangeText(0.0, m.maxAcc));
  // With an S-curve the lower bound rises from 0 to startAcc. Example: maxAcc 3000, startAcc 200,
  // acc 100 passes the first test and is refused here with "200.00~3000.00".
  if (m.sCurve && v.acc < m.startAcc)
    return Refuse(kFieldAcc, kTextWrongInput, RangeText(m.startAcc, m.maxAcc));
  return std::nullopt;
}

Refusal CheckPower(int field, double value) {
  // The lower bound is -0.00001, so -0.000005 passes while -0.001 is refused, though the message
  // shows "0~100".
  if (!Within(value, -kPowerTolerance, 100.0)) return Refuse(field, kTextWrongInput, "0~100");
  return std::nullopt;
}

Refusal CheckFourPowers(const LayerParamValues& v) {
  // Checked in this order, so when two powers are out of range the one listed first is reported.
  for (auto [field, value] : {std::pair{kFieldLow1, v.low1}, std::pair{kFieldLow2, v.low2},
                              std::pair{kFieldHigh1, v.high1}, std::pair{kFieldHigh2, v.high2}})
    if (Refusal r = CheckPower(field, value)) return r;
  return std::nullopt;
}

Refusal CheckCut(const LayerParamValues& v, const LayerParamLimits& m) {
  // Cut speed has two bounds with their own texts, each showing one limit; there is no separate
  // check against 0.
  if (v.speed < m.startVel) return Refuse(kFieldSpeed, kTextBelowStartVel, OneValueText(m.startVel));
  if (v.speed > m.maxVel) return Refuse(kFieldSpeed, kTextAboveMaxVel, OneValueText(m.maxVel));
  if (Refusal r = CheckVectorAcc(v, m)) return r;
  return CheckFourPowers(v);
}

Refusal CheckDot(const LayerParamValues& v, const LayerParamLimits& m) {
  // Dot speed is checked against 0 rather than startVel.
  if (!Within(v.speed, 0.0, m.maxVel))
    return Refuse(kFieldSpeed, kTextWrongInput, RangeText(0.0, m.maxVel));
  if (Refusal r = CheckVectorAcc(v, m)) return r;
  if (Refusal r = CheckFourPowers(v)) return r;
  if (!Within(v.fieldB, 0.5, 1000.0)) return Refuse(kFieldB, kTextWrongInput, "0.5~1000");
  if (!Within(v.fieldA, 0.0, 1000.0)) return Refuse(kFieldA, kTextWrongInput, "0~1000");
  return std::nullopt;
}

Refusal CheckEngraving(const LayerParamValues& v, const LayerParamLimits& m) {
  // The speed must also reach dkStartVel, and the range shown starts there. Engraving then checks
  // each high power before its low power, unlike the cut and dot checks.
  if (!Within(v.speed, 0.0, m.maxBmpVel) || v.speed < m.dkStartVel)
    return Refuse(kFieldSpeed, kTextWrongInput, RangeText(m.dkStartVel, m.maxBmpVel));
  if (!Within(v.acc, 0.0, m.maxBmpAcc))
    return Refuse(kFieldAcc, kTextWrongInput, RangeText(0.0, m.maxBmpAcc));
  if (!Within(v.fieldA, 0.0001, 50.0)) return Refuse(kFieldA, kTextWrongInput, "0.0001~50");
  if (!Within(v.fieldB, 0.0, 5.0)) return Refuse(kFieldB, kTextWrongInput, "0~5");
  if (Refusal r = CheckPower(kFieldHigh1, v.high1)) return r;
  if (Refusal r = CheckPower(kFieldLow1, v.low1)) return r;
  if (!Within(v.fieldC, 0.0, 5.0)) return Refuse(kFieldC, kTextWrongInput, "0~5");
  if (Refusal r = CheckPower(kFieldHigh2, v.high2)) return r;
  return CheckPower(kFieldLow2, v.low2);
}

double ClampedTo(double value, double high) {
  // Anything below 0.000001, negatives included, becomes 0, so a power let through by the
  // tolerance is stored as 0. Example: ClampedTo(-0.000005, 100) is 0 and ClampedTo(5.2, 5) is 5.
  if (value < 0.000001) return 0.0;
  return value > high ? high : value;
}

}  // namespace

std::optional<LayerParamRefusal> CheckLayerParams(LayerParamLayout layout,
                                                  const LayerParamValues& v,
                                                  const LayerParamLimits& limits) {
  switch (layout) {
    case LayerParamLayout::kCut:
      return CheckCut(v, limits);
    case LayerParamLayout::kDot:
      return CheckDot(v, limits);
    case LayerParamLayout::kEngraving:
      return CheckEngraving(v, limits);
  }
  // Reached only for a layout value outside the three enumerators.
  return std::nullopt;
}

// Only these four fields are clamped; the high powers are stored as checked.
void ClampEngravingParams(LayerParamValues& v) {
  v.fieldB = ClampedTo(v.fieldB, 5.0);
  v.fieldC = ClampedTo(v.fieldC, 5.0);
  v.low1 = ClampedTo(v.low1, 100.0);
  v.low2 = ClampedTo(v.low2, 100.0);
}

void StoreLayerParams(LayerParamLayout layout, LayerParamValues& v, LayerInfo& record,
                      bool bitmap) {
  // With samePower the second pair copies the first; v itself is changed, so the caller sees the
  // copied values afterwards.
  if (v.samePower) {
    v.low2 = v.low1;
    v.high2 = v.high1;
  }
  if (layout == LayerParamLayout::kEngraving) {
    if (v.samePower) v.fieldC = v.fieldB;
    ClampEngravingParams(v);
    record.SCANMODE = v.scanMode;
    // Any scanDir below 1 is stored as 0.
    record.SCANDIR = v.scanDir < 1 ? 0 : v.scanDir;
    record.BMPVEL = v.speed;
    record.BMPACC = v.acc;
    record.STEP = v.fieldA;
    // Bitmap powers are rounded to whole numbers, e.g. 45.6 becomes 46; vector records keep their
    // decimals.
    record.LASERBMPENERGY = bitmap ? std::round(v.high1) : v.high1;
    record.LASERBMPENERGY1 = bitmap ? std::round(v.high2) : v.high2;
    record.dPoLen1 = v.fieldB;
    record.dPoLen2 = v.fieldC;
    record.dStLaser1 = v.low1;
    record.dStLaser2 = v.low2;
    return;
  }
  record.WORKSPEED = v.speed;
  record.WORKACC = v.acc;
  record.MINLASERENERGY = v.low1;
  record.MINLASERENERGY1 = v.low2;
  record.LASERENERGY = v.high1;
  record.LASERENERGY1 = v.high2;
  // Any layout other than cut and engraving stores the dot fields.
  if (layout == LayerParamLayout::kCut) {
    record.LEN = v.fieldC;
    record.CloseDelay = v.fieldB;
    record.dLsOutDelay = v.fieldA;
    record.SmallHole = v.option ? 1 : 0;
  } else {
    record.dHolelen = v.fieldC;
    record.dSpacLen = v.fieldB;
    record.dHoleTime = v.fieldA;
    record.bHoleCeter = v.option ? 1 : 0;
  }
}

// Writes the vector record to section LAYINFn and the bitmap record to BMPLAYINFn, e.g. LAYINF3
// and BMPLAYINF3 for layer 3. The bitmap section leaves out nine keys the vector section has,
// among them WORKSPEED, WORKACC and the hole keys.
void WriteLayerParamKeys(IniFile& ini, int layer, const LayerInfo& vec, const LayerInfo& bmp) {
  char section[32];
  std::snprintf(section, sizeof section, "LAYINF%d", layer);
  const LayerInfo& r = vec;
  ini.WriteDouble(section, "LEN", r.LEN);
  ini.WriteDouble(section, "CloseDelay", r.CloseDelay);
  ini.WriteDouble(section, "dLsOutDelay", r.dLsOutDelay);
  ini.WriteDouble(section, "WORKSPEED", r.WORKSPEED);
  ini.WriteDouble(section, "WORKACC", r.WORKACC);
  ini.WriteInt(section, "SCANMODE", r.SCANMODE);
  ini.WriteInt(section, "SCANDIR", r.SCANDIR);
  ini.WriteDouble(section, "LASERENERGY", r.LASERENERGY);
  ini.WriteDouble(section, "LASERENERGY1", r.LASERENERGY1);
  ini.WriteDouble(section, "MINLASERENERGY", r.MINLASERENERGY);
  ini.WriteDouble(section, "MINLASERENERGY1", r.MINLASERENERGY1);
  ini.WriteDouble(section, "STEP", r.STEP);
  ini.WriteDouble(section, "LASERBMPENERGY", r.LASERBMPENERGY);
  ini.WriteDouble(section, "LASERBMPENERGY1", r.LASERBMPENERGY1);
  ini.WriteDouble(section, "BMPVEL", r.BMPVEL);
  ini.WriteDouble(section, "BMPACC", r.BMPACC);
  ini.WriteDouble(section, "dPoLen1", r.dPoLen1);
  ini.WriteDouble(section, "dPoLen2", r.dPoLen2);
  ini.WriteDouble(section, "dStLaser1", r.dStLaser1);
  ini.WriteDouble(section, "dStLaser2", r.dStLaser2);
  ini.WriteDouble(section, "dSpacLen", r.dSpacLen);
  ini.WriteDouble(section, "dHolelen", r.dHolelen);
  ini.WriteInt(section, "bHoleCeter", r.bHoleCeter);
  ini.WriteDouble(section, "dHoleTime", r.dHoleTime);
  ini.WriteInt(section, "SmallHole", r.SmallHole);

  std::snprintf(section, sizeof section, "BMPLAYINF%d", layer);
  const LayerInfo& b = bmp;
  ini.WriteDouble(section, "LEN", b.LEN);
  ini.WriteInt(section, "SCANMODE", b.SCANMODE);
  ini.WriteInt(section, "SCANDIR", b.SCANDIR);
  ini.WriteDouble(section, "LASERENERGY", b.LASERENERGY);
  ini.WriteDouble(section, "LASERENERGY1", b.LASERENERGY1);
  ini.WriteDouble(section, "MINLASERENERGY", b.MINLASERENERGY);
  ini.WriteDouble(section, "MINLASERENERGY1", b.MINLASERENERGY1);
  ini.WriteDouble(section, "STEP", b.STEP);
  ini.WriteDouble(section, "LASERBMPENERGY", b.LASERBMPENERGY);
  ini.WriteDouble(section, "LASERBMPENERGY1", b.LASERBMPENERGY1);
  ini.WriteDouble(section, "BMPVEL", b.BMPVEL);
  ini.WriteDouble(section, "BMPACC", b.BMPACC);
  ini.WriteDouble(section, "dPoLen1", b.dPoLen1);
  ini.WriteDouble(section, "dPoLen2", b.dPoLen2);
  ini.WriteDouble(section, "dStLaser1", b.dStLaser1);
  ini.WriteDouble(section, "dStLaser2", b.dStLaser2);
}
