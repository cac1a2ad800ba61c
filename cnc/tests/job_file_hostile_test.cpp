// Job files nobody should trust: every prefix of a saved file and thousands
// of seeded mutations are either refused, with drawing, module and
// "Config.ini" exactly as before, or read; never a fault of memory, and never
// more than a bounded heap for a small file. Previews leave the document
// alone.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "heap_peak.h"
#include "job_file_fixture.h"
#include "old_job_writer.h"
#include "test_support/sanitizers.h"

namespace {

constexpr std::size_t kHeapCeiling = std::size_t{256} << 20;

// The meter the limit below leans on: it sees what is held at once, not
// what passed through.
TEST(HeapPeakMeter, CountsTheMostHeldAtOnce) {
  constexpr std::size_t kBlock = std::size_t{8} << 20;
  heap_peak::Start();
  for (int i = 0; i < 3; ++i) {
    auto block = std::make_unique<char[]>(kBlock);
    block[kBlock - 1] = static_cast<char>(i);
    // Kept, so that the compiler cannot leave the allocation out.
    asm volatile("" : : "r"(block.get()) : "memory");
  }
  const std::size_t peak = heap_peak::Peak();
  EXPECT_GE(peak, kBlock);
  EXPECT_LT(peak, 2 * kBlock);
}

class HostileReads : public JobFileTest {
 protected:
  HostileReads() {
    // A drawing and module with something to lose.
    BuildMixedDrawing();
    EXPECT_EQ(Save(File("mixed.qmk")), 1);
    mixed = Bytes(File("mixed.qmk"));
    old_job::Job job;
    old_job::Section cut;
    cut.record = PresetLayerInfo();
    cut.record.layer = 2;
    old_job::Curve c;
    c.points = {Gk_Pt(), Gk_Pt(1, 1, 0)};
    cut.curves = {c, c};
    old_job::Section fill = cut;
    fill.record.layer = 6;  // a layer's records agree on what it holds
    fill.record.mode = kLayerModeEngrave;
    old_job::Group g;
    g.members = {{{Gk_Pt(), Gk_Pt(0, 1, 0)}, 3}};
    fill.groups = {g};
    job.sections = {cut, fill};
    old_job::Block b;
    old_job::BlockMember m;
    m.curve = c;
    b.members = {m};
    job.blocks = {b};
    older = old_job::Write(job, 4);
    Fresh();
  }

  // The document before each read: one curve on layer 3.
  void Fresh() {
    NewDrawing();
    AddCurve(3, {Gk_Pt(1, 2, 3), Gk_Pt(4, 5, 6)});
  }

  // Reads `bytes`; a refusal must leave everything as it was. Answers the result.
  long Attempt(const std::vector<std::uint8_t>& bytes, const std::string& what) {
    WriteBytes(File("hostile.qmk"), bytes);
    const std::string before = Everything();
    heap_peak::Start();
    const long result = Open(File("hostile.qmk"));
    const std::size_t peak = heap_peak::Peak();
    EXPECT_LT(peak, kHeapCeiling) << what;
    if (result == 1) {
      // Read whole, or with what no job could use left out, and told so.
      if (module.m_report.outcome == ReadOutcome::kDamaged) {
        EXPECT_TRUE(module.m_report.text_id == kTextArrayDropped ||
                    module.m_report.text_id == kTextObjectsDropped ||
                    module.m_report.text_id == kTextBlocksDropped ||
                    module.m_report.text_id == kTextSectionCountTooHigh)
            << what << ": " << module.m_report.message;
        EXPECT_NE(module.m_report.detail_id, 0) << what << ": " << module.m_report.message;
      }
      EXPECT_EQ(Unusable(), "") << what;
      Fresh();
    } else {
      EXPECT_TRUE(result == 0 || result == -1) << what;
      EXPECT_EQ(Everything(), before) << what << ": " << module.m_report.message;
      // What broke is told in a language text, not in the reader's words.
      EXPECT_NE(module.m_report.detail_id, 0) << what << ": " << module.m_report.message;
    }
    return result;
  }

