// Every DXF file of Debian's librecad-data and openscad-testing-data reads,
// and the reader makes as many objects of each type as ezdxf finds in it
// (data/dxf/library_counts.txt, made by make_dxf_references.py); each also
// imports whole, texts and block references included, within the budgets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "dxf/dxf_reader.h"
#include "module_support.h"

namespace {

using Counts = std::map<std::string, int, std::less<>>;

// Builds a map from each file path to its expected counts, one line per file: the path, then items
// such as LINE=3, each split at its first '=' (key LINE, value 3). Blank lines and lines starting
// with '#' are skipped. A path with no items still gets an empty entry, because out[file] creates
// it.
std::map<std::string, Counts> ReadTable() {
  std::map<std::string, Counts> out;
  // If the table cannot be opened, the loop reads nothing and an empty map comes back, which the
  // size checks in both tests then fail on.
  std::ifstream in(std::string(QUELMARK_TEST_DATA) + "/dxf/library_counts.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    std::string file, item;
    row >> file;
    Counts& c = out[file];
    while (row >> item) {
      const std::size_t eq = item.find('=');
      c[item.substr(0, eq)] = std::stoi(item.substr(eq + 1));
    }
  }
  return out;
}

using DxfLibraryFilesTest = ModuleTest;

TEST_F(DxfLibraryFilesTest, EveryFileReadsWithEzdxfsCounts) {
  const auto table = ReadTable();
  // More than 1300 rows means both data packages are present; a smaller table stops the test here
  // instead of passing on a handful of files.
  ASSERT_GT(table.size(), 1300u) << "librecad-data and openscad-testing-data are installed";
  int files = 0;
  for (const auto& [file, want] : table) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(std::filesystem::exists(file));
    DxfReader reader;
    bool abort = false;
    ASSERT_TRUE(reader.Read(file, abort, true)) << reader.report().message;
    Counts got = reader.counts();
    // LAYER, STYLE and BLOCK are removed from the reader's counts before comparing, so only the
    // types the table lists decide the match.
    for (const char* table_only : {"LAYER", "STYLE", "BLOCK"}) got.erase(table_only);
    EXPECT_EQ(got, want);
    ++files;
  }
  EXPECT_EQ(files, static_cast<int>(table.size()));
}

TEST_F(DxfLibraryFilesTest, EveryFileImportsWholeWithinTheBudgets) {
  const auto table = ReadTable();
  ASSERT_GT(table.size(), 1300u);
  for (const auto& entry : table) {
    const std::string& file = entry.first;
    // Each file is imported with a fresh operation installed in module.m_pOperation. The fixture's
    // op is put back before fresh is destroyed, so the module never points at a freed operation.
    auto fresh = std::make_unique<Dw_Operation>();
    fresh->init(nullptr, "library file");
    module.m_pOperation = fresh.get();
    bool abort = false;
    module.ReadDxf(file, abort, false, true);
    EXPECT_TRUE(module.m_report.ok()) << file << ": " << module.m_report.message;
    module.m_pOperation = op.get();
    fresh.reset();
    // g_temp_list is emptied after every file so that nothing from one import carries into the
    // next.
    g_temp_list.clear();
  }
}

}  // namespace
