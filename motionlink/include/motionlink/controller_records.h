#pragma once
// The controller's fixed binary records. On the wire every record is
// little-endian and exactly its size; ToBytes and FromBytes move the fields one
// by one, and reserved bytes travel back as they came.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// System parameters (208 bytes).
struct _SysParamSet {
  static constexpr std::size_t kSize = 208;

  std::uint16_t size = 0;  // 208 in a valid record
  char magic[2] = {};      // "VR" in a valid record
  std::uint8_t cardType = 0;
  std::uint8_t hardVersion = 0;
  std::uint8_t softVersion = 0;
  char cardName[16] = {};  // zero padded, not always terminated
  std::uint8_t reserved23[7] = {};
  std::uint8_t language = 0;
  std::uint8_t reserved31[13] = {};
  std::uint8_t originCorner = 0;  // 0 top left, 1 top right, 2 bottom left, 3 bottom right
  std::uint8_t reserved45[3] = {};
  std::uint32_t pulsesPerMetre[3] = {};  // X, Y, Z
  std::uint32_t pulsesPerMetreX2 = 0;
  std::uint32_t tableWidthUm = 0;
  std::uint32_t tableHeightUm = 0;
  std::uint32_t zTravelUm = 0;
  std::uint32_t moveSpeed = 0;
  std::uint32_t frameSpeed = 0;
  std::uint32_t moveAcc = 0;
  std::uint32_t zAcc = 0;
  std::uint32_t zSpeed = 0;
  std::uint8_t reserved96[8] = {};
  std::uint32_t homeSpeed[3] = {};
  std::uint8_t homeX = 0;
  std::uint8_t homeY = 0;
  std::uint8_t homeZ = 0;
  std::uint8_t dualHead = 0;
  std::uint32_t dualHeadMinDistUm = 0;
  std::uint32_t pwmFrequencyHz = 0;
  std::uint16_t maxPowerX10 = 0;
  std::uint16_t spotPowerX10 = 0;
  std::uint16_t preExcite1X10 = 0;
  std::uint16_t preExcite2X10 = 0;
  std::uint16_t spotTimeMs = 0;
  std::uint16_t laserMode[2] = {};
  std::int16_t gapCompX = 0;
  std::int16_t gapCompY = 0;
  std::uint8_t beltMode = 0;
  std::uint8_t protectFlags = 0;
  std::uint8_t gasMode = 0;
  std::uint8_t pulseFlags = 0;
  std::uint8_t reserved150[1] = {};
  std::uint8_t zDirection = 0;
  std::uint8_t noPowerOnHoming = 0;
  std::uint8_t reserved153[2] = {};
  std::uint8_t keyReverseFlags = 0;
  std::uint16_t powerOffTimeMs = 0;
  std::uint8_t reserved158[30] = {};
  std::uint32_t stepLengthUm = 0;
  std::uint32_t backoffX = 0;
  std::uint32_t backoffY = 0;
  std::uint8_t reserved200[8] = {};

  // Accepted only with size 208 and magic "VR".
  bool IsValid() const { return size == kSize && magic[0] == 'V' && magic[1] == 'R'; }

  std::array<std::uint8_t, kSize> ToBytes() const;
  static _SysParamSet FromBytes(std::span<const std::uint8_t, kSize> bytes);

  // Calls visit(offset, field) for every field in wire order.
  template <class Self, class Visit>
  static void Fields(Self& r, Visit&& v) {
    v(0, r.size);
    v(2, r.magic);
    v(4, r.cardType);
    v(5, r.hardVersion);
    v(6, r.softVersion);
    v(7, r.cardName);
    v(23, r.reserved23);
    v(30, r.language);
    v(31, r.reserved31);
    v(44, r.originCorner);
    v(45, r.reserved45);
    v(48, r.pulsesPerMetre);
    v(60, r.pulsesPerMetreX2);
    v(64, r.tableWidthUm);
    v(68, r.tableHeightUm);
    v(72, r.zTravelUm);
    v(76, r.moveSpeed);
    v(80, r.frameSpeed);
    v(84, r.moveAcc);
    v(88, r.zAcc);
    v(92, r.zSpeed);
    v(96, r.reserved96);
    v(104, r.homeSpeed);
    v(116, r.homeX);
    v(117, r.homeY);
    v(118, r.homeZ);
    v(119, r.dualHead);
    v(120, r.dualHeadMinDistUm);
    v(124, r.pwmFrequencyHz);
    v(128, r.maxPowerX10);
    v(130, r.spotPowerX10);
    v(132, r.preExcite1X10);
    v(134, r.preExcite2X10);
    v(136, r.spotTimeMs);
    v(138, r.laserMode);
    v(142, r.gapCompX);
    v(144, r.gapCompY);
    v(146, r.beltMode);
    v(147, r.protectFlags);
    v(148, r.gasMode);
    v(149, r.pulseFlags);
    v(150, r.reserved150);
    v(151, r.zDirection);
    v(152, r.noPowerOnHoming);
    v(153, r.reserved153);
    v(155, r.keyReverseFlags);
    v(156, r.powerOffTimeMs);
    v(158, r.reserved158);
    v(188, r.stepLengthUm);
    v(192, r.backoffX);
    v(196, r.backoffY);
    v(200, r.reserved200);
  }
};