  std::vector<std::uint8_t> mixed, older;
};

// The two long runs are suites of their own, so that they run side by side.
using HostilePrefixes = HostileReads;
using HostileMutations = HostileReads;

// Under the sanitizers every fifth length, from the whole file down: a step
// prime to the 4-byte fields cuts each kind of field at each of its bytes.
TEST_F(HostilePrefixes, EveryPrefixIsRefusedOrRead) {
  const std::size_t step = test_support::SanitizedStride(5);
  for (const std::vector<std::uint8_t>* file : {&mixed, &older}) {
    int read = 0;
    for (std::size_t cut = 0; cut <= file->size(); cut += step) {
      const std::size_t n = file->size() - cut;
      const std::vector<std::uint8_t> prefix(file->begin(), file->begin() + static_cast<long>(n));
      if (Attempt(prefix, "prefix of " + std::to_string(n) + " bytes") == 1) ++read;
      if (HasFailure()) return;
    }
    // The whole file, without its end mark, and without the block list too
    // (a body followed by three bytes at most); the sample may miss all but
    // the first.
    EXPECT_GE(read, step == 1 ? 4 : 1);
  }
}

// Puts a 32-bit value at `at`.
void Put(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4 && at + i < b.size(); ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST_F(HostileMutations, SeededMutationsAreRefusedOrRead) {
  std::mt19937 random(20240613);
  const std::uint32_t values[] = {0,          1,          2,          3,          4,
                                  5,          24,         35,         36,         45,
                                  46,         263,        264,        265,        0x7FFFFFFF,
                                  0x80000000, 0xFFFFFFFF, 0xFFFFFFFE, 0x00010000, 0x40000000,
                                  1u << 20,   1000000};
  int refused = 0, read = 0;
  // A step prime to 4 takes both files in turn under the sanitizers too.
  const int step = test_support::SanitizedStride(5);
  for (int i = 0; i < 10000; i += step) {
    std::vector<std::uint8_t> b = i % 4 == 3 ? older : mixed;
    const int kind = static_cast<int>(random() % 6);
    const std::uint32_t value = values[random() % std::size(values)];
    std::string what = "mutation " + std::to_string(i);
    switch (kind) {
      case 0:  // record size, record count, or the first record's layer index or mode
        Put(b, std::array<std::size_t, 4>{76, 80, 84, 116}[random() % 4], value);
        break;
      case 1:  // any 32-bit field: counts, sizes, kinds, point counts
        Put(b, random() % b.size(), value);
        break;
      case 2:  // a few bytes anywhere
        for (int n = 0; n < 4; ++n) b[random() % b.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
        break;
      case 3:  // cut short, then a value near the end
        b.resize(b.size() - random() % std::min<std::size_t>(b.size(), 400));
        if (b.size() > 8) Put(b, b.size() - 4 - random() % 4, value);
        break;
      case 4: {  // bytes taken out or put in
        const std::size_t at = random() % b.size();
        if (random() % 2)
          b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(std::min(b.size(), at + 1 + random() % 16)));
        else
          b.insert(b.begin() + static_cast<long>(at), 1 + random() % 16, static_cast<std::uint8_t>(random()));
        break;
      }
      default:  // the header: another layout for the same body
        b[8] = static_cast<std::uint8_t>('1' + random() % 9);
        break;
    }
    const long result = Attempt(b, what);
    (result == 1 ? read : refused)++;
    if (HasFailure()) return;
  }
  EXPECT_GT(refused, 1000 / step);
  EXPECT_GT(read, 1000 / step);
}

// `depth` block groups, each holding the next; the innermost holds a curve.
old_job::Job NestedBlocks(int depth) {
  auto chain = std::make_shared<old_job::Block>();
  old_job::BlockMember curve;
  curve.curve.points = {Gk_Pt(), Gk_Pt(1, 0, 0)};
  chain->members = {curve};
  for (int d = 1; d < depth; ++d) {
    auto outer = std::make_shared<old_job::Block>();
    old_job::BlockMember m;
    m.kind = 3;
    m.nested = chain;
    outer->members = {m};
    chain = outer;
  }
  old_job::Job job;
  job.blocks = {*chain};
  return job;
}

TEST_F(HostileReads, BlockGroupsNestedTooDeepAreRefused) {
  EXPECT_EQ(Attempt(old_job::Write(NestedBlocks(1000), 9), "1,000 nested"), -1);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kDamaged);
  EXPECT_NE(module.m_report.message.find("nested"), std::string::npos);
  EXPECT_EQ(Attempt(old_job::Write(NestedBlocks(kJobMaxBlockDepth + 1), 9), "65 nested"), -1);
  EXPECT_EQ(Attempt(old_job::Write(NestedBlocks(kJobMaxBlockDepth), 9), "64 nested"), 1);
}

TEST_F(HostileReads, PreviewsLeaveTheDocumentAlone) {
  const std::string before = Everything();
  Dw_Operation preview;
  preview.init(nullptr, "preview");
  JobFileState state;
  for (int i = 0; i < 100; ++i) {
    module.m_pOperation = &preview;
    bool abort = false;
    const long result = module.PreviewQmk(File("mixed.qmk"), abort, i % 2 == 0, state);
    module.m_pOperation = op.get();
    ASSERT_EQ(result, 1);
  }
  EXPECT_EQ(Everything(), before);
  // What the file set went into the preview's state.
  EXPECT_EQ(state.m_iFileHead.iRows, 2);
  EXPECT_EQ(state.m_ArrayLayout.dCellWidth, 22);
  EXPECT_EQ(state.m_vUsedLay.size(), 6u);
  EXPECT_EQ(state.colours[20], 0x123456);
  EXPECT_TRUE(state.has_job);
  EXPECT_EQ(state.m_ArrayLayout.vTemplateObj.size(), 2u);
  int entities = 0;
  for (Dw_Object* o = preview.drawing()->object_list().get_head(); o != nullptr; o = o->next())
    ++entities;
  EXPECT_EQ(entities, 100 * 14);
}

}  // namespace
