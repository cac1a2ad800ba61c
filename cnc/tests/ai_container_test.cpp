// Illustrator content out of its containers: the private data walk of
// PDF-based files (fixtures written by pikepdf/qpdf, see
// data/make_container_fixtures.py, and small files made here), the stream
// decoders against Python's own, and compressed content.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cnc/aicontainer/container_limits.h"
#include "cnc/aicontainer/pdf_xref.h"
#include "cnc/module/file_module.h"
#include "pdf_fixture.h"
#include "platform/base/scoped_value.h"
#include "reader_support.h"

namespace {

// The body every fixture carries.
const std::string kBody =
    "%!PS-Adobe-3.0\r\n%%Creator: container fixtures\r\n%%EndSetup\r\n0 1 1 0 K\r\n0 0 m\r\n"
    "100 0 L\r\n100 100 L\r\n0 100 L\r\ns\r\n%%EOF\r\n";

// Gathers extractFromPDF's answer, the body it wrote and its too-large flag.
struct Extracted {
  bool ok = false;
  std::string body;
  bool too_large = false;
};

Extracted Extract(std::string_view file) {
  Extracted e;
  bool abort = false;
  // abort stays false, so the walk is never asked to stop.
  e.ok = CFileModule::extractFromPDF(file, abort, e.body, &e.too_large);
  return e;
}

TEST(PdfContainerTest, PrivateBlocksComeOutInOrderWithBlockOneLeftOutOfSeveral) {
  struct Case {
    const char* file;
    std::string body;
  };
  const Case cases[] = {
      {"one_block.pdf", kBody},  // Flate
      {"hex_body.pdf", kBody},
      {"a85_then_flate.pdf", kBody},
      {"flate_then_a85.pdf", kBody},  // ASCII85 still first, then Flate
      {"three_blocks.pdf", "BLOCK2\r\nBLOCK3\r\n"},
      {"block_without_stream.pdf", "BLOCK3\r\n"},
      {"startxref_512.pdf", kBody},
      // The last "%%EOF" and its table: the update's block, not the old one.
      {"incremental_update.pdf", "NEW BLOCK\r\n"},
  };
  // Each fixture must give its expected body. Three blocks yield blocks 2 and 3 joined, and a
  // block without a stream adds nothing.
  for (const Case& c : cases) {
    const Extracted e = Extract(Fixture(std::string("containers/") + c.file));
    EXPECT_TRUE(e.ok) << c.file;
    EXPECT_EQ(e.body, c.body) << c.file;
  }
}

TEST(PdfContainerTest, FilesTheWalkCannotFollowAreRefused) {
  // Both must be refused without counting as too large.
  for (const char* file : {"startxref_513.pdf", "unknown_filter.pdf"}) {
    const Extracted e = Extract(Fixture(std::string("containers/") + file));
    EXPECT_FALSE(e.ok) << file;
    EXPECT_FALSE(e.too_large) << file;
  }
  // good is a minimal private-data file from PrivatePdf. Each variant below replaces the last
  // occurrence of one piece of it, and the lambda flags a piece it cannot find.
  const std::string good = PrivatePdf("<< >>\nstream\nabc\nendstream");
  ASSERT_TRUE(Extract(good).ok);
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string f = good;
    const std::size_t at = f.rfind(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) f.replace(at, from.size(), to);
    return f;
  };
  // Every variant must be refused: empty text, a missing or cut end marker, offsets or entry
  // counts beyond the text or beyond 64 bits, references outside the table or not in use, block
  // counts naming missing blocks, and a misspelt count key.
  const std::string broken[] = {
      "", "%%EOF", good.substr(0, good.size() - 7),  // no "%%EOF"
      replaced("startxref\n", "startxref\n9"),       // the table lies beyond
      replaced("startxref\n", "startxref\n99999999999999999999"),
      replaced("xref\n0 4", "xref\n0 4000000000"),  // more entries than text
      replaced("xref\n0 4", "xref\n9223372036854775807 4"),
      replaced("/Private 2", "/Private 7"),          // outside the table
      replaced("/Private 2", "/Private 0"),          // not in use
      replaced("/NumBlock 1", "/NumBlock 2"),        // block 2 is not named
      replaced("/NumBlock 1", "/NumBlock 9223372036854775807"),
      replaced("/AIPrivateData1 3", "/AIPrivateData1 12"),
      replaced("/NumBlock", "/NumBlocks"),
      replaced("\n0000000", "\n9000000"),  // the block's object lies beyond
  };
  for (const std::string& f : broken) EXPECT_FALSE(Extract(f).ok) << f;
}

