// The planner's results pinned bit for bit: seeded runs of both roads
// against the fingerprints stored in tests/data (written by the planner as it
// was before its work lists were reorganised).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "plan_fingerprint.h"

namespace {

TEST(PlanFingerprints, EverySeededRunPlansAsBefore) {
  std::ifstream file(std::string(QUELMARK_TEST_DATA) + "/plan_fingerprints.txt");
  ASSERT_TRUE(file) << "plan_fingerprints.txt";
  std::map<std::pair<std::string, int>, std::string> stored;
  std::string name, hex;
  int seed = 0;
  while (file >> name >> seed >> hex) stored[{name, seed}] = hex;
  int checked = 0;
  for (const planprint::Family& family : planprint::Families()) {
    for (int s = 1; s <= family.runs; ++s) {
      const auto it = stored.find({family.name, s});
      ASSERT_NE(it, stored.end()) << family.name << " " << s;
      char got[17];
      std::snprintf(got, sizeof got, "%016llx",
                    static_cast<unsigned long long>(family.run(static_cast<std::uint64_t>(s))));
      EXPECT_EQ(it->second, got) << family.name << " seed " << s;
      ++checked;
    }
  }
  EXPECT_EQ(checked, static_cast<int>(stored.size()));
}

}  // namespace
