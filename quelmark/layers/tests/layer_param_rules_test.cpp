// The limits, stores and settings keys behind the layer parameter dialog's
// Apply, checked without a window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "layers/param/layer_param_rules.h"

namespace {

// Limits shared by every refusal case. The start speed of 10 and the machine speed of 2000 produce
// the single-bound ranges "10.00" and "2000.00" that the cut-speed cases expect. sCurve is false,
// so the acceleration range starts at 0.00 unless a case turns it on; when it is on, startAcc 800
// becomes the lower bound ("800.00~20000.00").
LayerParamLimits Machine() {
  LayerParamLimits m;
  m.startVel = 10.0;
  m.dkStartVel = 10.0;
  m.startAcc = 800.0;
  m.sCurve = false;
  m.maxVel = 2000.0;
  m.maxAcc = 20000.0;
  m.maxBmpVel = 1000.0;
  m.maxBmpAcc = 30000.0;
  return m;
}

LayerParamValues Engraving() {
  LayerParamValues v;
  v.speed = 300.0;
  v.acc = 3000.0;
  v.fieldA = 0.1;
  return v;
}

// One check: `edit` changes default values and Machine() limits, and then `layout` is checked.
// When `field` is 0, CheckLayerParams must refuse nothing, and textId and range are not looked at.
struct RefusalCase {
  const char* what;
  LayerParamLayout layout;
  // A plain function pointer: the case lambdas capture nothing, so they convert to it.
  void (*edit)(LayerParamValues&, LayerParamLimits&);
  int field;     // 0: passes
  int textId;
  const char* range;
};

// The cut-speed bounds have their own text ids (33171 below, 33170 above) and a one-number range;
// every other refusal uses 32917 and a "low~high" range. The boundary cases show that 2000 and
// 0.0001 are accepted, and so is a start power of -0.000005, while 100.000001 is refused.
TEST(LayerParamChecks, EachLayoutRefusesTheFirstFieldOutOfRangeWithItsText) {
  using L = LayerParamLayout;
  const RefusalCase cases[] = {
      {"cut below start speed", L::kCut, [](auto& v, auto&) { v.speed = 5; }, kFieldSpeed, 33171,
       "10.00"},
      {"cut above machine speed", L::kCut, [](auto& v, auto&) { v.speed = 2500; }, kFieldSpeed,
       33170, "2000.00"},
      {"cut at machine speed", L::kCut, [](auto& v, auto&) { v.speed = 2000; }, 0, 0, ""},
      {"s-curve lower bound", L::kCut,
       [](auto& v, auto& m) {
         m.sCurve = true;
         v.acc = 500;
       },
       kFieldAcc, 32917, "800.00~20000.00"},
      {"no s-curve, low acceleration", L::kCut, [](auto& v, auto&) { v.acc = 500; }, 0, 0, ""},
      {"acceleration above machine", L::kDot, [](auto& v, auto&) { v.acc = 20001; }, kFieldAcc,
       32917, "0.00~20000.00"},
      {"laser 2 power over 100", L::kCut, [](auto& v, auto&) { v.high2 = 100.5; }, kFieldHigh2,
       32917, "0~100"},
      {"dot distance", L::kDot, [](auto& v, auto&) { v.fieldB = 0.4; }, kFieldB, 32917,
       "0.5~1000"},
      {"dot speed keeps no start speed", L::kDot,
       [](auto& v, auto&) {
         v.speed = 5;
         v.fieldB = 10;
       },
       0, 0, ""},
      {"engraving step 0", L::kEngraving, [](auto& v, auto&) { v = Engraving(), v.fieldA = 0; },
       kFieldA, 32917, "0.0001~50"},
      {"engraving step smallest", L::kEngraving,
       [](auto& v, auto&) { v = Engraving(), v.fieldA = 0.0001; }, 0, 0, ""},
      {"start power just over 100", L::kEngraving,
       [](auto& v, auto&) { v = Engraving(), v.low1 = 100.000001; }, kFieldLow1, 32917, "0~100"},
      {"start power a hair below 0", L::kEngraving,
       [](auto& v, auto&) { v = Engraving(), v.low2 = -0.000005; }, 0, 0, ""},
      {"engraving speed below its start speed", L::kEngraving,
       [](auto& v, auto&) { v = Engraving(), v.speed = 5; }, kFieldSpeed, 32917,
       "10.00~1000.00"},
  };
  for (const RefusalCase& c : cases) {
    // Values are default-constructed for each case. The engraving cases replace them whole with
    // Engraving() and then change one field, using the comma operator.
    LayerParamValues v;
    LayerParamLimits m = Machine();
    c.edit(v, m);
    const auto refusal = CheckLayerParams(c.layout, v, m);
    if (c.field == 0) {
      EXPECT_FALSE(refusal.has_value()) << c.what;
      continue;
    }
    // This is an ASSERT because the lines below dereference the optional.
    ASSERT_TRUE(refusal.has_value()) << c.what;
    EXPECT_EQ(refusal->field, c.field) << c.what;
    EXPECT_EQ(refusal->textId, c.textId) << c.what;
    EXPECT_EQ(refusal->range, c.range) << c.what;
  }
}

// With the last argument false, the low laser-1 power of -0.000005 is clamped to 0. Because
// samePower is left as Engraving() gives it, laser 1's values are copied to laser 2: dStLaser2
// becomes 0 even though low2 was never set. fieldB 7 is stored as 5 in both dPoLen fields, scanDir
// -1 is stored as 0, and the speed goes to BMPVEL only.
TEST(LayerParamStores, EngravingClampsAndCopiesLaserOneWhenBothLasersMatch) {
  LayerInfo record;
  record.WORKSPEED = 77.0;
  LayerParamValues v = Engraving();
  v.low1 = -0.000005;
  v.high1 = 45.7;
  v.high2 = 10.0;
  v.fieldB = 7.0;
  v.scanDir = -1;
  StoreLayerParams(LayerParamLayout::kEngraving, v, record, false);
  EXPECT_EQ(record.dStLaser1, 0.0);
  EXPECT_EQ(record.dStLaser2, 0.0);
  EXPECT_EQ(record.LASERBMPENERGY1, 45.7);
  EXPECT_EQ(record.dPoLen1, 5.0);
  EXPECT_EQ(record.dPoLen2, 5.0);
  EXPECT_EQ(record.SCANDIR, 0);
  EXPECT_EQ(record.BMPVEL, 300.0);
  EXPECT_EQ(record.WORKSPEED, 77.0) << "an engraving store leaves the cut speed alone";
}

TEST(LayerParamStores, ABitmapRecordKeepsItsEngravingPowersInWholePercent) {
  LayerInfo record;
  LayerParamValues v = Engraving();
  v.samePower = false;
  v.high1 = 45.7;
  v.high2 = 12.2;
  StoreLayerParams(LayerParamLayout::kEngraving, v, record, true);
  EXPECT_EQ(record.LASERBMPENERGY, 46.0);
  EXPECT_EQ(record.LASERBMPENERGY1, 12.0);
}

// One set of values is stored into both layouts, so the difference comes only from the field
// mapping. Each layout sets its own flag from `option` and leaves the other layout's flag at 0.
TEST(LayerParamStores, CutAndDotFillTheirOwnFields) {
  LayerInfo cut, dot;
  LayerParamValues v;
  v.samePower = false;
  v.fieldA = 1, v.fieldB = 2, v.fieldC = 3, v.option = true, v.low2 = 9;
  LayerParamValues w = v;
  StoreLayerParams(LayerParamLayout::kCut, v, cut, false);
  StoreLayerParams(LayerParamLayout::kDot, w, dot, false);
  EXPECT_EQ(cut.dLsOutDelay, 1.0);
  EXPECT_EQ(cut.CloseDelay, 2.0);
  EXPECT_EQ(cut.LEN, 3.0);
  EXPECT_EQ(cut.SmallHole, 1);
  EXPECT_EQ(cut.MINLASERENERGY1, 9.0);
  EXPECT_EQ(cut.bHoleCeter, 0);
  EXPECT_EQ(dot.dHoleTime, 1.0);
  EXPECT_EQ(dot.dSpacLen, 2.0);
  EXPECT_EQ(dot.dHolelen, 3.0);
  EXPECT_EQ(dot.bHoleCeter, 1);
  EXPECT_EQ(dot.SmallHole, 0);
}

// A small INI reader that does not use IniFile, so it can count keys. A trailing CR is dropped. A
// line that starts with '[' and is longer than two characters is a header, and its last character
// is cut off. Keys that come before any header go under the empty section name, a repeated key
// keeps its last value, and lines without '=' are skipped. A missing file gives an empty map.
std::map<std::string, std::map<std::string, std::string>> ReadSections(const std::string& path) {
  std::map<std::string, std::map<std::string, std::string>> out;
  std::ifstream in(path);
  std::string line, section;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 2 && line.front() == '[') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const auto eq = line.find('=');
    if (eq != std::string::npos) out[section][line.substr(0, eq)] = line.substr(eq + 1);
  }
  return out;
}

