/*
 * Pins the byte layout of the controller records. Each record's Fields visitor must cover every
 * byte of kSize exactly once, and FromBytes followed by ToBytes must return random bytes
 * unchanged. Each named field, filled alone, must land only on its own offset, least significant
 * byte first. ParaamCheck must equal the byte sum of the record before its check word. CardInfo's
 * in-memory offsets and default values are fixed as well.
 */
#include "motionlink/controller_records.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <random>
#include <type_traits>
#include <vector>

namespace {

// Counts how often each byte of a record is covered by a field.
struct Coverage {
  std::vector<int>& hits;
  template <class T>
  void operator()(std::size_t at, const T&) {
    // at() throws std::out_of_range when a field runs past kSize, so an overlong layout fails the
    // test instead of writing out of bounds.
    for (std::size_t i = 0; i < sizeof(T); ++i) ++hits.at(at + i);
  }
};

template <class Record>
void ExpectEveryByteCoveredOnce() {
  // After the visit a 0 marks a byte no field owns and a 2 marks an overlap. A 4-byte field at 48
  // adds one to bytes 48..51.
  std::vector<int> hits(Record::kSize, 0);
  Record record;
  Coverage coverage{hits};
  Record::Fields(record, coverage);
  for (std::size_t i = 0; i < hits.size(); ++i)
    EXPECT_EQ(hits[i], 1) << "byte " << i << " of " << Record::kSize;
}

template <class Record>
void ExpectRoundTrip(unsigned seed) {
  // The fixed seed makes each run identical; each 32-bit draw is cut to its low byte.
  std::mt19937 random(seed);
  std::array<std::uint8_t, Record::kSize> bytes;
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  // Random bytes include the reserved ones, so any byte dropped or reordered by either direction
  // shows up here.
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

// Sets a field to the little-endian bytes at+1, at+2, ... and answers its width.
template <class T>
std::size_t Fill(T& field, std::size_t at) {
  if constexpr (std::is_array_v<T>) {
    // Only byte arrays are filled whole; wider arrays must be listed element by element, as
    // pulsesPerMetre[0] is.
    static_assert(sizeof(field[0]) == 1);
    for (std::size_t i = 0; i < std::extent_v<T>; ++i)
      field[i] = static_cast<std::remove_extent_t<T>>(at + 1 + i);
  } else {
    using U = std::make_unsigned_t<T>;
    U value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
      value = static_cast<U>(value | static_cast<U>(U((at + 1 + i) & 0xFF) << (8 * i)));
    field = static_cast<T>(value);
  }
  // The returned width is compared with the listed one, so a member of the wrong type fails even
  // when its offset is right.
  return sizeof(T);
}

template <class Record>
struct FieldAt {
  const char* name;
  std::size_t offset;
  std::size_t width;
  std::function<std::size_t(Record&, std::size_t)> fill;
};

// Each named field alone lands on exactly its bytes, least significant first.
template <class Record>
void ExpectFieldsAt(const std::vector<FieldAt<Record>>& fields) {
  for (const auto& f : fields) {
    // A fresh record for each field: every byte outside the field must read 0, so a
    // default-constructed record is expected to be all zero.
    Record record;
    EXPECT_EQ(f.fill(record, f.offset), f.width) << f.name;
    const auto bytes = record.ToBytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const bool inside = i >= f.offset && i < f.offset + f.width;
      EXPECT_EQ(bytes[i], inside ? static_cast<std::uint8_t>(i + 1) : 0) << f.name << " byte " << i;
    }
  }
}

// #name stringises the whole argument, so pulsesPerMetre[0] serves both as the label and as the
// member expression r.pulsesPerMetre[0].
#define FIELD(name, offset, width)                                                 \
  {                                                                                \
#name, offset, width, [](auto& r, std::size_t at) { return Fill(r.name, at); } \
  }

TEST(MotionRecords, NamedFieldsSitAtTheirOffsetsWithTheirWidths) {
  // Offsets between listed fields, such as 23..29, are not checked here; the coverage test above
  // still requires some field to own them.
  ExpectFieldsAt<_SysParamSet>({
      FIELD(size, 0, 2),
      FIELD(magic, 2, 2),
      FIELD(cardType, 4, 1),
      FIELD(hardVersion, 5, 1),
      FIELD(softVersion, 6, 1),
      FIELD(cardName, 7, 16),
      FIELD(language, 30, 1),
      FIELD(originCorner, 44, 1),
      FIELD(pulsesPerMetre[0], 48, 4),
      FIELD(pulsesPerMetre[1], 52, 4),
      FIELD(pulsesPerMetre[2], 56, 4),
      FIELD(pulsesPerMetreX2, 60, 4),
      FIELD(tableWidthUm, 64, 4),
      FIELD(tableHeightUm, 68, 4),
      FIELD(zTravelUm, 72, 4),
      FIELD(moveSpeed, 76, 4),
      FIELD(frameSpeed, 80, 4),
      FIELD(moveAcc, 84, 4),
      FIELD(zAcc, 88, 4),
      FIELD(zSpeed, 92, 4),
      FIELD(homeSpeed[0], 104, 4),
      FIELD(homeSpeed[1], 108, 4),
      FIELD(homeSpeed[2], 112, 4),
      FIELD(homeX, 116, 1),
      FIELD(homeY, 117, 1),
      FIELD(homeZ, 118, 1),
      FIELD(dualHead, 119, 1),
      FIELD(dualHeadMinDistUm, 120, 4),
      FIELD(pwmFrequencyHz, 124, 4),
      FIELD(maxPowerX10, 128, 2),
      FIELD(spotPowerX10, 130, 2),
      FIELD(preExcite1X10, 132, 2),
      FIELD(preExcite2X10, 134, 2),
      FIELD(spotTimeMs, 136, 2),
      FIELD(laserMode[0], 138, 2),
      FIELD(laserMode[1], 140, 2),
      FIELD(gapCompX, 142, 2),
      FIELD(gapCompY, 144, 2),
      FIELD(beltMode, 146, 1),
      FIELD(protectFlags, 147, 1),
      FIELD(gasMode, 148, 1),
      FIELD(pulseFlags, 149, 1),
      FIELD(zDirection, 151, 1),
      FIELD(noPowerOnHoming, 152, 1),
      FIELD(keyReverseFlags, 155, 1),
      FIELD(powerOffTimeMs, 156, 2),
      FIELD(stepLengthUm, 188, 4),
      FIELD(backoffX, 192, 4),
      FIELD(backoffY, 196, 4),
  });
  ExpectFieldsAt<_NetParamSet>({
      FIELD(reserved, 0, 4),
      FIELD(ip, 4, 4),
      FIELD(subnetMask, 8, 4),
      FIELD(gateway, 12, 4),
      FIELD(cardName, 16, 16),
      FIELD(check, 32, 4),
  });
  ExpectFieldsAt<_WORK_INFO_V0>({
      FIELD(startMode, 0, 4),
      FIELD(startXUm, 4, 4),
      FIELD(startYUm, 8, 4),
      FIELD(speedRatio, 12, 4),
      FIELD(powerMode, 16, 4),
      FIELD(maxPowerX10, 20, 4),
      FIELD(minPowerX10, 24, 4),
      FIELD(totalCount, 28, 4),
      FIELD(doneCount, 32, 4),
      FIELD(intervalTime, 36, 4),
      FIELD(estimatedSeconds, 40, 4),
      FIELD(drawingOriginXUm, 44, 4),
      FIELD(drawingHeightUm, 56, 4),
      FIELD(frameOriginXUm, 60, 4),
      FIELD(frameHeightUm, 72, 4),
      FIELD(travelSpeedX10, 76, 4),
      FIELD(arrayColumns, 84, 4),
      FIELD(rowPitchUm, 96, 4),
      FIELD(firstPointOffsetXUm, 100, 4),
      FIELD(firstPointOffsetYUm, 104, 4),
      FIELD(stopMode, 108, 4),
      FIELD(parkXUm, 112, 4),
      FIELD(parkYUm, 116, 4),
      FIELD(feedMode, 120, 4),
      FIELD(zAccX10, 128, 4),
      FIELD(headDistanceUm, 132, 4),
      FIELD(continuousCut, 136, 4),
      FIELD(headMode, 140, 4),
      FIELD(countStyle, 152, 4),
      FIELD(objStartCorner, 160, 4),
      FIELD(entityCount, 164, 4),
      FIELD(rowStaggerUm, 168, 4),
      FIELD(colStaggerUm, 172, 4),
      FIELD(startCorner, 176, 4),
      FIELD(redLaser, 192, 4),
  });
  // The controller list entry is held in memory in this layout.
  EXPECT_EQ(offsetof(CardInfo, ip), 16u);
  // Fields from ip onwards sit in 4-byte steps, 16 through 36.
  EXPECT_EQ(offsetof(CardInfo, subnetMask), 20u);
  EXPECT_EQ(offsetof(CardInfo, gateway), 24u);
  EXPECT_EQ(offsetof(CardInfo, selected), 28u);
  EXPECT_EQ(offsetof(CardInfo, isNetwork), 32u);
  EXPECT_EQ(offsetof(CardInfo, usbNumber), 36u);
  // A default entry has USB number 1 and both flags 0.
  const CardInfo card;
  EXPECT_EQ(card.usbNumber, 1);
  EXPECT_EQ(card.isNetwork, 0);
  EXPECT_EQ(card.selected, 0);
}

#undef FIELD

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
  // 208 is 0xD0, stored low byte first.
  EXPECT_EQ(b[0], 0xD0);
  EXPECT_EQ(b[1], 0x00);
  EXPECT_EQ(b[2], 'V');
  EXPECT_EQ(b[4], 43);
  EXPECT_EQ((std::vector<int>{b[52], b[53], b[54], b[55]}),
            (std::vector<int>{0x44, 0x33, 0x22, 0x11}));
  // -2 in two bytes is 0xFFFE, stored as FE then FF.
  EXPECT_EQ(b[142], 0xFE);
  EXPECT_EQ(b[143], 0xFF);
  // 0x0102 at offset 140 puts its low byte 0x02 first.
  EXPECT_EQ(b[140], 0x02);
  EXPECT_EQ(b[156], 0xB0);
  EXPECT_EQ(b[196], 7);
  // reserved158[29] sits at 158 + 29 = 187.
  EXPECT_EQ(b[187], 0x5C);
  // The checks below show that a size of 207 is enough to fail and that changing the second magic
  // byte is too.
  EXPECT_TRUE(r.IsValid());

