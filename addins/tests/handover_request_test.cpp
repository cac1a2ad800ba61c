// The request line: what the parser takes and gives back unchanged, and the
// lines it refuses, each for its own reason.
#include <gtest/gtest.h>

#include <string>

#include "addins/handover_request.h"

namespace {

using addins::HandoverKind;
using addins::HandoverRequest;

TEST(HandoverRequest, WellFormedLinesComeBackAsTheyWereWritten) {
  const HandoverRequest cases[] = {
      {HandoverKind::kDxf, true, "dxf-12-abc-0.dxf", ""},
      {HandoverKind::kDxf, false, "plate_2.dxf", "plate 2.dxf"},
      {HandoverKind::kAi, false, "ai-1-2-3.ai", "标牌 – 第二版.ai"},
      {HandoverKind::kShow, false, "", ""},
  };
  for (const HandoverRequest& request : cases) {
    const std::string line = addins::FormatHandoverRequest(request);
    ASSERT_TRUE(addins::LooksLikeHandover(line)) << line;
    std::string why;
    const auto parsed = addins::ParseHandoverRequest(line, &why);
    ASSERT_TRUE(parsed.has_value()) << line << why;
    EXPECT_EQ(parsed->kind, request.kind) << line;
    EXPECT_EQ(parsed->download, request.download) << line;
    EXPECT_EQ(parsed->file, request.file) << line;
    EXPECT_EQ(parsed->shown, request.shown) << line;
  }
  // The name a sender gives travels as hexadecimal: one field of plain ASCII.
  EXPECT_EQ(addins::FormatHandoverRequest({HandoverKind::kDxf, false, "a.dxf", "a b/"}),
            "QMHANDOVER 1 dxf 0 a.dxf 6120622f\n");
}

TEST(HandoverRequest, AnythingElseIsRefusedWithAReason) {
  const char* refused[] = {
      "",
      "QMHANDOVER 1 dxf 0 a.dxf",                 // no line end
      "QMHANDOVER 1 dxf 0 a.dxf\n\n",             // two lines
      "QMHANDOVER 2 dxf 0 a.dxf\n",               // unknown version
      "QMHANDOVER 1 svg 0 a.svg\n",               // unknown kind
      "QMHANDOVER 1 dxf 2 a.dxf\n",               // flag not 0/1
      "QMHANDOVER 1 ai 1 a.ai\n",                 // download only for DXF
      "QMHANDOVER 1 dxf 0 ../a.dxf\n",            // leaves the folder
      "QMHANDOVER 1 dxf 0 sub/a.dxf\n",           // a path, not a name
      "QMHANDOVER 1 dxf 0 a..b.dxf\n",            // ".."
      "QMHANDOVER 1 dxf 0 .part-a.dxf\n",         // a hidden, half-written file
      "QMHANDOVER 1 dxf 0 a.ai\n",                // extension of another kind
      "QMHANDOVER 1 dxf 0 a\tb.dxf\n",            // control byte
      "QMHANDOVER 1 dxf 0 a\xc3\xa9.dxf\n",       // non-ASCII
      "QMHANDOVER  1 dxf 0 a.dxf\n",              // two blanks
      "QMHANDOVER 1 dxf 0 a.dxf \n",              // trailing blank
      "QMHANDOVER 1 dxf 0 a.dxf extra\n",         // a sixth field not in hexadecimal
      "QMHANDOVER 1 dxf 0 a.dxf 61\x20\n",        // trailing blank after the name
      "QMHANDOVER 1 dxf 0 a.dxf 616\n",           // odd count of digits
      "QMHANDOVER 1 dxf 0 a.dxf 6A\n",            // upper-case digits
      "QMHANDOVER 1 dxf 0 a.dxf 612f62\n",        // a shown name with a '/'
      "QMHANDOVER 1 dxf 0 a.dxf 610a\n",          // a shown name with a control byte
      "QMHANDOVER 1 dxf 0 a.dxf c3\n",            // a shown name that is not UTF-8
      "QMHANDOVER 1 dxf 0 a.dxf c0af\n",          // an overlong sequence
      "QMHANDOVER 1 dxf 0 a.dxf 61 62\n",         // seven fields
      "QMHANDOVER 1 show 0 - 61\n",               // a window request with a name
      "QMHANDOVER 1 show 0 a.dxf\n",              // a window request with a file
      "QMHANDOVERX 1 dxf 0 a.dxf\n",              // not the magic word
      "/home/someone/drawing.dxf\n",              // a later start's command line
  };
  for (const char* line : refused) {
    std::string why;
    EXPECT_FALSE(addins::ParseHandoverRequest(line, &why).has_value()) << line;
    EXPECT_FALSE(why.empty()) << line;
  }
  const std::string long_name(200, 'a');
  std::string why;
  EXPECT_FALSE(addins::ParseHandoverRequest("QMHANDOVER 1 dxf 0 " + long_name + ".dxf\n", &why));
  // A shown name of a file name's 255 bytes passes; one more does not.
  const std::string longest = addins::FormatHandoverRequest(
      {HandoverKind::kDxf, false, "a.dxf", std::string(addins::kMaxShownName, 'x')});
  EXPECT_TRUE(addins::ParseHandoverRequest(longest, &why)) << why;
  EXPECT_FALSE(addins::ParseHandoverRequest(longest.substr(0, longest.size() - 1) + "78\n", &why));
  // A later start's command line is not taken for a hand-over at all.
  EXPECT_FALSE(addins::LooksLikeHandover("/tmp/QMHANDOVER 1 dxf 0 a.dxf\n"));
}

}  // namespace
