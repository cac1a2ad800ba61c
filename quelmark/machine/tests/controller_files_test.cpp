// Names of the controller's file list and the information record's values,
// without a controller.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine/files/controller_files.h"
#include "motionlink/controller_records.h"
#include "platform/dialogs/dialog.h"

namespace {

TEST(ControllerFiles, NamesAreSixteenByteFieldsInTheProgramsCodePage) {
  // Zero-filled, so every byte the copies below leave untouched is zero, and names[3] stays a
  // field of zeros.
  unsigned char names[5][16] = {};
  std::memcpy(names[0], "ABCDEFGHIJKLMNOP", 16);  // no terminating zero
  std::memcpy(names[1], "\xD1\xF9\xC6\xB7", 4);    // two characters in code page 936
  std::memcpy(names[2], "Cutpoint", 8);
  // names[3] is empty: the list ends there.
  std::memcpy(names[4], "after", 5);
  // Count and capacity are both 5, yet only three names come back, because names[3] ends the list
  // and "after" in names[4] is never returned.
  EXPECT_EQ(ControllerFileNames(names, 5, 5),
            (std::vector<std::string>{"ABCDEFGHIJKLMNOP", "样品", "Cutpoint"}));
  EXPECT_EQ(ControllerFileNames(names, 2, 5).size(), 2u) << "the count is what was copied";
  // A count of 9 is cut to the capacity of 1, which gives only the first name.
  EXPECT_EQ(ControllerFileNames(names, 9, 1).size(), 1u) << "never past the capacity";
  // A negative count and a null array both give an empty list.
  EXPECT_TRUE(ControllerFileNames(names, -3, 5).empty());
  EXPECT_TRUE(ControllerFileNames(nullptr, 3, 5).empty());
  // The limit counts characters, not bytes: nine characters become eight, and "Cutpoint2" loses
  // its ninth.
  EXPECT_EQ(ControllerFileName("样品测试文件一二三", 8), "样品测试文件一二");
  EXPECT_EQ(ControllerFileName("Cutpoint2", 8), "Cutpoint");
}

TEST(ControllerFiles, InformationValuesGoBackAsTheyCameOrAreRefused) {
  _WORK_INFO_V0 r;
  r.startMode = 1;
  r.startXUm = 12345;
  r.startYUm = 678;
  r.maxPowerX10 = 305;
  r.minPowerX10 = 99;
  r.stopMode = 2;
  r.parkXUm = -1;  // read unsigned: 4294967.295 mm
  r.parkYUm = 2000;
  r.estimatedSeconds = 77;
  // Powers come back in percent from tenths (305 becomes 30.5) and positions in millimetres from
  // micrometres (12345 becomes 12.345).
  FileInfoValues v = FileInfoFromRecord(r);
  EXPECT_DOUBLE_EQ(v.max_power, 30.5);
  EXPECT_DOUBLE_EQ(v.min_power, 9.9);
  EXPECT_DOUBLE_EQ(v.start_x, 12.345);
  EXPECT_DOUBLE_EQ(v.park_x, 4294967.295);
  // Written over a copy of r, so fields that FileInfoValues does not carry keep r's contents.
  _WORK_INFO_V0 back = r;
  ASSERT_TRUE(FileInfoToRecord(v, back));
  EXPECT_EQ(back.maxPowerX10, 305);
  EXPECT_EQ(back.minPowerX10, 99);
  // startMode is 1 here, not the custom mode 3 used in the refused cases, so the start point goes
  // back as zero.
  EXPECT_EQ(back.startXUm, 0) << "start point only in the custom start mode";
  EXPECT_EQ(back.startYUm, 0);
  // park_x of 4294967.295 mm returns to 4294967295 µm, which is the same 32-bit pattern as -1.
  EXPECT_EQ(back.parkXUm, -1);
  EXPECT_EQ(back.parkYUm, 2000);
  EXPECT_EQ(back.estimatedSeconds, 77) << "fields the dialog does not show stay";

  struct Refused {
    const char* what;
    void (*change)(FileInfoValues&);
  };
  // Each case changes one value of v: 5e8 % is 5e9 tenths and 4294967.296 mm is 4294967296 µm, and
  // both exceed the largest unsigned 32-bit value, 4294967295.
  const Refused refused[] = {
      {"power past 32 bits", [](FileInfoValues& x) { x.max_power = 5e8; }},
      {"negative power", [](FileInfoValues& x) { x.min_power = -0.1; }},
      {"park past 32 bits", [](FileInfoValues& x) { x.park_x = 4294967.296; }},
      {"negative custom start", [](FileInfoValues& x) { x.start_mode = 3; x.start_x = -1; }},
      {"no start mode", [](FileInfoValues& x) { x.start_mode = -1; }},
      {"stop mode past the list", [](FileInfoValues& x) { x.stop_mode = 3; }},
  };
  for (const Refused& c : refused) {
    FileInfoValues x = v;
    c.change(x);
    _WORK_INFO_V0 untouched = r;
    EXPECT_FALSE(FileInfoToRecord(x, untouched)) << c.what;
    // A refused value must leave the record byte for byte as it was, so a refusal writes none of
    // the values, not even those that passed.
    EXPECT_EQ(untouched.ToBytes(), r.ToBytes()) << c.what;
  }
}

// The dialog shows millimetres with up to 15 digits and reads them back: every
// micrometre value comes back as it was (4.007 mm was read as 4006 µm).
TEST(ControllerFiles, EveryMicrometreValueSurvivesItsShownMillimetres) {
  std::vector<std::uint32_t> values;
  // Every value from 0 to 199999 µm, then the unsigned maximum, the values on both sides of the
  // signed edge, and one large value.
  for (std::uint32_t um = 0; um < 200000; ++um) values.push_back(um);
  for (std::uint32_t um : {4294967295u, 4294967294u, 2147483648u, 2147483647u, 123456789u})
    values.push_back(um);
  _WORK_INFO_V0 r;
  // Custom start mode, so the start coordinates are written back and compared as well.
  r.startMode = 3;
  r.stopMode = 2;
  int drifted = 0;
  for (std::uint32_t um : values) {
    // Values above 2147483647 go into the signed field as the negative number with the same bits.
    r.startXUm = r.parkYUm = static_cast<std::int32_t>(um);
    FileInfoValues v = FileInfoFromRecord(r);
    // The dialog's round trip is repeated here: each millimetre value is formatted as text and
    // parsed back before it is written.
    for (double* mm : {&v.start_x, &v.park_y})
      *mm = *platform::ParseDouble(platform::FormatDouble(*mm));
    _WORK_INFO_V0 back = r;
    ASSERT_TRUE(FileInfoToRecord(v, back)) << um;
    // Every drift is counted, but only the first five are reported.
    if (back.ToBytes() != r.ToBytes() && ++drifted <= 5) ADD_FAILURE() << um << " µm drifted";
  }
  EXPECT_EQ(drifted, 0);
}

}  // namespace
