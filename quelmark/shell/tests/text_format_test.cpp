// Place holders filled in language texts, and file sizes as a message
// tells them in each language.
#include "shell/language/text_format.h"

#include <gtest/gtest.h>

#include "shell/language/language.h"
#include "shell_test_support.h"

namespace {

TEST(FormatText, FillsEachPlaceHolderAndLeavesTheRest) {
  struct Case {
    const char* text;
    std::initializer_list<std::string> arguments;
    const char* expected;
  };
  const Case cases[] = {
      {"Saved %1 (%2)", {"a.qmk", "12 bytes"}, "Saved a.qmk (12 bytes)"},
      {"%2 before %1", {"one", "two"}, "two before one"},
      {"%1%1", {"x"}, "xx"},
      // A place holder without its argument, a lone "%" and a "%" at the end.
      {"%1 and %3", {"a", "b"}, "a and %3"},
      {"100% of %1", {"it"}, "100% of it"},
      {"ends in %", {"x"}, "ends in %"},
      // An argument holding a place holder is not filled again.
      {"%1 %2", {"%2", "b"}, "%2 b"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatText(c.text, c.arguments), c.expected) << c.text;
}

class FileSizeTextTest : public shell_test::ProgramFolderTest {};

TEST_F(FileSizeTextTest, BytesBelowAKilobyteThenKilobytesAndMegabytesInTheLanguageInUse) {
  CopyShippedLanguages();
  const std::pair<std::uintmax_t, const char*> english[] = {
      {0, "0 bytes"},   {1023, "1023 bytes"}, {1024, "1.0 KB"},
      {1536, "1.5 KB"}, {1048576, "1.0 MB"},  {5u << 20, "5.0 MB"},
  };
  SelectLanguage(1033);
  for (const auto& [bytes, text] : english) EXPECT_EQ(FileSizeText(bytes), text) << bytes;
  SelectLanguage(2052);
  EXPECT_EQ(FileSizeText(1023), "1023 字节");
  EXPECT_EQ(FileSizeText(2048), "2.0 KB");
}

}  // namespace