TEST(LayerParamKeys, ApplyWritesBothSectionsOfTheLayerAndNothingElse) {
  // The process id keeps parallel test runs apart. The remove makes sure only this write's keys
  // are counted.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("layer_param_keys_" + std::to_string(getpid()) + ".ini"))
                               .string();
  std::filesystem::remove(path);
  LayerInfo vec, bmp;
  vec.LASERENERGY = 45.7;
  vec.SCANMODE = 1;
  bmp.LASERBMPENERGY = 46.0;
  {
    IniFile ini(path.c_str());
    WriteLayerParamKeys(ini, 7, vec, bmp);
  }
  const auto sections = ReadSections(path);
  // For layer 7, Apply writes exactly two sections: 25 keys under LAYINF7 and 16 under BMPLAYINF7.
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections.at("LAYINF7").size(), 25u);
  EXPECT_EQ(sections.at("BMPLAYINF7").size(), 16u);
  IniFile ini(path.c_str());
  EXPECT_DOUBLE_EQ(ini.ReadDouble("LAYINF7", "LASERENERGY", 0), 45.7);
  EXPECT_EQ(ini.ReadInt("LAYINF7", "SCANMODE", 0), 1);
  // The 46.0 stored in the bitmap record reads back as the int 46.
  EXPECT_EQ(ini.ReadInt("BMPLAYINF7", "LASERBMPENERGY", 0), 46);
  std::filesystem::remove(path);
}

}  // namespace
