// Finding a layer for a work mode: reuse of used layers, taking a free one
// into use, and the colours new bitmap layers get.
#include <gtest/gtest.h>

#include "module_support.h"

namespace {

using LayerFindingTest = ModuleTest;

// Flattens the used entries into (layer, entry mode) pairs so a whole list can be compared at
// once; the entry mode is separate from the record's mode.
std::vector<std::pair<int, int>> Entries(const CFileModule& m) {
  std::vector<std::pair<int, int>> out;
  for (const UsedLayer& u : m.m_vUsedLay) out.emplace_back(u.layer, u.mode);
  return out;
}

TEST_F(LayerFindingTest, VectorModeRules) {
  long layer = 99;
  // No record of mode 2 and nothing in use: record 0 becomes a cut layer.
  EXPECT_EQ(module.FindIdleLay(kLayerModeCut, layer), 1);
  // Every vector record starts in engrave mode, so none is a cut record; record 0 is retyped to
  // cut and appended as entry (0, 1).
  EXPECT_EQ(layer, 0);
  EXPECT_EQ(module.m_vLayInfo[0].mode, kLayerModeCut);
  EXPECT_EQ(Entries(module), (std::vector<std::pair<int, int>>{{0, 1}}));
  // Now layer 0 is used with that mode: found again, nothing appended.
  EXPECT_EQ(module.FindIdleLay(kLayerModeCut, layer), 1);
  EXPECT_EQ(layer, 0);
  EXPECT_EQ(module.m_vUsedLay.size(), 1u);
  // The lowest record of a mode is taken into use.
  module.m_vLayInfo[7].mode = kLayerModeDot;
  module.m_vLayInfo[12].mode = kLayerModeDot;
  // Records 7 and 12 both have dot mode; the lower one, 7, is taken and appended.
  EXPECT_EQ(module.FindIdleLay(kLayerModeDot, layer), 1);
  EXPECT_EQ(layer, 7);
  EXPECT_EQ(Entries(module), (std::vector<std::pair<int, int>>{{0, 1}, {7, 1}}));
  // No record of mode 3: the first used vector layer, whatever its mode.
  EXPECT_EQ(module.FindIdleLay(kLayerModeCutAfterEngrave, layer), 1);
  EXPECT_EQ(layer, 0);
  // The fallback leaves record 0's mode as it was.
  EXPECT_EQ(module.m_vLayInfo[0].mode, kLayerModeCut);
}

TEST_F(LayerFindingTest, SameModePrefersALayerInUse) {
  long layer = -5;
  module.m_vLayInfo[3].mode = kLayerModeCut;
  module.m_vLayInfo[5].mode = kLayerModeCut;
  module.m_vUsedLay = {{5, 2, true}};
  // Records 3 and 5 are both cut, but only 5 is in use, so 5 is preferred; the return is 2 for a
  // layer already in use and 1 when one had to be taken.
  EXPECT_EQ(module.FindSameModeLay(kLayerModeCut, layer), 2);
  EXPECT_EQ(layer, 5);
  EXPECT_EQ(module.FindSameModeLay(kLayerModeDot, layer), 1) << "no dot layer: one is taken";
  EXPECT_EQ(layer, 5) << "no record of the mode: the first used vector layer";
  module.m_vBmpLayInfo[8].mode = kLayerModeBitmap;
  module.m_vUsedLay.emplace_back(8, 0, true);
  // The bitmap lookup reads m_vBmpLayInfo and finds layer 8 through its used entry with entry mode
  // 0.
  EXPECT_EQ(module.FindSameModeLay(kLayerModeBitmap, layer), 2);
  EXPECT_EQ(layer, 8);
}

TEST_F(LayerFindingTest, BitmapLayersTakeTheLowestUnnamedLayerWithAColourOfTheirOwn) {
  for (int i = 0; i < 10; ++i) module.m_vUsedLay.emplace_back(i, 2, true);
  module.m_vBmpLayInfo[10].mode = kLayerModeCut;
  m_lIcolor_List[10] = 0;
  long layer = 0;
  EXPECT_EQ(module.FindIdleLay(kLayerModeBitmap, layer), 1);
  // Layers 0 to 9 are in use, so 10 is the lowest free layer; its bitmap record is retyped from
  // cut to bitmap and it is appended with entry mode 0.
  EXPECT_EQ(layer, 10);
  EXPECT_EQ(module.m_vBmpLayInfo[10].mode, kLayerModeBitmap);
  EXPECT_EQ(m_lIcolor_List[10], 0x1765D3) << "slot 10 is free: the first bitmap colour";
  EXPECT_EQ(module.m_vUsedLay.back().layer, 10);
  EXPECT_EQ(module.m_vUsedLay.back().mode, 0);
  // A used bitmap layer is found again.
  EXPECT_EQ(module.FindIdleLay(kLayerModeBitmap, layer), 1);
  EXPECT_EQ(layer, 10);
}

TEST_F(LayerFindingTest, ABitmapColourSkipsColoursOtherSlotsHold) {
  for (int i = 0; i < 10; ++i) module.m_vUsedLay.emplace_back(i, 2, true);
  m_lIcolor_List[10] = 0;
  m_lIcolor_List[20] = 0x176605;
  m_lIcolor_List[30] = 0x1765D3;
  long layer = 0;
  module.FindIdleLay(kLayerModeBitmap, layer);
  EXPECT_EQ(layer, 10);
  // Slots 20 and 30 already hold candidate colours, so the generated colour moves on to one that
  // no slot holds.
  EXPECT_EQ(m_lIcolor_List[10], 0x176637);
}

TEST_F(LayerFindingTest, BitmapLayersBelowNineAndColouredSlotsKeepTheirColour) {
  long layer = 5;
  module.FindIdleLay(kLayerModeBitmap, layer);
  // With nothing in use, layer 0 is the lowest free one, and since it is below 9 its slot is left
  // untouched.
  EXPECT_EQ(layer, 0);
  EXPECT_EQ(m_lIcolor_List[0], 0) << "below 9 no colour is given";

  module.m_vUsedLay.clear();
  for (int i = 0; i < 9; ++i) module.m_vUsedLay.emplace_back(i, 2, true);
  module.FindIdleLay(kLayerModeBitmap, layer);
  EXPECT_EQ(layer, 9);
  EXPECT_EQ(m_lIcolor_List[9], 0x5368A6) << "a coloured slot keeps its colour";
}

TEST_F(LayerFindingTest, EveryLayerInUseLeavesNoBitmapLayer) {
  for (int i = 0; i < 46; ++i) module.m_vUsedLay.emplace_back(i, 2, true);
  long layer = 3;
  EXPECT_EQ(module.FindIdleLay(kLayerModeBitmap, layer), 1);
  // With all 46 layers in use both finders return 1 and set -1 while appending nothing;
  // SetColor_one and GetColor_Index must then accept -1.
  EXPECT_EQ(layer, -1);
  EXPECT_EQ(module.FindSameModeLay(kLayerModeBitmap, layer), 1);
  EXPECT_EQ(layer, -1);
  EXPECT_EQ(module.m_vUsedLay.size(), 46u);
  module.SetColor_one(static_cast<int>(layer), DrawingLine());  // -1 indexes no table
  EXPECT_EQ(module.GetColor_Index(static_cast<int>(layer)), 0);
}

TEST_F(LayerFindingTest, UnloadedTablesAreNeverIndexed) {
  CFileModule& m = module;
  m.m_vLayInfo.clear();
  m.m_vBmpLayInfo.clear();
  m.m_vUsedLay = {{50, 2, true}, {-3, 0, true}};  // entries a damaged file could leave
  long layer = 0;
  EXPECT_EQ(m.FindSameModeLay(kLayerModeCut, layer), 1);
  EXPECT_EQ(layer, 50) << "the first used vector entry";
  m.m_vUsedLay.clear();
  EXPECT_EQ(m.FindIdleLay(kLayerModeCut, layer), 1);
  // With empty record tables and no entries a cut lookup gives layer 0, and the bitmap lookup then
  // gives 1 because the previous call put 0 in use.
  EXPECT_EQ(layer, 0);
  EXPECT_EQ(m.FindIdleLay(kLayerModeBitmap, layer), 1);
  EXPECT_EQ(layer, 1);
}

TEST_F(LayerFindingTest, PenNames) {
  struct Case {
    const char* pen;
    long index;
    long colour;
  };
  const Case cases[] = {
      {"SP1", 0, 0x000000},  {"SP2", 1, 0xFF0000},  {"SPA", 9, 0x5368A6},
      {"SPG", 15, 0x6853A6}, {"SPH", 16, 0x5B6271}, {"SPT", 28, 0xC2B33B},
      {"SPU", 29, 0x9CFBFF}, {"sp1", 29, 0x9CFBFF}, {"", 29, 0x9CFBFF},
  };
  // "SP" followed by a digit or capital letter gives an index (1 gives 0, A gives 9); "SPU",
  // lowercase and empty names all give 29. Colours from index 16 up do not come from the table,
  // whose slots there are zero.
  for (const Case& c : cases) {
    EXPECT_EQ(module.GetLayIndex(c.pen), c.index) << c.pen;
    EXPECT_EQ(module.GetLayColor(c.pen), c.colour) << c.pen;
  }
}

}  // namespace
