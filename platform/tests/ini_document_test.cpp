// A settings file held in memory answers every look-up as the same bytes read
// afresh would, however many stores came before it: the document keeps an
// index of its sections and keys that each store has to keep true.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "files/ini_text.h"

namespace {

using platform::detail::IniDocument;
using platform::detail::IniLookUp;

// Duplicate sections and keys, a comment, blank lines between and after
// keys, a key before any section, no final line break.
constexpr std::string_view kFile =
    "loose=0\r\n"
    "[Main]\r\n"
    "a=1\r\n"
    "; a=comment\r\n"
    "B = 2\r\n"
    "\r\n"
    "[Layer1]\r\n"
    "a=10\r\n"
    "a=11\r\n"
    "\r\n"
    "\r\n"
    "[main]\r\n"
    "c=3\r\n"
    "  [ Layer2 ]  \r\n"
    "a=20";

struct Store {
  std::string_view section, key, value;
};

void ExpectSameAnswers(const IniDocument& document, const std::string& context) {
  const std::string text = document.Text();
  for (std::string_view section :
       {"Main", "MAIN", "Layer1", "layer2", "Layer3", "New", " Main", ""})
    for (std::string_view key : {"a", "A", "b", "c", "d", "loose", "[x", "k]", " a"})
      EXPECT_EQ(document.LookUp(section, key), IniLookUp(text, section, key))
          << context << " [" << section << "] " << key;
}

TEST(IniDocumentTest, LookUpsAfterStoresAnswerAsTheStoredText) {
  const std::vector<std::vector<Store>> sequences = {
      {{"Main", "a", "5"}},                        // replaced in place
      {{"Main", "d", "4"}, {"Layer2", "b", "7"}},  // inserted; later sections move down
      {{"Layer1", "b", "1"}, {"Main", "e", "2"}, {"Layer1", "c", "3"}},
      {{"New", "a", "1"}, {"New", "b", "2"}, {"Main", "d", "3"}},  // appended section
      {{"main", "c", "9"}},  // the later duplicate is never written
      {{"Layer3", "a", "x"}, {"Layer2", "a", "y"}, {"Layer3", "b", "z"}},
      // Names that do not read back as themselves.
      {{"Main", "[x", "1"}, {"Main", "a", "2"}},
      {{"Main", " a", "1"}, {"Main", "d", "2"}},
      {{"Main", "k]", "1"}, {"Main", "a=b", "2"}, {"Layer1", "a", "3"}},
      {{" Main", "a", "1"}, {"Main", "a", "2"}},
      {{"x]y", "a", "1"}, {"Layer3", "a", "2"}},
      {{"", "a", "1"}, {"", "b", "2"}},
  };
  for (std::size_t n = 0; n < sequences.size(); ++n) {
    IniDocument document(kFile);
    std::string text(kFile);
    ExpectSameAnswers(document, "before sequence " + std::to_string(n));
    for (const Store& s : sequences[n]) {
      document.Store(s.section, s.key, s.value);
      text = platform::detail::IniStore(text, s.section, s.key, s.value);
      ASSERT_EQ(document.Text(), text) << "sequence " << n;
      ExpectSameAnswers(document, "sequence " + std::to_string(n) + " after " +
                                      std::string(s.section) + "/" + std::string(s.key));
    }
  }
}

TEST(IniDocumentTest, StoringTheSameValueAgainReportsNoChange) {
  IniDocument document(kFile);
  EXPECT_FALSE(document.Store("MAIN", "a", "1"));
  EXPECT_TRUE(document.Store("Main", "d", "4"));
  EXPECT_FALSE(document.Store("main", "d", "4"));
  EXPECT_EQ(document.LookUp("Main", "d"), "4");
}

}  // namespace
