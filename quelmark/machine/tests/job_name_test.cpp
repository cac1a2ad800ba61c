// The name a job is stored under and the check of a laser file before it is
// sent: both see only bytes and text from outside.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "machine/jobfile/job_file_check.h"
#include "machine/jobfile/job_name.h"
#include "motionlink/controller_records.h"

namespace {

// Each case pairs a typed name with the text id CheckJobName returns, where 0 means accepted.
// Length is counted in the controller's bytes, not in characters. "abcdefgh" is 8 bytes and
// passes, and one more letter is refused. Four Chinese characters at two bytes each also make
// exactly 8.
TEST(JobName, TypedNamesAreCheckedInControllerBytes) {
  struct Case {
    const char* name;
    // The text id of the refusal, or 0 when the name is accepted.
    int refusal;
  };
  const Case cases[] = {
      {"abcdefgh", 0},
      {"abcdefghi", kJobNameTooLongText},
      {"", kJobNameEmptyText},
      {"ab cd", kJobNameSpaceText},
      {"a.b", kJobNameIllegalText},
      {"a/b", kJobNameIllegalText},
      {"a\\b", kJobNameIllegalText},
      {"切割零件", 0},               // four characters, eight bytes
      {"a切割零件", kJobNameTooLongText},  // nine bytes
      {"ab😀", kJobNameIllegalText},  // no such character in the controller's code page
      {"a b.c", kJobNameSpaceText},   // the space is found first
  };
  // Streaming the name makes a failure show which case it came from.
  for (const Case& c : cases) EXPECT_EQ(CheckJobName(c.name), c.refusal) << c.name;
}

// AutoJobName drops spaces, dots, slashes, backslashes and characters the code page lacks, and
// falls back to "quelmark" when nothing is left. It then cuts to 8 bytes without splitting a
// two-byte character. "abcdefg切" would be 7 + 2 = 9 bytes, so 切 is dropped and 7 bytes remain.
// "abcdef切割" keeps 切 at bytes 7–8 and loses 割.
TEST(JobName, AutomaticNamingCleansAndCutsAtACharacter) {
  struct Case {
    const char* typed;
    const char* name;
  };
  const Case cases[] = {
      {"abcdefgh", "abcdefgh"},
      {"abcdefghi", "abcdefgh"},
      {"", "quelmark"},
      {" ./\\", "quelmark"},
      {"a b.c/d\\e", "abcde"},
      {"abcdefg切", "abcdefg"},  // the character would straddle byte 8
      {"abcdef切割", "abcdef切"},
      {"ab😀cd", "abcd"},
  };
  for (const Case& c : cases) {
    const std::string name = AutoJobName(c.typed);
    EXPECT_EQ(name, c.name) << c.typed;
    // However the name was cleaned or cut, the result must fit the controller's byte limit.
    EXPECT_LE(JobNameBytes(name), kJobNameBytes) << c.typed;
  }
}

// A whole job file of a 16 × 8 thumbnail and a stream of `stream` bytes.
std::vector<std::uint8_t> JobFile(std::int32_t stream) {
  // 16 × 8 / 8 + 6 = 22 bytes of thumbnail.
  const std::int32_t thumb = 16 * 8 / 8 + 6;
  // For a 40-byte stream this is 286 + 22 + 40 = 348 bytes, zero-filled, so every byte not set
  // below reads as 0.
  std::vector<std::uint8_t> b(static_cast<std::size_t>(286 + thumb + stream), 0);
  // The two lead bytes. The check refuses the file when the first becomes 0x29.
  b[0] = 0x28;
  b[1] = 0x10;
  // Six 32-bit words at bytes 2, 6, 10, 14, 18 and 22, ending at byte 26. They describe a 260-byte
  // record at 26 (ending at 286), a 22-byte thumbnail at 286, and the stream at 308. These regions
  // follow one another and end exactly at the file's size.
  const std::int32_t words[] = {260, 26, thumb, 286, stream, 286 + thumb};
  // The words are copied in the host's byte order.
  std::memcpy(b.data() + 2, words, sizeof words);
  // Bytes 288 and 290 sit inside the thumbnail, 2 and 4 bytes past its start, and hold 16 and 8.
  b[288] = 16;
  b[290] = 8;
  return b;
}

// Writes v's four bytes in host order at `at`; the caller keeps at + 4 within the vector.
void Put(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
  std::memcpy(b.data() + at, &v, 4);
}

TEST(JobFileCheck, OnlyAHeadThatDescribesTheFileIsAccepted) {
  // A file is whole with a 40-byte stream and also with an empty one.
  EXPECT_TRUE(JobFileIsWhole(JobFile(40)));
  EXPECT_TRUE(JobFileIsWhole(JobFile(0)));
  EXPECT_FALSE(JobFileIsWhole({}));
  struct Case {
    const char* what;
    std::size_t at;
    std::int32_t value;
  };
  // Each case changes one head value by a small step, so the head no longer matches the layout
  // JobFile builds. For example, a record offset of 30 no longer follows the 26-byte head, and a
  // stream length of 41 runs one byte past the file.
  const Case cases[] = {
      {"first mark", 0, 0x29},      {"record length", 2, 261},  {"record offset", 6, 30},
      {"thumbnail length", 10, 21}, {"thumbnail offset", 14, 290}, {"stream length", 18, 41},
      {"stream offset", 22, 300},   {"negative stream", 18, -1},  {"thumbnail width", 288, 17},
  };
  for (const Case& c : cases) {
    // A fresh file for each case, so only one value differs from a whole file.
    std::vector<std::uint8_t> b = JobFile(40);
    // The first mark and the thumbnail width are single bytes; every other value is a 32-bit word.
    if (c.at == 0)
      b[0] = static_cast<std::uint8_t>(c.value);
    else if (c.at == 288)
      b[288] = static_cast<std::uint8_t>(c.value);
    else
      Put(b, c.at, c.value);
    EXPECT_FALSE(JobFileIsWhole(b)) << c.what;
  }
  // The file must end exactly where the stream does: 349 and 347 bytes are both refused.
  std::vector<std::uint8_t> longer = JobFile(40);
  longer.push_back(0);
  EXPECT_FALSE(JobFileIsWhole(longer)) << "a byte past the stream";
  std::vector<std::uint8_t> shorter = JobFile(40);
  shorter.pop_back();
  EXPECT_FALSE(JobFileIsWhole(shorter)) << "the stream cut short";
  // 291 zero bytes reach past byte 290, but the marks and lengths are all zero.
  EXPECT_FALSE(JobFileIsWhole(std::vector<std::uint8_t>(291, 0))) << "a head of zeros";
}

// The record of a job within a 600 x 400 mm travel, read back out of a
// whole file: the drawing, its frame and its copies are where the record
// says, and each either stays within the travel (0.01 mm given) or not.
TEST(JobFileCheck, WhatTheRecordCutsMustStayWithinTheTravel) {
  struct Case {
    const char* what;
    std::function<void(_WORK_INFO_V0&)> change;
    bool within;
  };
  // Converts millimetres to the record's µm words, truncating toward zero: mm(150) = 150000.
  const auto mm = [](double v) { return static_cast<std::int32_t>(v * 1000.0); };
  const Case cases[] = {
      {"inside", [](_WORK_INFO_V0&) {}, true},
      {"the whole travel, 0.01 mm over",
       [&](_WORK_INFO_V0& r) {
         // The record covers the whole 600 × 400 travel from 0 and is 0.01 mm over in each
         // direction, which the allowance still accepts.
         r.drawingOriginXUm = r.frameOriginXUm = r.drawingOriginYUm = r.frameOriginYUm = 0;
         r.drawingWidthUm = r.frameWidthUm = mm(600.01);
         r.drawingHeightUm = r.frameHeightUm = mm(400.01);
       },
       true},
      {"past in x by its place, not its size",
       [&](_WORK_INFO_V0& r) { r.drawingOriginXUm = r.frameOriginXUm = mm(450.02); }, false},
      {"past in y by its place, not its size",
       [&](_WORK_INFO_V0& r) { r.drawingOriginYUm = r.frameOriginYUm = mm(300.02); }, false},
      {"wider than the travel", [&](_WORK_INFO_V0& r) { r.frameWidthUm = mm(900); }, false},
      {"below the travel's start",
       [&](_WORK_INFO_V0& r) { r.frameOriginXUm = r.drawingOriginXUm = mm(-0.02); }, false},
      {"the frame's overscan past the drawing's end",
       [&](_WORK_INFO_V0& r) { r.frameWidthUm = mm(450.02); }, false},
      {"a length word past 2^31 read as the controller reads it",
       [](_WORK_INFO_V0& r) { r.frameHeightUm = -1; }, false},
      {"3 copies 40 wide 55 apart the drawing holds",
       [&](_WORK_INFO_V0& r) {
         // The last of three copies starts 2 × 55 = 110 mm past the first.
         r.arrayColumns = 3;
         r.columnPitchUm = mm(55);
       },
       true},
      {"5 copies 110 apart of a first copy 150 wide from x 150",
       [&](_WORK_INFO_V0& r) {
         // The fifth copy starts at 150 + 4 × 110 = 590 and ends at 740, past 600.
         r.arrayColumns = 5;
         r.columnPitchUm = mm(110);
       },
       false},
      {"4 rows 80 apart of a first copy 100 high from y 150",
       [&](_WORK_INFO_V0& r) {
         // The fourth row starts at 150 + 3 × 80 = 390 and ends at 490, past 400.
         r.arrayRows = 4;
         r.rowPitchUm = mm(80);
       },
       false},
      {"a row stagger of 460 over two rows",
       [&](_WORK_INFO_V0& r) {
         // The second row is shifted to 150 − 460 = −310, below the travel's start.
         r.arrayRows = 2;
         r.rowPitchUm = mm(100);
         r.rowStaggerUm = mm(-460);
       },
       false},
      {"two heads 300 apart, the second head's reach in the frame",
       [&](_WORK_INFO_V0& r) {
         r.headMode = 2;
         r.headDistanceUm = mm(300);
         // From x 150, a 450-wide drawing ends at 600, on the travel's edge.
         r.drawingWidthUm = r.frameWidthUm = mm(450);
       },
       true},
      {"two heads 300 apart, the second head past the travel",
       [&](_WORK_INFO_V0& r) {
         r.headMode = 2;
         r.headDistanceUm = mm(300);
         r.drawingOriginXUm = r.frameOriginXUm = mm(150);
         // 150 + 450.02 = 600.02 is 0.02 mm over, beyond the 0.01 mm allowance.
         r.drawingWidthUm = r.frameWidthUm = mm(450.02);
       },
       false},
  };
  for (const Case& c : cases) {
    _WORK_INFO_V0 record;
    // The base record puts drawing and frame at (150, 150) with a size of 150 × 100 and one copy.
    // It ends at x 300 and y 250, well inside the travel.
    record.drawingOriginXUm = record.frameOriginXUm = mm(150);
    record.drawingOriginYUm = record.frameOriginYUm = mm(150);
    record.drawingWidthUm = record.frameWidthUm = mm(150);
    record.drawingHeightUm = record.frameHeightUm = mm(100);
    record.arrayColumns = record.arrayRows = 1;
    c.change(record);
    std::vector<std::uint8_t> file = JobFile(40);
    const auto bytes = record.ToBytes();
    // The record's bytes go over the zeroed record region, which starts at byte 26.
    std::copy(bytes.begin(), bytes.end(), file.begin() + 26);
    // The file must still pass the whole-file check, so the verdict below is about the record
    // alone and not about a file that would be refused anyway.
    ASSERT_TRUE(JobFileIsWhole(file)) << c.what;
    // The record is read back out of the file, and the travel is given in millimetres.
    EXPECT_EQ(JobRecordWithinTravel(JobFileRecord(file), 600.0, 400.0), c.within) << c.what;
  }
}

TEST(JobFileCheck, TheNameIsTheFileNameLessItsLastExtension) {
  // Directories are dropped, and only the last extension goes: "a.b.cut" keeps "a.b". A name
  // without an extension stays whole.
  EXPECT_EQ(JobNameFromFile("/tmp/jobs/part1.cut"), "part1");
  EXPECT_EQ(JobNameFromFile("/tmp/jobs/a.b.cut"), "a.b");
  EXPECT_EQ(JobNameFromFile("/tmp/jobs/plain"), "plain");
}

}  // namespace