// Network parameters (36 bytes); `check` is ParaamCheck(record, 0).
struct _NetParamSet {
  static constexpr std::size_t kSize = 36;

  std::uint8_t reserved[4] = {};
  std::uint8_t ip[4] = {};  // first octet first
  std::uint8_t subnetMask[4] = {};
  std::uint8_t gateway[4] = {};
  char cardName[16] = {};
  std::uint32_t check = 0;

  std::array<std::uint8_t, kSize> ToBytes() const;
  static _NetParamSet FromBytes(std::span<const std::uint8_t, kSize> bytes);

  template <class Self, class Visit>
  static void Fields(Self& r, Visit&& v) {
    v(0, r.reserved);
    v(4, r.ip);
    v(8, r.subnetMask);
    v(12, r.gateway);
    v(16, r.cardName);
    v(32, r.check);
  }
};

// Opaque parameter blocks of the controller whose last four bytes hold the
// byte sum of everything before them.
template <std::size_t N>
struct ParameterBlock {
  static constexpr std::size_t kSize = N;

  std::uint8_t data[N - 4] = {};
  std::uint32_t check = 0;

  std::array<std::uint8_t, N> ToBytes() const;
  static ParameterBlock FromBytes(std::span<const std::uint8_t, N> bytes);

  template <class Self, class Visit>
  static void Fields(Self& r, Visit&& v) {
    v(0, r.data);
    v(N - 4, r.check);
  }
};
using _UserParamSet = ParameterBlock<264>;
using _MaunParamSet = ParameterBlock<48>;

// Information of a stored job (260 bytes, all little-endian 32-bit words;
// positions and sizes in micrometres). The job preparation fills the job
// fields, the download dialog the run fields; words without a name are
// carried as they came.
struct _WORK_INFO_V0 {
  static constexpr std::size_t kSize = 260;

  std::int32_t startMode = 0;  // 0 immediate, 1 fixed point, 2 software, 3 custom
  std::int32_t startXUm = 0;   // the job's home point
  std::int32_t startYUm = 0;
  std::int32_t speedRatio = 0;   // every job writes 100
  std::int32_t powerMode = 0;    // 0 automatic, 1 manual; every job writes 0
  std::int32_t maxPowerX10 = 0;  // every job writes 300
  std::int32_t minPowerX10 = 0;  // every job writes 100
  std::int32_t totalCount = 0;
  std::int32_t doneCount = 0;
  std::int32_t intervalTime = 0;
  std::int32_t estimatedSeconds = 0;
  std::int32_t drawingOriginXUm = 0;  // lower-left corner of the drawing (or of its array)
  std::int32_t drawingOriginYUm = 0;
  std::int32_t drawingWidthUm = 0;
  std::int32_t drawingHeightUm = 0;
  std::int32_t frameOriginXUm = 0;  // lower-left corner of the job frame
  std::int32_t frameOriginYUm = 0;
  std::int32_t frameWidthUm = 0;
  std::int32_t frameHeightUm = 0;
  std::int32_t travelSpeedX10 = 0;  // mm/s × 10
  std::int32_t travelAccX10 = 0;    // mm/s² × 10
  std::int32_t arrayColumns = 0;
  std::int32_t arrayRows = 0;
  std::int32_t columnPitchUm = 0;
  std::int32_t rowPitchUm = 0;
  std::int32_t firstPointOffsetXUm = 0;  // the first cut point from the job origin
  std::int32_t firstPointOffsetYUm = 0;
  std::int32_t stopMode = 0;  // 0 back to the start, 1 to the origin, 2 custom
  std::int32_t parkXUm = 0;
  std::int32_t parkYUm = 0;
  std::int32_t feedMode = 0;  // 0 none, 1/2 Z before/after, 241/242 push plate, 255 by the head
  std::int32_t feedLengthUm = 0;
  std::int32_t zAccX10 = 0;
  std::int32_t headDistanceUm = 0;
  std::int32_t continuousCut = 0;  // byte 136
  std::int32_t headMode = 0;       // 0 single head, 1 smart, 2 manual, 3 mirror
  std::int32_t reserved144[2] = {};
  std::int32_t countStyle = 0;  // byte 152
  std::int32_t reserved156 = 0;
  std::int32_t objStartCorner = 0;  // 0..3 corners of the drawing, 4 its centre
  std::int32_t entityCount = 0;
  std::int32_t rowStaggerUm = 0;
  std::int32_t colStaggerUm = 0;
  std::int32_t startCorner = 0;  // corner 0..3 the array starts from
  std::int32_t reserved180[3] = {};
  std::int32_t redLaser = 0;  // 1: layer 2 is cut by the second laser
  std::int32_t reserved196[16] = {};

