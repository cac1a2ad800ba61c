// The installer package: what the packer writes reads back the same, and
// a damaged or hostile package is refused before anything is taken from it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "platform/text/text_codec.h"
#include "setup/package/package_seal.h"
#include "setup/package/payload_paths.h"
#include "setup_test_support.h"

namespace {

using namespace setup_test;
using setup::PackageFault;
using ::testing::ElementsAre;

TEST(PayloadRecords, FieldsSitAtTheirOffsetsLittleEndian) {
  setup::PayloadEntry e;
  // hasData and dataSize get multi-byte values so the byte order shows in the encoding.
  e.runAfterCopy = 1;
  e.hasData = 0x01020304;
  e.dataSize = 0xA0B0C0D0;
  setup::SetFieldText(e.shortcutKind, "3");
  setup::SetFieldText(e.compatLayer, "WINXPSP3");
  setup::SetFieldText(e.relativePath, "Quelmark_file\\lng\\English.lng");
  const auto bytes = setup::EncodeEntry(e);
  // runAfterCopy sits at 0, hasData at 4, dataSize at 8, the shortcut kind at 12, the
  // compatibility text at 16 and the relative path at 48, with numbers little-endian.
  EXPECT_EQ(bytes[0], 1);
  EXPECT_THAT(std::vector<int>(bytes.begin() + 4, bytes.begin() + 12),
              ElementsAre(4, 3, 2, 1, 0xD0, 0xC0, 0xB0, 0xA0));
  EXPECT_EQ(bytes[12], '3');
  // The length 9 takes in the terminating zero.
  EXPECT_EQ(std::memcmp(bytes.data() + 16, "WINXPSP3", 9), 0);
  EXPECT_EQ(std::memcmp(bytes.data() + 48, "Quelmark_file\\lng", 17), 0);
  // The path field ends with a zero at 175, which gives 128 bytes from 48.
  EXPECT_EQ(bytes[175], 0);
  const setup::PayloadEntry back = setup::DecodeEntry(bytes);
  // Decoding and then encoding gives the same bytes back.
  EXPECT_EQ(setup::EncodeEntry(back), bytes);

  // The first word is the distance back from the end to the directory, the second the entry count;
  // 16 bytes in all.
  setup::PayloadTrailer t{0x11223344, 61, 0, 1};
  const auto tail = setup::EncodeTrailer(t);
  EXPECT_THAT(std::vector<int>(tail.begin(), tail.end()),
              ElementsAre(0x44, 0x33, 0x22, 0x11, 61, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0));
  EXPECT_EQ(setup::DecodeTrailer(tail).dirDistance, 0x11223344u);
}

class PackageFile : public SetupHome {};

// 61 entries: notes of 3000 bytes (three pieces), an entry without data,
// an empty file, and files of many sizes.
TEST_F(PackageFile, SixtyOneEntriesReadBackWithTheirOffsets) {
  std::vector<Item> items = NamedSlots();
  // Double-byte text padded to 3000 bytes: pieces of 1024 split characters.
  std::string notes;
  // Adds numbered lines while the code page 936 form stays within 2990 bytes, then pads both forms
  // with spaces to exactly 3000; a space is one byte in each, so one pad fits both.
  for (int i = 0;; ++i) {
    const std::string line = "第" + std::to_string(i) + "行更新说明。\n";
    if (platform::CodePageFromUtf8(notes + line, 936).size() > 2990) break;
    notes += line;
  }
  items[0].bytes = platform::CodePageFromUtf8(notes, 936);
  const std::size_t pad = 3000 - items[0].bytes->size();
  items[0].bytes->append(pad, ' ');
  notes.append(pad, ' ');
  // An item with no bytes is an entry without data; the next has data of length zero.
  items.push_back({"Quelmark_file\\nodata.txt"});
  items.push_back({"Quelmark_file\\empty.txt", std::string()});
  // Entry i gets i*37 bytes, up to entry 60 with 2220.
  while (items.size() < 61)
    items.push_back(
        {"Quelmark_file\\f" + std::to_string(items.size()), std::string(items.size() * 37, 'x')});
  const fs::path file = WriteTestPackage(root_ / "setup.bin", items);

  setup::SetupPackage package = OpenPackage(file);
  ASSERT_EQ(package.Entries().size(), 61u);
  EXPECT_EQ(package.Trailer().entryCount, 61u);
  std::uint64_t data = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const setup::PayloadEntry& e = package.Entries()[i];
    EXPECT_EQ(setup::FieldText(e.relativePath), items[i].path);
    EXPECT_EQ(e.hasData != 0, items[i].bytes.has_value()) << i;
    if (items[i].bytes) data += items[i].bytes->size();
  }
  // The distance spans 61 directory records of 304 bytes, all the data and the 16-byte trailer,
  // counted back from the end of the file.
  EXPECT_EQ(package.Trailer().dirDistance, 304u * 61 + data + 16);
  // The data area starts right after the directory, whose start is FileSize minus the distance.
  const std::uint64_t area = package.FileSize() - package.Trailer().dirDistance + 304 * 61;
  EXPECT_EQ(package.DataOffset(0), area);
  EXPECT_EQ(package.DataOffset(3), area + 3000);  // slots 1 and 2 take nothing
  EXPECT_EQ(package.DataOffset(4), area + 3000);  // neither does entry 3
  EXPECT_EQ(package.DataOffset(5), area + 3000);  // the empty file
  // The last entry's 60*37 = 2220 bytes end where the 16-byte trailer begins.
  EXPECT_EQ(package.DataOffset(60) + 60 * 37 + 16, package.FileSize());