  auto off_by_one = b;
  off_by_one[0] = 207;
  EXPECT_FALSE(_SysParamSet::FromBytes(off_by_one).IsValid());
  auto wrong_magic = b;
  wrong_magic[3] = 'S';
  EXPECT_FALSE(_SysParamSet::FromBytes(wrong_magic).IsValid());
}

TEST(MotionRecords, WorkInfoNamedWordsSitAtTheirOffsets) {
  // reserved196 is 16 words starting at 196, so its last word occupies 256..259 and the record
  // ends at 260.
  std::array<std::uint8_t, 260> bytes{};
  bytes[40] = 0x10;   // estimated seconds
  bytes[108] = 2;     // stop mode
  bytes[136] = 1;     // continuous cut
  bytes[152] = 3;     // count style
  bytes[259] = 0x80;  // last job value word, top byte
  auto info = _WORK_INFO_V0::FromBytes(bytes);
  EXPECT_EQ(info.estimatedSeconds, 0x10);
  EXPECT_EQ(info.stopMode, 2);
  EXPECT_EQ(info.continuousCut, 1);
  EXPECT_EQ(info.countStyle, 3);
  // The top byte 0x80 sets the sign bit of that 32-bit word.
  EXPECT_EQ(info.reserved196[15], static_cast<std::int32_t>(0x80000000u));
}