  std::array<std::uint8_t, kSize> ToBytes() const;
  static _WORK_INFO_V0 FromBytes(std::span<const std::uint8_t, kSize> bytes);

  template <class Self, class Visit>
  static void Fields(Self& r, Visit&& v) {
    v(0, r.startMode);
    v(4, r.startXUm);
    v(8, r.startYUm);
    v(12, r.speedRatio);
    v(16, r.powerMode);
    v(20, r.maxPowerX10);
    v(24, r.minPowerX10);
    v(28, r.totalCount);
    v(32, r.doneCount);
    v(36, r.intervalTime);
    v(40, r.estimatedSeconds);
    v(44, r.drawingOriginXUm);
    v(48, r.drawingOriginYUm);
    v(52, r.drawingWidthUm);
    v(56, r.drawingHeightUm);
    v(60, r.frameOriginXUm);
    v(64, r.frameOriginYUm);
    v(68, r.frameWidthUm);
    v(72, r.frameHeightUm);
    v(76, r.travelSpeedX10);
    v(80, r.travelAccX10);
    v(84, r.arrayColumns);
    v(88, r.arrayRows);
    v(92, r.columnPitchUm);
    v(96, r.rowPitchUm);
    v(100, r.firstPointOffsetXUm);
    v(104, r.firstPointOffsetYUm);
    v(108, r.stopMode);
    v(112, r.parkXUm);
    v(116, r.parkYUm);
    v(120, r.feedMode);
    v(124, r.feedLengthUm);
    v(128, r.zAccX10);
    v(132, r.headDistanceUm);
    v(136, r.continuousCut);
    v(140, r.headMode);
    v(144, r.reserved144);
    v(152, r.countStyle);
    v(156, r.reserved156);
    v(160, r.objStartCorner);
    v(164, r.entityCount);
    v(168, r.rowStaggerUm);
    v(172, r.colStaggerUm);
    v(176, r.startCorner);
    v(180, r.reserved180);
    v(192, r.redLaser);
    v(196, r.reserved196);
  }
};

// One controller of the link's list. Held in memory only.
struct CardInfo {
  char name[16] = {};       // raw name bytes (code page 936), not always terminated
  std::uint8_t ip[4] = {};  // first octet first
  std::uint8_t subnetMask[4] = {};
  std::uint8_t gateway[4] = {};
  std::uint8_t selected = 0;  // 1 for the connected controller
  std::uint8_t padding[3] = {};
  std::int32_t isNetwork = 0;  // 1 network, 0 USB
  std::int32_t usbNumber = 1;
};
static_assert(sizeof(CardInfo) == 40);

// Byte sum of a parameter record without its trailing check word. The record
// size follows the type: 0 network (36), 1 user (264), 2 machine (48), 3 (52),
// any other type 4, which sums nothing.
unsigned ParaamCheck(const void* record, unsigned char type);
// The same over a record's wire bytes.
unsigned ParaamCheck(const _NetParamSet& record);
