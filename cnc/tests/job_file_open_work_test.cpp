// An open of a job file works in step with the file's size, whatever its
// bytes spell: lead sections nested one inside another in the last path of
// the leads (a place for the leads every 48 bytes), many lead entries for
// one long curve, and either beside a lead no table reaches or a record of
// the leads' place that is missing, damaged or lies; many short tries
// back over a file larger than what the reader holds of it. The work is
// counted as the reader does it (every byte each time it is read, and the
// contours the leads are checked against and drawn again from), and as
// the system counts what it read from the disk, never timed, and
// the stop question is asked between any two parts of about a file's
// worth of it. What the open keeps is the reading the rest of the file
// reads up to, and what it leaves out it says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/report_texts.h"
#include "crafted_job_files.h"
#include "job_file_fixture.h"
#include "jobfile/job_reader.h"
#include "platform/base/scoped_value.h"

// A namespace of its own: the test programs are built in unity batches.
namespace open_work {

using crafted_job::ManyEntriesFile;
using crafted_job::ManyTriesFile;
using crafted_job::NestedFile;
using crafted_job::Record;
using crafted_job::Work;

class JobFileOpenWorkTest : public JobFileTest {
 protected:
  // Opens `bytes` through the reader alone, counting.
  Work Count(const std::vector<std::uint8_t>& bytes) {
    WriteBytes(File("counted.qmk"), bytes);
    return crafted_job::CountOpen(File("counted.qmk"), module);
  }

  // Opens `bytes` as a person does.
  long OpenBytes(const std::vector<std::uint8_t>& bytes) {
    WriteBytes(File("open.qmk"), bytes);
    NewDrawing();
    return Open(File("open.qmk"));
  }

