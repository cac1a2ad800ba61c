/*
 * Checks how Dw_String stores text in a one-byte or a wide form. Null and empty input collapse to
 * kNull, and wide text whose units are all below 128 drops to bytes. unicode() widens a byte
 * string and leaves ascii() null until a comparison restores it, and equality depends on both case
 * and form. The static helpers for narrowing, widening and hex digits are checked at the end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "cadcore/kernel/dw_string.h"

TEST(DwString, NullAndEmptyTextAreEmpty) {
  // A null pointer with a count of 3 and a real text with a count of 0 both give the empty value,
  // and is_ascii is false for all of them.
  for (Dw_String const& s :
       {Dw_String(static_cast<char const*>(nullptr)), Dw_String(""),
        Dw_String(static_cast<char16_t const*>(nullptr)),
        Dw_String(3, static_cast<char const*>(nullptr)), Dw_String(0, "abc")}) {
    EXPECT_EQ(s.length(), 0);
    EXPECT_FALSE(s.is_ascii());
    EXPECT_EQ(s.ascii(), nullptr);
    EXPECT_EQ(s.unicode(), nullptr);
    EXPECT_TRUE(s == Dw_String::kNull);
  }
}

TEST(DwString, SetKeepsEmbeddedZeroBytes) {
  char const bytes[] = {'a', 0, 'b'};
  Dw_String s(3, bytes);
  // The length comes from the count, not from the first zero byte, and a terminating zero follows
  // the three bytes.
  EXPECT_EQ(s.length(), 3);
  ASSERT_NE(s.ascii(), nullptr);
  EXPECT_EQ(std::memcmp(s.ascii(), bytes, 3), 0);
  EXPECT_EQ(s.ascii()[3], 0);
  EXPECT_FALSE(s == Dw_String("a"));
  Dw_String copy(s);
  EXPECT_TRUE(copy == s);
}

TEST(DwString, WideTextBelow128IsStoredAsBytes) {
  Dw_String wide(u"Layer1");
  EXPECT_TRUE(wide.is_ascii());
  ASSERT_NE(wide.ascii(), nullptr);
  EXPECT_STREQ(wide.ascii(), "Layer1");
  EXPECT_TRUE(wide == Dw_String("Layer1"));
  EXPECT_TRUE(wide == "Layer1");
}

TEST(DwString, WideTextWithHighUnitStaysWide) {
  Dw_String wide(u"a\u00E9b");
  // One unit of 128 or more keeps the whole string wide, so ascii() is null.
  EXPECT_FALSE(wide.is_ascii());
  EXPECT_EQ(wide.length(), 3);
  EXPECT_EQ(wide.ascii(), nullptr);
  ASSERT_NE(wide.unicode(), nullptr);
  EXPECT_EQ(wide.unicode()[1], u'\u00E9');
  EXPECT_EQ(wide.unicode()[3], 0);
  EXPECT_TRUE(wide == Dw_String(u"a\u00E9b"));
  EXPECT_FALSE(wide == Dw_String(u"a\u00E8b"));
  // Same bytes in one-byte form are another form, so not equal.
  EXPECT_FALSE(wide == Dw_String("a\xE9"
                                 "b"));
}

TEST(DwString, UnicodeWidensAndComparisonRestores) {
  Dw_String s("abc");
  char16_t const* w = s.unicode();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(std::u16string(w), u"abc");
  // After widening, ascii() is null while is_ascii() still reports the byte form.
  EXPECT_EQ(s.ascii(), nullptr);
  EXPECT_TRUE(s.is_ascii());
  // A copy taken while widened still carries the bytes.
  Dw_String copy(s);
  ASSERT_NE(copy.ascii(), nullptr);
  EXPECT_STREQ(copy.ascii(), "abc");
  // Comparing brings the bytes back, as the next two checks show.
  EXPECT_TRUE(s == "abc");
  ASSERT_NE(s.ascii(), nullptr);
  EXPECT_STREQ(s.ascii(), "abc");
}

TEST(DwString, CodePageBytesSurviveCopyAndComparison) {
  char const gbk[] = "\xB2\xE3\xC3\xFB";  // two double-byte characters
  Dw_String s(gbk);
  // is_ascii() reports the one-byte form, not a 7-bit range: every byte here is 128 or more and it
  // is still true, with the length counting bytes.
  EXPECT_TRUE(s.is_ascii());
  EXPECT_EQ(s.length(), 4);
  Dw_String copy;
  copy = s;
  EXPECT_TRUE(copy == s);
  EXPECT_STREQ(copy.ascii(), gbk);
  s.unicode();
  EXPECT_TRUE(s == copy);
  EXPECT_STREQ(s.ascii(), gbk);
}

TEST(DwString, ComparisonIsCaseSensitive) {
  // Unlike the drawing's name lookups, equality here does not ignore case.
  EXPECT_TRUE(Dw_String("Layer") != Dw_String("layer"));
  EXPECT_TRUE(Dw_String("Layer") != "LAYER");
  EXPECT_FALSE(Dw_String("Layer") != "Layer");
}

TEST(DwString, AssignmentReplacesText) {
  Dw_String s(u"\u4E2D\u6587");
  s = "plain";
  EXPECT_TRUE(s.is_ascii());
  EXPECT_STREQ(s.ascii(), "plain");
  // Assigning a null pointer empties the string.
  s = static_cast<char const*>(nullptr);
  EXPECT_EQ(s.length(), 0);
  Dw_String const& same = s;
  s = same;  // self-assignment keeps the value
  EXPECT_EQ(s.length(), 0);
}

TEST(DwString, StaticHelpers) {
  EXPECT_TRUE(Dw_String::is_ascii(3, u"abc"));
  EXPECT_FALSE(Dw_String::is_ascii(3, u"ab\u0080"));
  // The static is_ascii tests the 7-bit range, and only over the first n units.
  EXPECT_TRUE(Dw_String::is_ascii(2, u"ab\u0080"));  // only the first n count
  EXPECT_FALSE(Dw_String::is_ascii(1, "\x80"));
  EXPECT_EQ(Dw_String::to_ascii(0, u"a"), nullptr);
  EXPECT_EQ(Dw_String::to_unicode(2, nullptr), nullptr);
  // 0x0141 narrows to 0x41: the high byte is dropped.
  auto narrow = Dw_String::to_ascii(2, u"\u0141b");  // low byte of each unit
  EXPECT_EQ(narrow[0], 0x41);
  EXPECT_EQ(narrow[1], 'b');
  EXPECT_EQ(narrow[2], 0);
  unsigned char const bytes[] = {0xFF, 'x'};
  // The bytes are read as unsigned, so 0xFF widens to 0x00FF, and a zero unit ends the result.
  auto wide = Dw_String::to_unicode(2, bytes);
  EXPECT_EQ(wide[0], 0xFF);
  EXPECT_EQ(wide[2], 0);

  struct {
    char c;
    unsigned char v;
  } const digits[] = {{'0', 0},  {'9', 9}, {'A', 10}, {'F', 15}, {'a', 10},
                      {'f', 15}, {'g', 0}, {'G', 0},  {' ', 0}};
  // to_binary gives a hex digit's value in either case and 0 for any other character, so '0' and
  // 'g' both map to 0.
  for (auto const& d : digits)
    EXPECT_EQ(Dw_String::to_binary(static_cast<unsigned char>(d.c)), d.v) << d.c;
}