TEST(PdfContainerTest, StreamDataStartsAfterItsLineBreakAndEndsBeforeEndstream) {
  struct Case {
    std::string block;
    bool ok;
    std::string body;
  };
  // The line after "stream" may end in CRLF or LF, and trailing spaces are allowed. A lone CR
  // fails, and so does a missing "endstream". /LZWDecode yields an empty body, a filter that is
  // not a name is passed over, and /Crypt is refused.
  const Case cases[] = {
      {"<< >>\nstream\r\nHello\r\nendstream", true, "Hello"},
      {"<< >>\nstream\nHello\nendstream", true, "Hello"},  // LF only: nothing lost
      {"<< >>\nstream  \nHello\nendstream", true, "Hello"},
      {"<< >>\nstream\rHello\r\nendstream", false, ""},  // CR without LF
      {"<< >>\nstream\r", false, ""},                     // no "endstream"
      {"<< /Filter /ASCIIHexDecode >>\nstream\n48 65\n6C6C6F>\nendstream", true, "Hello"},
      {"<< /Filter [/LZWDecode] >>\nstream\nxyz\nendstream", true, ""},
      {"<< /Filter [ /ASCIIHexDecode /Crypt ] >>\nstream\n41>\nendstream", false, ""},
      {"<< /Filter 7 >>\nstream\nraw\nendstream", true, "raw"},
  };
  for (const Case& c : cases) {
    const Extracted e = Extract(PrivatePdf(c.block));
    EXPECT_EQ(e.ok, c.ok) << c.block;
    if (c.ok) {
      EXPECT_EQ(e.body, c.body) << c.block;
    }
  }
}

TEST(PdfContainerTest, TheBlockKeyMatchesItsNumberExactly) {
  // The walk must not take /AIPrivateData10 for /AIPrivateData1, so the body is ONE and not TEN.
  const std::string pdf =
      MakePdf({"<< /Private 2 0 R >>",
               "<< /AIPrivateData10 4 0 R /AIPrivateData1 3 0 R /NumBlock 1 >>",
               "<< >>\nstream\r\nONE\r\nendstream", "<< >>\nstream\r\nTEN\r\nendstream"});
  const Extracted e = Extract(pdf);
  EXPECT_TRUE(e.ok);
  EXPECT_EQ(e.body, "ONE");
}

TEST(PdfContainerTest, FindTokenLooksOnlyInsideItsWindow) {
  // The text is 9 + 503 + 5 = 517 characters with the token at 0. From 512 a window of 512 reaches
  // back to 0, a window of 511 stops at 1, and from 5 the token cannot fit.
  const std::string text = "startxref" + std::string(503, ' ') + "%%EOF";
  std::int64_t at = 512;
  EXPECT_TRUE(CFileModule::FindToken(text, at, "startxref", 512));
  EXPECT_EQ(at, 0);
  at = 512;
  EXPECT_FALSE(CFileModule::FindToken(text, at, "startxref", 511));
  at = 5;
  EXPECT_FALSE(CFileModule::FindToken(text, at, "startxref", 512)) << "cut by the position";
}