TEST(MotionRecords, CheckWordIsTheByteSumBeforeIt) {
  _NetParamSet net;
  net.cardName[0] = 'A';
  net.cardName[1] = 'B';
  net.cardName[2] = 'C';
  const std::uint8_t ip[4] = {192, 168, 0, 10}, mask[4] = {255, 255, 255, 0},
                     gw[4] = {192, 168, 0, 1};
  std::copy(ip, ip + 4, net.ip);
  std::copy(mask, mask + 4, net.subnetMask);
  std::copy(gw, gw + 4, net.gateway);
  net.check = 0xFFFFFFFF;  // never part of the sum
  // 198 + 370 + 765 + 361 = 1694. The check word itself stays out of the sum.
  const unsigned expected =
      'A' + 'B' + 'C' + (192 + 168 + 0 + 10) + (255 * 3 + 0) + (192 + 168 + 0 + 1);
  EXPECT_EQ(ParaamCheck(&net, 0), expected);
  EXPECT_EQ(ParaamCheck(net), expected);
  // The second argument selects the record kind; 0, 1 and 2 are used here, and 9 yields 0.
  EXPECT_EQ(ParaamCheck(&net, 9), 0u);

  _UserParamSet user;
  for (auto& b : user.data) b = 0xFF;
  // All 260 data bytes at 0xFF sum to 66300.
  EXPECT_EQ(ParaamCheck(&user, 1), 260u * 255u);
  _MaunParamSet machine;
  machine.data[43] = 9;
  // Only one nonzero byte, so the sum is just that byte.
  EXPECT_EQ(ParaamCheck(&machine, 2), 9u);
}

}  // namespace
