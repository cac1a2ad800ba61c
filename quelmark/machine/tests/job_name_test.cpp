// The name a job is stored under and the check of a laser file before it is
// sent: both see only bytes and text from outside.
#include <gmock/gmock.h>

#include <cstring>
#include <vector>

#include "machine/jobfile/job_file_check.h"
#include "machine/jobfile/job_name.h"

namespace {

TEST(JobName, TypedNamesAreCheckedInControllerBytes) {
  struct Case {
    const char* name;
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
  for (const Case& c : cases) EXPECT_EQ(CheckJobName(c.name), c.refusal) << c.name;
}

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
    EXPECT_LE(JobNameBytes(name), kJobNameBytes) << c.typed;
  }
}

// A whole job file of a 16 × 8 thumbnail and a stream of `stream` bytes.
std::vector<std::uint8_t> JobFile(std::int32_t stream) {
  const std::int32_t thumb = 16 * 8 / 8 + 6;
  std::vector<std::uint8_t> b(static_cast<std::size_t>(286 + thumb + stream), 0);
  b[0] = 0x28;
  b[1] = 0x10;
  const std::int32_t words[] = {260, 26, thumb, 286, stream, 286 + thumb};
  std::memcpy(b.data() + 2, words, sizeof words);
  b[288] = 16;
  b[290] = 8;
  return b;
}

void Put(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
  std::memcpy(b.data() + at, &v, 4);
}

TEST(JobFileCheck, OnlyAHeadThatDescribesTheFileIsAccepted) {
  EXPECT_TRUE(JobFileIsWhole(JobFile(40)));
  EXPECT_TRUE(JobFileIsWhole(JobFile(0)));
  EXPECT_FALSE(JobFileIsWhole({}));
  struct Case {
    const char* what;
    std::size_t at;
    std::int32_t value;
  };
  const Case cases[] = {
      {"first mark", 0, 0x29},      {"record length", 2, 261},  {"record offset", 6, 30},
      {"thumbnail length", 10, 21}, {"thumbnail offset", 14, 290}, {"stream length", 18, 41},
      {"stream offset", 22, 300},   {"negative stream", 18, -1},  {"thumbnail width", 288, 17},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> b = JobFile(40);
    if (c.at == 0)
      b[0] = static_cast<std::uint8_t>(c.value);
    else if (c.at == 288)
      b[288] = static_cast<std::uint8_t>(c.value);
    else
      Put(b, c.at, c.value);
    EXPECT_FALSE(JobFileIsWhole(b)) << c.what;
  }
  std::vector<std::uint8_t> longer = JobFile(40);
  longer.push_back(0);
  EXPECT_FALSE(JobFileIsWhole(longer)) << "a byte past the stream";
  std::vector<std::uint8_t> shorter = JobFile(40);
  shorter.pop_back();
  EXPECT_FALSE(JobFileIsWhole(shorter)) << "the stream cut short";
  EXPECT_FALSE(JobFileIsWhole(std::vector<std::uint8_t>(291, 0))) << "a head of zeros";
}

TEST(JobFileCheck, TheNameIsTheFileNameLessItsLastExtension) {
  EXPECT_EQ(JobNameFromFile("/tmp/jobs/part1.cut"), "part1");
  EXPECT_EQ(JobNameFromFile("/tmp/jobs/a.b.cut"), "a.b");
  EXPECT_EQ(JobNameFromFile("/tmp/jobs/plain"), "plain");
}

}  // namespace
