#include <gtest/gtest.h>

#include "gbk_text.h"
#include "motionlink/motion_mgr.h"

namespace {

using motionlink::FieldText;
using motionlink::FromCodePage;
using motionlink::ToCodePage;

// Every conversion below goes through the code page's double-byte encoding, so a cut that keeps
// the first two-byte character and drops the second shows the limit is counted in code-page bytes,
// not in characters.
TEST(MotionText, NamesAreCutInCodePageBytesWithoutSplittingACharacter) {
  // "激光" is two double-byte characters: BC A4 B9 E2.
  EXPECT_EQ(ToCodePage("激光", 16), "\xBC\xA4\xB9\xE2");
  // A limit of 3 keeps only "\xBC\xA4": taking the third byte would leave the lead byte of the
  // second character without its partner.
  EXPECT_EQ(ToCodePage("激光", 3), "\xBC\xA4");
  // "a" takes one byte and the first character two, so the fourth byte would be the lead byte of
  // the second character and is left off.
  EXPECT_EQ(ToCodePage("a激光", 4), "a\xBC\xA4");
  EXPECT_EQ(ToCodePage("ABCDEFGHIJKLMNOPQRST", 16), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(ToCodePage("x\xF0\x9F\x98\x80y", 16), "x?y");  // a character the code page lacks
  EXPECT_EQ(FromCodePage("\xBC\xA4\xB9\xE2"), "激光");
  EXPECT_EQ(FromCodePage("ok\xFF"), "ok?");
}

// FieldText stops at the field's size when no zero byte comes first, so a name filling all 16
// bytes reads back whole.
TEST(MotionText, FixedFieldsMayLackATerminatingZero) {
  const char full[16] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H',
                         'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'};
  EXPECT_EQ(FieldText(full, 16), "ABCDEFGHIJKLMNOP");
  const char padded[16] = {'j', 'o', 'b'};
  EXPECT_EQ(FieldText(padded, 16), "job");
}

TEST(MotionAddress, DottedAddressesParseOnlyWithFourFieldsUpTo255) {
  struct Case {
    const char* text;
    int ok;
    std::array<unsigned char, 4> bytes;
  };
  const Case cases[] = {
      {"10.0.0.1", 1, {10, 0, 0, 1}},
      {"192.168.1.300", 0, {}},
      {"1.2.3", 0, {}},
      {"1.2.3.4.5", 0, {}},
      {"255.255.255.255", 1, {255, 255, 255, 255}},
      {"99999999999.1.1.1", 0, {}},
      {"1.2.3.x", 0, {}},
      {"1 2 3 4", 1, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    // Output starts as 7s, but its bytes are only compared when the parse succeeds.
    std::array<unsigned char, 4> out{7, 7, 7, 7};
    EXPECT_EQ(CMotionMgr::GetCharIP(c.text, out.data()), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out, c.bytes) << c.text;
    }
  }
  // A null output pointer still reports a valid address as 1.
  EXPECT_EQ(CMotionMgr::GetCharIP("1.2.3.4", nullptr), 1);
}

}  // namespace