  std::optional<std::string> read;
  // The notes come back as UTF-8 equal to the text before encoding, padding included.
  ASSERT_TRUE(package.ReadNotes(&read));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, notes);
  // Each entry's bytes come back whole.
  for (std::size_t i : {std::size_t{5}, std::size_t{17}, std::size_t{60}}) {
    const fs::path out = root_ / ("out" + std::to_string(i));
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 99 is no entry's size, so the checks below show that CopyEntryData set it.
    std::uint32_t done = 99;
    EXPECT_TRUE(package.CopyEntryData(i, fd, &done));
    ::close(fd);
    EXPECT_EQ(done, items[i].bytes->size());
    EXPECT_EQ(ReadBytes(out), *items[i].bytes);
  }
}

// Changes one package after it was written, to see it refused.
struct Damage {
  const char* name;
  PackageFault fault;
  // Edits the package bytes in place; the second argument is where the directory starts.
  std::function<void(std::string& file, std::uint64_t directory)> apply;
};

// Writes v little-endian at offset at, low byte first.
void PutU32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int b = 0; b < 4; ++b) s[at + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
}
// Reads little-endian, starting at the highest byte and shifting each lower one in.
std::uint32_t GetU32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<unsigned char>(s[at + b]);
  return v;
}
// Rewrites the seal so that a damage is found by its own rule, not the seal's.
void Reseal(std::string& s, std::uint64_t directory) {
  // The seal covers every byte from the directory start to the end, trailer included, and sits in
  // the kSealSize bytes just before the directory.
  setup::SealHasher h;
  h.Update(
      std::span(reinterpret_cast<const std::uint8_t*>(s.data()) + directory, s.size() - directory));
  const auto seal = setup::EncodeSeal(h.Final());
  std::memcpy(s.data() + directory - setup::kSealSize, seal.data(), seal.size());
}
void SetText(std::string& s, std::uint64_t directory, int entry, std::size_t field,
             const std::string& text) {
  // Each directory record is 304 bytes, and field is an offset inside one.
  const std::size_t at = directory + 304 * entry + field;
  // The shortcut kind field is 4 bytes and the text fields 128; clearing first leaves the new text
  // terminated.
  std::memset(s.data() + at, 0, field == setup::kShortcutKindAt ? 4 : 128);
  std::memcpy(s.data() + at, text.data(), text.size());
  Reseal(s, directory);
}