std::string FromHex(const std::string& hex) {
  std::string out;
  // "-" in the tables stands for empty output. Otherwise each pair of hex digits gives one byte,
  // and an odd last digit is ignored.
  if (hex == "-") return out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::string Decode(std::string_view data, bool hex, bool a85, bool flate, bool* ok = nullptr) {
  bool abort = false;
  std::string out;
  // The flags pick the hex, ASCII85 and Flate decoders, and abort stays false.
  const bool done = CFileModule::FiterStream(data, hex, a85, false, flate, abort, out);
  if (ok != nullptr) *ok = done;
  return out;
}

TEST(StreamFilterTest, DecodersGiveWhatPythonsOwnGive) {
  // Each line that is not a comment holds a kind, the encoded bytes in hex and the decoded bytes
  // in hex. All 120 lines must decode and match.
  std::istringstream tables(Fixture("containers/decoder_tables.txt"));
  std::string kind, encoded, decoded;
  int lines = 0;
  for (std::string line; std::getline(tables, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    fields >> kind >> encoded >> decoded;
    bool ok = false;
    const std::string out =
        Decode(FromHex(encoded), kind == "hex", kind == "a85", kind == "flate", &ok);
    EXPECT_TRUE(ok) << line;
    EXPECT_EQ(out, FromHex(decoded)) << kind << " line " << lines;
    ++lines;
  }
  EXPECT_EQ(lines, 120);
}

TEST(StreamFilterTest, HexAndAscii85StopAtTheirEndsAndRefuseWhatTheyCannotRead) {
  struct Case {
    const char* data;
    bool hex, a85;
    bool ok;
    std::string out;
  };
  // Hex decoding skips whitespace and stops at '>'. ASCII85 stops at "~>" or at the end of the
  // input: "z!!~>" gives 4 zero bytes from z and 1 from the partial group. A group above 2^32 - 1,
  // a broken end marker, a "z" inside a group or a character outside the alphabet fails.
  const Case cases[] = {
      {"48656C6C6F>", true, false, true, "Hello"},
      {"4865C>", true, false, true, "He"},  // the lone digit is dropped
      {"4865C", true, false, true, "He"},   // so is one at the input's end
      {"4 8\n65 >41", true, false, true, "He"},
      {"87cURD]j7BEbo7~>", false, true, true, "Hello world"},
      {"87cUR D]j7B\nEbo7", false, true, true, "Hello world"},  // no "~>": the input ends
      {"z!!~>", false, true, true, std::string(5, '\0')},
      {"s8W-!~>", false, true, true, "\xFF\xFF\xFF\xFF"},
      {"s8W-\"~>", false, true, false, ""},  // a group above 2^32 - 1
      {"s8W-\"", false, true, false, ""},
      {"87cURD~x", false, true, false, ""},
      {"87cURD~", false, true, false, ""},
      {"87czU", false, true, false, ""},  // "z" inside a group
      {"87c{U", false, true, false, ""},
  };
  for (const Case& c : cases) {
    bool ok = false;
    const std::string out = Decode(c.data, c.hex, c.a85, false, &ok);
    EXPECT_EQ(ok, c.ok) << c.data;
    if (c.ok) {
      EXPECT_EQ(out, c.out) << c.data;
    }
  }
}

TEST(StreamFilterTest, FlateCutShortKeepsWhatItGaveAndBrokenFlateFails) {
  const std::string deflated = FromHex("789c4b4c4a4e494d4bcfc8cc4a1c658d101600f8d1c63f");
  bool ok = false;
  const std::string whole = Decode(deflated, false, false, true, &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(whole.size(), 500u);
  // Without its last 8 bytes the stream still succeeds, and what it gave must be a prefix of the
  // whole.
  const std::string cut = Decode(deflated.substr(0, deflated.size() - 8), false, false, true, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(whole.compare(0, cut.size(), cut), 0);
  Decode("not zlib at all", false, false, true, &ok);
  EXPECT_FALSE(ok);
}

TEST(CompressedContentTest, ContentBehindTheMarkerInflatesAndABombIsRefused) {
  const Extracted outer = Extract(Fixture("containers/compressed_body.pdf"));
  ASSERT_TRUE(outer.ok);
  // The extracted body starts with the compressed-data marker, and decompressAIData inflates what
  // follows it into kBody.
  ASSERT_EQ(outer.body.rfind("%AI12_CompressedData", 0), 0u);
  bool abort = false;
  std::string body;
  bool too_large = false;
  EXPECT_TRUE(CFileModule::decompressAIData(outer.body, body, abort, &too_large));
  EXPECT_EQ(body, kBody);
  EXPECT_FALSE(too_large);

  // A 1 KB ceiling: 5000 inflated zeros pass it and are refused, and so
  // are 8400 decoded by ASCII85.
  platform::ScopedValue<std::size_t> ceiling(illustrator_limits().max_body_bytes, 1024);
  const std::string zeros = FromHex("78daedc13101000000c2a0f54f6d0a3fa00000000080b70113880001");
  EXPECT_FALSE(CFileModule::decompressAIData("%AI12_CompressedData" + zeros, body, abort,
                                             &too_large));
  EXPECT_TRUE(too_large);
  EXPECT_TRUE(body.empty());
  bool ok = true;
  // 2100 z groups decode to 2100 * 4 = 8400 bytes, over the ceiling.
  Decode(std::string(2100, 'z'), false, true, false, &ok);
  EXPECT_FALSE(ok);
  // The same zeros as a Flate stream make the walk itself refuse them as too large.
  const Extracted bomb = Extract(PrivatePdf("<< /Filter /FlateDecode >>\nstream\n" + zeros +
                                            "\nendstream"));
  EXPECT_FALSE(bomb.ok);
  EXPECT_TRUE(bomb.too_large);
  // With abort set, decompression fails even on the good body.
  abort = true;
  EXPECT_FALSE(CFileModule::decompressAIData(outer.body, body, abort));
}

}  // namespace
