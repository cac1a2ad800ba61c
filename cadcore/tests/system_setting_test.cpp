/*
 * Checks the settings block's defaults, clamping and copying. A fresh Dw_System_Setting must hold
 * the values in the tables below for every element of its long, short, real, bool and snap arrays,
 * and 0 for every other element. Indexes out of range are clamped to the first or last element. A
 * copy must not share storage with its source or with defaults().
 */
#include <gtest/gtest.h>

#include <map>

#include "cadcore/kernel/system_setting.h"

namespace {

// Every element of a fresh block that is not 0.
std::map<int, long> const kLongs = {
    {1, 0xFFFFFF}, {2, 0x00FF00}, {3, 0x0000FF}, {4, 0x0000FF},  {5, 0x0000FF},  {6, 0xFFFFFF},
    {7, 0xFF0000}, {8, 0xFF00FF}, {9, 0xFFFF00}, {11, 0x00FFFF}, {14, 30},       {15, 60},
    {16, 80},      {17, 60},      {18, 100},     {19, 10},       {20, 0xAAAAAA}, {23, 3},
    {24, 4},       {26, -1},      {30, 2},       {31, 2},        {32, 2},        {34, 4},
    {35, 3},       {38, 4},       {39, 1},       {40, 1},        {41, 2},        {43, 250},
};
std::map<int, unsigned short> const kShorts = {{2, 2}};
std::map<int, double> const kReals = {
    {1, 1.0},   {2, 0.3},  {5, 4.0},     {6, 10.0}, {7, -1.0}, {10, 25.4}, {11, 3.0},
    {12, 0.09}, {15, 2.0}, {16, 0.0625}, {17, 2.0}, {18, 1.0}, {20, 1.0},  {25, 3.0},
};
std::map<int, unsigned short> const kBools = {{9, 1}, {16, 1}, {17, 1}, {19, 1}, {24, 1}};
std::map<int, short> const kSnaps = {{100, 1}, {101, 1}};

// Returns the table's value, or a zero of the table's value type for an index the table leaves
// out; this is how every unlisted element is checked to be 0.
template <typename Map>
auto expected(Map const& m, int i) {
  auto it = m.find(i);
  return it == m.end() ? typename Map::mapped_type{} : it->second;
}

}  // namespace

TEST(DwSystemSetting, FreshBlockMatchesTheDefaultTable) {
  Dw_System_Setting s;
  for (int i = 0; i < Dw_System_Setting::kLongCount; ++i)
    EXPECT_EQ(s.get_long_val(i), expected(kLongs, i)) << i;
  for (int i = 0; i < Dw_System_Setting::kShortCount; ++i)
    EXPECT_EQ(s.get_short_val(i), expected(kShorts, i)) << i;
  for (int i = 0; i < Dw_System_Setting::kRealCount; ++i)
    EXPECT_DOUBLE_EQ(s.get_real_val(i), expected(kReals, i)) << i;
  for (int i = 0; i < Dw_System_Setting::kBoolCount; ++i)
    EXPECT_EQ(s.get_bool_val(i), expected(kBools, i)) << i;
  for (int i = 0; i < Dw_System_Setting::kSnapCount; ++i)
    EXPECT_EQ(s.get_snap_val(i), expected(kSnaps, i)) << i;
  EXPECT_FALSE(s.explode_text());
  // The first ten stored points start at zero in x and z.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(s.points()[i].x(), 0.0);
    EXPECT_EQ(s.points()[i].z(), 0.0);
  }
  EXPECT_STREQ(s.text1(), "");
  EXPECT_STREQ(s.text3(), "");
}

TEST(DwSystemSetting, IndexesAreClampedAtBothEnds) {
  Dw_System_Setting s;
  // 49 and 75 are clamped to the same last element, so one call writes what the other reads.
  s.set_long_val(49, 7);
  EXPECT_EQ(s.get_long_val(75), 7);
  s.set_real_val(40, 2.5);
  EXPECT_DOUBLE_EQ(s.get_real_val(29), 2.5);
  s.set_short_val(10, 3);
  EXPECT_EQ(s.get_short_val(9), 3);
  s.set_bool_val(1000, 1);
  EXPECT_EQ(s.get_bool_val(29), 1);
  s.set_snap_val(500, 4);
  EXPECT_EQ(s.get_snap_val(119), 4);

  // Negative indexes land on the first element, never before the array.
  s.set_long_val(-3, 11);
  EXPECT_EQ(s.get_long_val(0), 11);
  EXPECT_EQ(s.get_long_val(-100), 11);
  s.set_real_val(-1, 0.5);
  EXPECT_DOUBLE_EQ(s.get_real_val(0), 0.5);
  s.set_snap_val(-1, 9);
  EXPECT_EQ(s.get_snap_val(0), 9);
  // Index -1 reads element 0, which no earlier call set, so it still holds its default of 0
  // (kBools and kShorts list nothing for 0).
  EXPECT_EQ(s.get_bool_val(-1), 0);
  EXPECT_EQ(s.get_short_val(-1), 0);
}

TEST(DwSystemSetting, CopiesAreIndependent) {
  Dw_System_Setting a;
  a.set_long_val(24, 8);
  Dw_System_Setting b(a);
  b.set_long_val(24, 2);
  EXPECT_EQ(a.get_long_val(24), 8);
  EXPECT_EQ(b.get_long_val(24), 2);
  // defaults() still gives 4 for element 24, the value in kLongs, after a and b have both changed
  // it.
  EXPECT_EQ(Dw_System_Setting::defaults().get_long_val(24), 4);
}