TEST_F(PackageFile, DamagedOrHostilePackagesAreRefusedWhole) {
  std::vector<Item> items = NamedSlots();
  items.push_back({"Quelmark_file\\a.txt", std::string(100, 'a')});
  items.push_back({"Quelmark_file\\b.txt", std::string(50, 'b')});
  const std::string good = ReadBytes(WriteTestPackage(root_ / "good.bin", items));
  const std::uint64_t end = good.size();
  // The trailer's first word is the distance back to the directory.
  const std::uint64_t directory = end - GetU32(good, end - 16);
  const std::vector<Damage> damages = {
      {"distance before the start", PackageFault::kDistanceOutside,
       [&](std::string& s, std::uint64_t) {
         // end + 10 exceeds the file, so the directory would start before byte 0; trailer damages
         // are not resealed, yet each must give its own fault.
         PutU32(s, end - 16, static_cast<std::uint32_t>(end + 10));
       }},
      {"no entries", PackageFault::kNoEntries,
       [&](std::string& s, std::uint64_t) { PutU32(s, end - 12, 0); }},
      {"a huge count", PackageFault::kTooManyEntries,
       [&](std::string& s, std::uint64_t) { PutU32(s, end - 12, 0xFFFFFFFF); }},
      {"a count that does not fit", PackageFault::kSizesDisagree,
       [&](std::string& s, std::uint64_t) { PutU32(s, end - 12, 1000); }},
      {"a size past the end", PackageFault::kDataPastEnd,
       [&](std::string& s, std::uint64_t d) {
         // Entry 4, b.txt, keeps its size at offset 8 of its record; 0x7FFFFFFF reaches past the
         // end of the file.
         PutU32(s, d + 304 * 4 + 8, 0x7FFFFFFF);
         Reseal(s, d);
       }},
      {"sizes that leave bytes over", PackageFault::kSizesDisagree,
       [&](std::string& s, std::uint64_t d) {
         // 10 instead of 50 leaves 40 bytes that no entry claims.
         PutU32(s, d + 304 * 4 + 8, 10);
         Reseal(s, d);
       }},
      {"a text without its end", PackageFault::kUnterminatedText,
       [&](std::string& s, std::uint64_t d) {
         // Fills entry 3's whole 128-byte path with 'x', leaving no terminating zero.
         std::memset(s.data() + d + 304 * 3 + 48, 'x', 128);
         Reseal(s, d);
       }},
      {"a shortcut kind without its end", PackageFault::kUnterminatedText,
       [&](std::string& s, std::uint64_t d) {
         // All four bytes of the shortcut kind are '3', none zero.
         std::memset(s.data() + d + 304 * 3 + 12, '3', 4);
         Reseal(s, d);
       }},
      {"a path that climbs", PackageFault::kBadPath,
       [&](std::string& s, std::uint64_t d) {
         SetText(s, d, 3, setup::kRelativePathAt, "Quelmark_file\\..\\..\\x");
       }},
      {"an absolute path", PackageFault::kBadPath,
       [&](std::string& s, std::uint64_t d) {
         SetText(s, d, 3, setup::kRelativePathAt, "/etc/x");
       }},
      {"a drive letter", PackageFault::kBadPath,
       [&](std::string& s, std::uint64_t d) { SetText(s, d, 3, setup::kRelativePathAt, "C:\\x"); }},
      {"only the program folder name", PackageFault::kBadPath,
       [&](std::string& s, std::uint64_t d) {
         // The program folder's name alone names nothing below it.
         SetText(s, d, 3, setup::kRelativePathAt, "Quelmark_file");
       }},
      {"a target folder", PackageFault::kTargetFolder,
       [&](std::string& s, std::uint64_t d) {
         // Any target folder text is refused.
         SetText(s, d, 3, setup::kTargetFolderAt, "/usr/bin");
       }},
      {"a flipped data byte", PackageFault::kSealBroken,
       [&](std::string& s, std::uint64_t) { s[end - 16 - 20] ^= 0x01; }},
      {"a flipped directory byte", PackageFault::kSealBroken,
       [&](std::string& s, std::uint64_t d) { s[d + 304 + 60] ^= 0x40; }},
      {"no seal", PackageFault::kNoSeal,
       [&](std::string& s, std::uint64_t d) { s[d - setup::kSealSize] = 'X'; }},
  };
  // The unchanged bytes open without fault, so each fault below comes from its one damage.
  EXPECT_EQ(setup::SetupPackage().Open(root_ / "good.bin"), PackageFault::kNone);
  for (const Damage& damage : damages) {
    // Each damage starts from a fresh copy of the good bytes.
    std::string bytes = good;
    damage.apply(bytes, directory);
    const fs::path file = root_ / "damaged.bin";
    WriteBytes(file, bytes);
    setup::SetupPackage package;
    EXPECT_EQ(package.Open(file), damage.fault) << damage.name;
    // A refused package leaves the object closed and without entries.
    EXPECT_FALSE(package.IsOpen()) << damage.name;
    EXPECT_TRUE(package.Entries().empty()) << damage.name;
  }
  setup::SetupPackage package;
  EXPECT_EQ(package.Open(root_ / "missing.bin"), PackageFault::kUnreadable);
  WriteBytes(root_ / "tiny.bin", "abc");
  // Three bytes cannot hold the 16-byte trailer.
  EXPECT_EQ(package.Open(root_ / "tiny.bin"), PackageFault::kUnreadable);
}