  // The work stays within the bound the reader states, what the disk gave
  // the reader too, and the stop question is heard after a file's worth of
  // it at most.
  static void ExpectBounded(const Work& w) {
    EXPECT_TRUE(w.read);
    EXPECT_LE(w.work, jobfile::MostOpenWork(w.size)) << w.work / w.size << " times the file";
    ASSERT_GE(w.from_disk, 0) << "the system does not say what the open read";
    EXPECT_LE(static_cast<std::uint64_t>(w.from_disk), jobfile::MostOpenWork(w.size))
        << w.from_disk / static_cast<std::int64_t>(w.size) << " times the file from the disk";
    EXPECT_LE(w.widest_gap, w.size + (std::uint64_t{64} << 10));
  }
};

// About 100 KB, some 1,000 places for the leads: read at each place, the
// file would be read a thousand times over.
TEST_F(JobFileOpenWorkTest, NestedLeadSectionsOpenWithinTheBound) {
  constexpr std::size_t kPoints = 2000;
  for (const bool far : {false, true}) {
    // The leads as the file holds them, read whole: the nested sections
    // are the long curve's cutting path, nothing more.
    ASSERT_EQ(OpenBytes(NestedFile(kPoints, false, true, Record::kTrue)), 1);
    ASSERT_TRUE(module.m_report.ok()) << module.m_report.message;
    std::map<int, std::string> leads = Leads();
    ASSERT_EQ(leads.size(), 3u);
    if (far) leads.erase(101);
    for (const Record record :
         {Record::kTrue, Record::kNone, Record::kCheckFlipped, Record::kSaysNone}) {
      SCOPED_TRACE(std::string(crafted_job::Name(record)) +
                   (far ? ", a lead beyond any table" : ""));
      const std::vector<std::uint8_t> bytes = NestedFile(kPoints, far, true, record);
      ExpectBounded(Count(bytes));
      ASSERT_EQ(OpenBytes(bytes), 1);
      EXPECT_EQ(Leads(), leads) << "the real leads, none made of the spelt sections";
      if (far) {
        EXPECT_EQ(module.m_report.text_id, kTextSomeLeadsDropped) << module.m_report.message;
        EXPECT_EQ(module.m_report.detail_id, report_text::kLeadsFarFromCurves);
      } else {
        EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
      }
      if (HasFailure()) return;
    }
  }
}

// The cost grows with the file, not faster: the worst of the nested files
// at four times the size costs about four times the work.
TEST_F(JobFileOpenWorkTest, TheWorkGrowsInStepWithTheFile) {
  const Work small = Count(NestedFile(1000, true, true, Record::kSaysNone));
  const Work large = Count(NestedFile(4000, true, true, Record::kSaysNone));
  ExpectBounded(small);
  ExpectBounded(large);
  const double per_byte_small = static_cast<double>(small.work) / static_cast<double>(small.size);
  const double per_byte_large = static_cast<double>(large.work) / static_cast<double>(large.size);
  EXPECT_LT(per_byte_large, 1.25 * per_byte_small);
}

// A sound file is read once: its bytes, the record of its leads' place
// and the end mark, each once.
TEST_F(JobFileOpenWorkTest, ASoundFileIsReadOnce) {
  for (const Record record : {Record::kTrue, Record::kNone}) {
    SCOPED_TRACE(crafted_job::Name(record));
    const Work w = Count(NestedFile(2000, false, false, record));
    EXPECT_TRUE(w.read);
    // An earlier build's file: its leads are searched for, a look at each
    // byte more.
    const std::uint64_t passes = record == Record::kTrue ? 1 : 2;
    EXPECT_LE(w.bytes, passes * w.size + 1024);
  }
}

// Thousands of entries naming one long curve: the writers never write two
// for a curve, so which is its own nobody can tell; the curve opens
// without leads, told, and every other curve with its own.
TEST_F(JobFileOpenWorkTest, ManyEntriesForOneCurveAreToldAndCostTheirBytes) {
  for (const std::size_t entries : {std::size_t{1}, std::size_t{4000}}) {
    SCOPED_TRACE(std::to_string(entries) + " entries for the long curve");
    const std::vector<std::uint8_t> bytes = ManyEntriesFile(4000, entries);
    ExpectBounded(Count(bytes));
    ASSERT_EQ(OpenBytes(bytes), 1);
    const std::map<int, std::string> leads = Leads();
    EXPECT_EQ(leads.count(101), 1u);
    if (entries == 1) {
      EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
      EXPECT_EQ(leads.count(100), 1u);
      continue;
    }
    EXPECT_EQ(leads.count(100), 0u);
    EXPECT_EQ(module.m_report.text_id, kTextSomeLeadsDropped) << module.m_report.message;
    EXPECT_EQ(module.m_report.detail_id, report_text::kLeadsOfCurvesNamedTwice);
    EXPECT_EQ(module.m_report.detail_args, std::vector<std::string>{"1"});
  }
}

// Each try goes back a few bytes before the last, over a file larger than
// what the reader holds of it at once: what the disk gives it again after
// each such step back is work too, counted against the open's allowance.
TEST_F(JobFileOpenWorkTest, WhatTheDiskGivesAgainIsCounted) {
  const std::vector<std::uint8_t> bytes = ManyTriesFile(40000);
  ASSERT_GT(bytes.size(), std::size_t{300} << 10);
  ExpectBounded(Count(bytes));
  // The counts as they stand are kept, and the lead beyond any table told.
  ASSERT_EQ(OpenBytes(bytes), 1);
  EXPECT_EQ(Entities().size(), 40001u);
  EXPECT_TRUE(Leads().empty());
  EXPECT_EQ(module.m_report.text_id, kTextSomeLeadsDropped) << module.m_report.message;
  EXPECT_EQ(module.m_report.detail_id, report_text::kLeadsFarFromCurves);
}

// With no allowance left for any other try, the open keeps the counts as
// they stand with the leads their block list reads up to, and says what it
// left out.
TEST_F(JobFileOpenWorkTest, PastTheAllowanceTheBestReadingIsKeptAndTold) {
  const platform::ScopedValue<jobfile::OpenAllowance> none(jobfile::open_allowance(), {0, 0});
  for (const Record record : {Record::kTrue, Record::kNone}) {
    SCOPED_TRACE(crafted_job::Name(record));
    const std::vector<std::uint8_t> bytes = NestedFile(2000, true, true, record);
    ExpectBounded(Count(bytes));
    ASSERT_EQ(OpenBytes(bytes), 1);
    EXPECT_EQ(Leads().size(), 2u);
    EXPECT_EQ(module.m_report.text_id, kTextSomeLeadsDropped) << module.m_report.message;
  }
}

}  // namespace open_work
