/*
 * Checks how resources are loaded from a folder chosen with `SetResourceFolderOverride`. Icons and
 * bitmaps are cut from an atlas.png, using an atlas.txt index of "id x y width height" lines.
 * Cursors are loaded by name from their own PNG files, with hot spots read from hotspots.txt. Each
 * test builds its files in a scratch folder, points the override at it and clears the override at
 * the end. The tests cover correct cuts, separate id spaces per kind, reports of missing ids,
 * index lines that are rejected, an unreadable picture, and sharing a cursor through the window
 * class.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/gdi/surface_dump.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"
#include "test_support/scratch_folder.h"

namespace {

using ::testing::ElementsAre;

// A 5 x 2 atlas whose pixels tell where they sit: 0xFF0000yx.
void WriteAtlas(const std::filesystem::path& folder, const char* index) {
  std::filesystem::create_directories(folder);
  platform::ImagePixels grid{5, 2, {}};
  for (std::uint32_t y = 0; y < 2; ++y)
    for (std::uint32_t x = 0; x < 5; ++x) grid.argb.push_back(0xFF000000u | (y << 4) | x);
  HBITMAP picture = platform::CreateBitmapFromPixels(grid);
  ASSERT_TRUE(platform::WritePng(folder / "atlas.png", picture));
  DeleteObject(picture);
  // The index text is written exactly as passed, with no check of its format.
  std::ofstream(folder / "atlas.txt") << index;
}

TEST(Resources, IconsAndBitmapsComeFromTheAtlasOfTheirFolderAndMissingOnesAreNamed) {
  test_support::ScratchFolder const scratch;
  const auto folder = scratch.path();
  // WriteAtlas uses ASSERT_TRUE, which only leaves the helper, so this wrapper stops the test as
  // well. The line starting with '#' is a comment line.
  ASSERT_NO_FATAL_FAILURE(WriteAtlas(folder / "icons", "# comment\n129 3 0 2 2\n130 0 1 5 1\n"));
  ASSERT_NO_FATAL_FAILURE(WriteAtlas(folder / "bitmaps", "178 1 0 1 2\n"));
  platform::SetResourceFolderOverride(folder);

  HICON icon = LoadIcon(nullptr, 129);
  ASSERT_NE(icon, nullptr);
  const platform::ImagePixels pixels = platform::IconImage(icon);
  ASSERT_EQ(pixels.width, 2);
  ASSERT_EQ(pixels.height, 2);
  // Line "129 3 0 2 2" cuts x 3 to 4 and y 0 to 1, which gives 03, 04, 13 and 14 in row order.
  EXPECT_EQ(pixels.argb, (std::vector<std::uint32_t>{0xFF000003u, 0xFF000004u, 0xFF000013u,
                                                      0xFF000014u}));
  DestroyIcon(icon);
  icon = LoadIcon(nullptr, 130);
  ASSERT_NE(icon, nullptr);
  // Line "130 0 1 5 1" is the whole bottom row, ending at pixel (4,1).
  EXPECT_EQ(platform::IconImage(icon).argb.back(), 0xFF000014u);
  DestroyIcon(icon);
  HBITMAP bitmap = LoadBitmap(nullptr, 178);
  ASSERT_NE(bitmap, nullptr);
  // Line "178 1 0 1 2" is column 1, so its second pixel is (1,1).
  EXPECT_EQ(platform::BitmapImage(bitmap).argb[1], 0xFF000011u);
  DeleteObject(bitmap);

  EXPECT_EQ(LoadIcon(nullptr, 178), nullptr) << "icons and bitmaps have their own ids";
  EXPECT_EQ(LoadBitmap(nullptr, 129), nullptr);
  const int icons[] = {129, 999};
  const int bitmaps[] = {178, 230};
  // Each missing id is reported with the path of the atlas it was looked for in. Ids that exist,
  // 129 and 178, are not listed.
  EXPECT_THAT(platform::MissingResources(icons, bitmaps),
              ElementsAre((folder / "icons" / "atlas.png").string() + ": no picture 999",
                          (folder / "bitmaps" / "atlas.png").string() + ": no picture 230"));
  platform::SetResourceFolderOverride({});
}

TEST(Resources, AnAtlasGivesNothingForLinesItCannotPlaceNorWhenItsPictureIsUnreadable) {
  test_support::ScratchFolder const scratch;
  const auto folder = scratch.path();
  ASSERT_NO_FATAL_FAILURE(WriteAtlas(folder / "icons",
                                     "1 0 0 5 2\n"
                                     "2 1 0 5 2\n"      // wider than the picture from x 1
                                     "3 0 1 1 2\n"      // below it
                                     "4 -1 0 1 1\n"     // before it
                                     "5 0 0 0 1\n"      // empty
                                     "6 0 0 1\n"        // a field short
                                     "7 0 0 1 1 8\n"    // a field too many
                                     "8 0 0 x 1\n"      // not a number
                                     "9 0 0 99999999999 1\n"
                                     "10 4 1 1 1\r\n"));  // the last pixel, a CRLF line
  std::filesystem::create_directories(folder / "bitmaps");
  // Text that is not a PNG, so the valid index line for bitmap 1 must still give nothing.
  std::ofstream(folder / "bitmaps" / "atlas.png") << "not a picture";
  std::ofstream(folder / "bitmaps" / "atlas.txt") << "1 0 0 1 1\n";
  platform::SetResourceFolderOverride(folder);

  for (int id : {1, 10}) {
    HICON icon = LoadIcon(nullptr, id);
    EXPECT_NE(icon, nullptr) << id;
    DestroyIcon(icon);
  }
  for (int id = 2; id <= 9; ++id) EXPECT_EQ(LoadIcon(nullptr, id), nullptr) << id;
  EXPECT_EQ(LoadBitmap(nullptr, 1), nullptr);
  platform::SetResourceFolderOverride({});
}

TEST(Resources, CursorsLoadByNameWithTheirHotSpotAndBecomeTheClassCursor) {
  test_support::ScratchFolder const scratch;
  const auto folder = scratch.path();
  std::filesystem::create_directories(folder / "cursors");
  platform::ImagePixels square{8, 6, std::vector<std::uint32_t>(48, 0xFF000000u)};
  HBITMAP picture = platform::CreateBitmapFromPixels(square);
  ASSERT_TRUE(platform::WritePng(folder / "cursors" / "TEST_CURSOR_HOT.png", picture));
  ASSERT_TRUE(platform::WritePng(folder / "cursors" / "TEST_CURSOR_MIDDLE.png", picture));
  DeleteObject(picture);
  // TEST_CURSOR_HOT's hot spot lies inside the 8 x 6 picture. TEST_CURSOR_MIDDLE's x of 99 lies
  // outside it.
  std::ofstream(folder / "cursors" / "hotspots.txt") << "TEST_CURSOR_HOT 1 5\nTEST_CURSOR_MIDDLE 99 1\n";
  platform::SetResourceFolderOverride(folder);

  HCURSOR hot = LoadCursor(nullptr, "TEST_CURSOR_HOT");
  ASSERT_NE(hot, nullptr);
  // A second load of the same name returns the first handle, not a new cursor.
  EXPECT_EQ(LoadCursor(nullptr, "TEST_CURSOR_HOT"), hot) << "one cursor per name";
  const platform::NamedCursor* named = platform::FindNamedCursor(platform::CursorId(hot));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->pixels.width, 8);
  EXPECT_EQ(named->hotspot.x, 1);
  EXPECT_EQ(named->hotspot.y, 5);
  HCURSOR middle = LoadCursor(nullptr, "TEST_CURSOR_MIDDLE");
  ASSERT_NE(middle, nullptr);
  // Half the picture's width of 8.
  EXPECT_EQ(platform::FindNamedCursor(platform::CursorId(middle))->hotspot.x, 4)
      << "a hot spot outside the picture gives the centre";
  EXPECT_EQ(LoadCursor(nullptr, "TEST_CURSOR_MISSING"), nullptr);
  // A name with path parts is refused, even though it leads to an existing file.
  EXPECT_EQ(LoadCursor(nullptr, "../cursors/TEST_CURSOR_HOT"), nullptr) << "names, not paths";
  EXPECT_EQ(platform::FindNamedCursor(IDC_ARROW), nullptr);

  HWND a = platform::CreateHeadlessWindow(10, 10);
  HWND b = platform::CreateHeadlessWindow(10, 10);
  const LONG_PTR before = GetClassLongPtr(a, GCLP_HCURSOR);
  // Both headless windows share one class, so setting the cursor through `a` shows up on `b`.
  SetClassLongPtr(a, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(hot));
  EXPECT_EQ(GetClassLongPtr(b, GCLP_HCURSOR), reinterpret_cast<LONG_PTR>(hot))
      << "windows of one class share it";
  SetCursor(hot);
  EXPECT_EQ(GetCursor(), hot);
  // Restores the class cursor and the current cursor, so the handle loaded from the scratch folder
  // does not stay in use after this test.
  SetClassLongPtr(a, GCLP_HCURSOR, before);
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  DestroyWindow(a);
  DestroyWindow(b);
  platform::SetResourceFolderOverride({});
}

}  // namespace