TEST(PayloadPaths, OnlyPathsBelowTheInstallationPass) {
  using setup::PathFault;
  const std::vector<std::pair<std::string, PathFault>> cases = {
      {"Quelmark_file\\lng\\English.lng", PathFault::kNone},
      {"QuelmarkUsbfor64\\DPInst64.exe", PathFault::kNone},
      {"更新信息", PathFault::kNone},
      {"a/b.c", PathFault::kNone},
      {"name.with.dots", PathFault::kNone},
      {"", PathFault::kEmpty},
      {"Quelmark_file\\Quelmark_file", PathFault::kEmpty},
      {"\\x", PathFault::kAbsolute},
      {"/etc/passwd", PathFault::kAbsolute},
      {"C:\\x", PathFault::kDrive},
      {"c:x", PathFault::kDrive},
      {"a\\\\b", PathFault::kEmptyPart},
      {"a\\", PathFault::kEmptyPart},
      {"a\\.\\b", PathFault::kDotPart},
      {"..\\b", PathFault::kDotPart},
      {"a/../../b", PathFault::kDotPart},
  };
  for (const auto& [path, fault] : cases) EXPECT_EQ(setup::CheckRelativePath(path), fault) << path;
  // Only the exact program folder prefix is dropped, and backslashes become slashes.
  EXPECT_EQ(setup::InstallRelativePath("Quelmark_file\\lng\\English.lng"), "lng/English.lng");
  // A longer name that merely starts like the prefix stays whole.
  EXPECT_EQ(setup::InstallRelativePath("Quelmark_files\\x"), "Quelmark_files/x");
  EXPECT_EQ(setup::InstallRelativePath("uninstall"), "uninstall");
  // Both separators split parts.
  EXPECT_EQ(setup::LastPathPart("a\\b/c.txt"), "c.txt");
}

TEST_F(PackageFile, PlanOfAProgramFolderPutsTheUninstallerLast) {
  const fs::path folder = root_ / "bin";
  for (const char* name : {"quelmark", "libplatform.so", "lng/Chinese.lng", "resources/icons/1.png",
                           "uninstall", "platform_tests", "screenshots/a.png", "中文.txt"})
    WriteBytes(folder / name, name);
  setup::PackPlan plan;
  plan.folder = folder;
  // Leaves out the test binary and the screenshots folder by pattern.
  plan.exclude = {"*_tests", "screenshots/*"};
  plan.run_after = {"libplatform.so"};
  plan.notes = "说明";
  std::vector<setup::PackSource> sources;
  std::string error;
  ASSERT_TRUE(setup::PlanPackage(plan, &sources, &error)) << error;
  std::vector<std::string> paths;
  for (const auto& s : sources) paths.push_back(setup::RelativePathUtf8(s.entry));
  // The three named slots come first, then the folder's files sorted by path with excluded ones
  // left out, and the uninstaller last whatever its place in the sort.
  EXPECT_THAT(paths,
              ElementsAre("更新信息", "公司信息", "公司LOGO", "Quelmark_file\\libplatform.so",
                          "Quelmark_file\\lng\\Chinese.lng", "Quelmark_file\\quelmark",
                          "Quelmark_file\\resources\\icons\\1.png", "Quelmark_file\\中文.txt",
                          "uninstall"));
  // sources[5] is the program, which gets shortcut kind "3"; the uninstaller gets "2".
  EXPECT_EQ(setup::FieldText(sources[5].entry.shortcutKind), "3");
  EXPECT_EQ(setup::FieldText(sources.back().entry.shortcutKind), "2");
  // libplatform.so is named in run_after.
  EXPECT_EQ(sources[3].entry.runAfterCopy, 1u);
  // The notes go into the first slot as code page 936 bytes.
  EXPECT_EQ(*sources[0].bytes, platform::CodePageFromUtf8("说明", 936));

  // A file name with no GBK form makes planning fail.
  WriteBytes(folder / "bad\xF0\x9F\x98\x80.txt", "no GBK form");
  EXPECT_FALSE(setup::PlanPackage(plan, &sources, &error));
  fs::remove(folder / "bad\xF0\x9F\x98\x80.txt");
  fs::remove(folder / "uninstall");
  // Without an uninstaller in the folder, planning fails and the error names it.
  EXPECT_FALSE(setup::PlanPackage(plan, &sources, &error));
  EXPECT_THAT(error, ::testing::HasSubstr("uninstall"));
}

}  // namespace
