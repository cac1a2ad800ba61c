// The trimming pass looks for crossings through an index of record boxes; it
// must find exactly what a scan of every later record finds.
#include "planar/offset_trimming.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "geomkit/planar/planar_algorithms.h"

namespace {

using gk_offset::TrimRule;
using Records = std::vector<Gk_Offset_Segment>;

// Every later joined record is tested; the nearest crossing wins.
Records exhaustive_trim(Records r, TrimRule rule) {
  Records kept;
  const int k = static_cast<int>(r.size());
  const int last_c = rule == TrimRule::closed ? k - 2 : k - 1;
  int c = 0;
  while (c <= last_c) {
    if (!r[c].joined()) {
      ++c;
      continue;
    }
    const int stop = rule == TrimRule::closed && kept.empty() ? k - 1 : k;
    int winner = -1;
    Gk_Pt at;
    double best = 1e10;
    for (int i = c + 1; i < stop; ++i) {
      Gk_Pt x;
      if (!r[i].joined() ||
          !two_segments_intersection_new(r[c].start, r[c].end, r[i].start, r[i].end, x)) {
        continue;
      }
      const double d2 = (x.x() - r[c].start.x()) * (x.x() - r[c].start.x()) +
                        (x.y() - r[c].start.y()) * (x.y() - r[c].start.y());
      if (d2 < best) {
        best = d2;
        winner = i;
        at = x;
      }
    }
    if (winner >= 0) {
      r[c].end = at;
      kept.push_back(r[c]);
      r[winner].start = at;
      c = winner;
    } else if (rule == TrimRule::closed) {
      ++c;
    } else {
      kept.push_back(r[c]);
      return kept;
    }
  }
  if (rule == TrimRule::closed && k > 0) {
    kept.push_back(r[k - 1]);
  }
  return kept;
}

// A chain of records along a random walk that doubles back on itself, so
// that many records cross; some joints are left open or meet only within
// resabs, some records are free, some have length zero.
Records random_chain(std::mt19937& rng, int k) {
  std::uniform_real_distribution<double> step(-10.0, 10.0);
  std::uniform_int_distribution<int> pick(0, 9);
  Records r;
  Gk_Pt at(0, 0, 0);
  for (int i = 0; i < k; ++i) {
    Gk_Pt next(at.x() + step(rng), at.y() + step(rng), 0);
    if (pick(rng) == 0) {
      next = at;
    }
    Gk_Offset_Segment s{at, next, 1, 1};
    if (pick(rng) == 0) {
      s.start_mark = s.end_mark = -1;
    } else if (pick(rng) == 0) {
      s.end_mark = -1;
    }
    r.push_back(s);
    switch (pick(rng)) {
      case 0:  // an open joint
        at = Gk_Pt(next.x() + step(rng), next.y(), 0);
        break;
      case 1:  // ends that meet within resabs only
      case 2:
        at = Gk_Pt(next.x() + (step(rng) > 0 ? 4e-7 : -4e-7),
                   next.y() + (step(rng) > 0 ? 4e-7 : -4e-7), 0);
        break;
      default:
        at = next;
    }
  }
  return r;
}

// The kept records, copied out as they stand after the pass.
Records kept_records(Records& r, TrimRule rule) {
  Records kept;
  for (const int i : gk_offset::trim_records(r, rule)) {
    kept.push_back(r[static_cast<size_t>(i)]);
  }
  return kept;
}

void expect_same(const Records& got, const Records& want, int seed) {
  ASSERT_EQ(got.size(), want.size()) << "seed " << seed;
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(got[i].start.x(), want[i].start.x()) << "seed " << seed << " record " << i;
    ASSERT_EQ(got[i].start.y(), want[i].start.y()) << "seed " << seed << " record " << i;
    ASSERT_EQ(got[i].end.x(), want[i].end.x()) << "seed " << seed << " record " << i;
    ASSERT_EQ(got[i].end.y(), want[i].end.y()) << "seed " << seed << " record " << i;
  }
}

TEST(GkOffsetTrimming, IndexedSearchMatchesExhaustiveScan) {
  for (int seed = 0; seed < 300; ++seed) {
    std::mt19937 rng(static_cast<unsigned>(seed));
    const int k = 1 + seed % 150;
    const Records chain = random_chain(rng, k);
    for (const TrimRule rule : {TrimRule::closed, TrimRule::open}) {
      Records indexed = chain;
      expect_same(kept_records(indexed, rule), exhaustive_trim(chain, rule), seed);
    }
  }
}

TEST(GkOffsetTrimming, UndisturbedRingKeepsEveryRecord) {
  // Records of a square joined at its corners, the last meeting the first.
  const Gk_Pt c[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  Records ring;
  for (int i = 0; i < 4; ++i) {
    ring.push_back({c[i], c[(i + 1) % 4], 1, 1});
  }
  Records r = ring;
  expect_same(kept_records(r, TrimRule::closed), ring, 0);
  Records none;
  EXPECT_TRUE(gk_offset::trim_records(none, TrimRule::closed).empty());
}

}  // namespace
