#include "motionlink/controller_records.h"

#include <gtest/gtest.h>

#include <random>
#include <type_traits>
#include <vector>

namespace {

// Counts how often each byte of a record is covered by a field.
struct Coverage {
  std::vector<int>& hits;
  template <class T>
  void operator()(std::size_t at, const T&) {
    for (std::size_t i = 0; i < sizeof(T); ++i) ++hits.at(at + i);
  }
};

template <class Record>
void ExpectEveryByteCoveredOnce() {
  std::vector<int> hits(Record::kSize, 0);
  Record record;
  Coverage coverage{hits};
  Record::Fields(record, coverage);
  for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i], 1) << "byte " << i << " of " << Record::kSize;
}

template <class Record>
void ExpectRoundTrip(unsigned seed) {
  std::mt19937 random(seed);
  std::array<std::uint8_t, Record::kSize> bytes;
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  EXPECT_EQ(Record::FromBytes(bytes).ToBytes(), bytes) << Record::kSize;
}

TEST(MotionRecords, FieldsCoverEveryByteExactlyOnceAndRoundTripByteForByte) {
  ExpectEveryByteCoveredOnce<_SysParamSet>();
  ExpectEveryByteCoveredOnce<_NetParamSet>();
  ExpectEveryByteCoveredOnce<_WORK_INFO_V0>();
  ExpectEveryByteCoveredOnce<_UserParamSet>();
  ExpectEveryByteCoveredOnce<_MaunParamSet>();
  for (unsigned seed : {1u, 2u, 3u}) {
    ExpectRoundTrip<_SysParamSet>(seed);
    ExpectRoundTrip<_NetParamSet>(seed);
    ExpectRoundTrip<_WORK_INFO_V0>(seed);
    ExpectRoundTrip<_UserParamSet>(seed);
    ExpectRoundTrip<_MaunParamSet>(seed);
  }
}

TEST(MotionRecords, SystemRecordFieldsSitAtTheirOffsetsLittleEndian) {
  _SysParamSet r;
  r.size = 208;
  r.magic[0] = 'V';
  r.magic[1] = 'R';
  r.cardType = 43;
  r.pulsesPerMetre[1] = 0x11223344;
  r.gapCompX = -2;
  r.laserMode[1] = 0x0102;
  r.powerOffTimeMs = 0xA0B0;
  r.backoffY = 7;
  r.reserved158[29] = 0x5C;
  auto b = r.ToBytes();
  EXPECT_EQ(b[0], 0xD0);
  EXPECT_EQ(b[1], 0x00);
  EXPECT_EQ(b[2], 'V');
  EXPECT_EQ(b[4], 43);
  EXPECT_EQ((std::vector<int>{b[52], b[53], b[54], b[55]}), (std::vector<int>{0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(b[142], 0xFE);
  EXPECT_EQ(b[143], 0xFF);
  EXPECT_EQ(b[140], 0x02);
  EXPECT_EQ(b[156], 0xB0);
  EXPECT_EQ(b[196], 7);
  EXPECT_EQ(b[187], 0x5C);
  EXPECT_TRUE(r.IsValid());

  auto off_by_one = b;
  off_by_one[0] = 207;
  EXPECT_FALSE(_SysParamSet::FromBytes(off_by_one).IsValid());
  auto wrong_magic = b;
  wrong_magic[3] = 'S';
  EXPECT_FALSE(_SysParamSet::FromBytes(wrong_magic).IsValid());
}

TEST(MotionRecords, WorkInfoNamedWordsSitAtTheirOffsets) {
  std::array<std::uint8_t, 260> bytes{};
  bytes[40] = 0x10;    // estimated seconds
  bytes[108] = 2;      // stop mode
  bytes[136] = 1;      // continuous cut
  bytes[152] = 3;      // count style
  bytes[259] = 0x80;   // last job value word, top byte
  auto info = _WORK_INFO_V0::FromBytes(bytes);
  EXPECT_EQ(info.estimatedSeconds, 0x10);
  EXPECT_EQ(info.stopMode, 2);
  EXPECT_EQ(info.continuousCut, 1);
  EXPECT_EQ(info.countStyle, 3);
  EXPECT_EQ(info.jobValues156[25], static_cast<std::int32_t>(0x80000000u));
}

TEST(MotionRecords, CheckWordIsTheByteSumBeforeIt) {
  _NetParamSet net;
  net.cardName[0] = 'A';
  net.cardName[1] = 'B';
  net.cardName[2] = 'C';
  const std::uint8_t ip[4] = {192, 168, 0, 10}, mask[4] = {255, 255, 255, 0}, gw[4] = {192, 168, 0, 1};
  std::copy(ip, ip + 4, net.ip);
  std::copy(mask, mask + 4, net.subnetMask);
  std::copy(gw, gw + 4, net.gateway);
  net.check = 0xFFFFFFFF;  // never part of the sum
  const unsigned expected = 'A' + 'B' + 'C' + (192 + 168 + 0 + 10) + (255 * 3 + 0) + (192 + 168 + 0 + 1);
  EXPECT_EQ(ParaamCheck(&net, 0), expected);
  EXPECT_EQ(ParaamCheck(net), expected);
  EXPECT_EQ(ParaamCheck(&net, 9), 0u);

  _UserParamSet user;
  for (auto& b : user.data) b = 0xFF;
  EXPECT_EQ(ParaamCheck(&user, 1), 260u * 255u);
  _MaunParamSet machine;
  machine.data[43] = 9;
  EXPECT_EQ(ParaamCheck(&machine, 2), 9u);
}

}  // namespace
