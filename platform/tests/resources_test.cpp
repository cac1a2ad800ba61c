#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/gdi/surface_dump.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"
#include "test_support/scratch_folder.h"

namespace {

using ::testing::ElementsAre;

TEST(Resources, IconsAndBitmapsLoadByIdAndMissingOnesAreNamed) {
  test_support::ScratchFolder const scratch;
  const auto folder = scratch.path();
  std::filesystem::create_directories(folder / "icons");
  std::filesystem::create_directories(folder / "bitmaps");
  // A 3 x 2 picture with one red pixel, written by the layer's own PNG dump.
  HDC dc = CreateCompatibleDC(nullptr);
  platform::ImagePixels white{3, 2, std::vector<std::uint32_t>(6, 0xFFFFFFFFu)};
  HBITMAP picture = platform::CreateBitmapFromPixels(white);
  HGDIOBJ old = SelectObject(dc, picture);
  RECT all{0, 0, 3, 2};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetPixel(dc, 2, 1, RGB(255, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  ASSERT_TRUE(platform::WritePng(folder / "icons" / "129.png", picture));
  ASSERT_TRUE(platform::WritePng(folder / "bitmaps" / "178.png", picture));
  DeleteObject(picture);
  std::ofstream(folder / "bitmaps" / "230.png") << "not a picture";
  platform::SetResourceFolderOverride(folder);

  HICON icon = LoadIcon(nullptr, 129);
  ASSERT_NE(icon, nullptr);
  const platform::ImagePixels pixels = platform::IconImage(icon);
  ASSERT_EQ(pixels.width, 3);
  ASSERT_EQ(pixels.height, 2);
  EXPECT_EQ(pixels.argb[1 * 3 + 2], 0xFFFF0000u);
  EXPECT_EQ(pixels.argb[0], 0xFFFFFFFFu);
  DestroyIcon(icon);
  HBITMAP bitmap = LoadBitmap(nullptr, 178);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(platform::BitmapImage(bitmap).argb[5], 0xFFFF0000u);
  DeleteObject(bitmap);

  EXPECT_EQ(LoadIcon(nullptr, 999), nullptr);
  EXPECT_EQ(LoadBitmap(nullptr, 230), nullptr);
  const int icons[] = {129, 999};
  const int bitmaps[] = {178, 230};
  EXPECT_THAT(platform::MissingResources(icons, bitmaps),
              ElementsAre((folder / "icons" / "999.png").string(),
                          (folder / "bitmaps" / "230.png").string()));
  platform::SetResourceFolderOverride({});
  std::filesystem::remove_all(folder);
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
  std::ofstream(folder / "cursors" / "hotspots.txt") << "TEST_CURSOR_HOT 1 5\nTEST_CURSOR_MIDDLE 99 1\n";
  platform::SetResourceFolderOverride(folder);

  HCURSOR hot = LoadCursor(nullptr, "TEST_CURSOR_HOT");
  ASSERT_NE(hot, nullptr);
  EXPECT_EQ(LoadCursor(nullptr, "TEST_CURSOR_HOT"), hot) << "one cursor per name";
  const platform::NamedCursor* named = platform::FindNamedCursor(platform::CursorId(hot));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->pixels.width, 8);
  EXPECT_EQ(named->hotspot.x, 1);
  EXPECT_EQ(named->hotspot.y, 5);
  HCURSOR middle = LoadCursor(nullptr, "TEST_CURSOR_MIDDLE");
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(platform::FindNamedCursor(platform::CursorId(middle))->hotspot.x, 4)
      << "a hot spot outside the picture gives the centre";
  EXPECT_EQ(LoadCursor(nullptr, "TEST_CURSOR_MISSING"), nullptr);
  EXPECT_EQ(LoadCursor(nullptr, "../cursors/TEST_CURSOR_HOT"), nullptr) << "names, not paths";
  EXPECT_EQ(platform::FindNamedCursor(IDC_ARROW), nullptr);

  HWND a = platform::CreateHeadlessWindow(10, 10);
  HWND b = platform::CreateHeadlessWindow(10, 10);
  const LONG_PTR before = GetClassLongPtr(a, GCLP_HCURSOR);
  SetClassLongPtr(a, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(hot));
  EXPECT_EQ(GetClassLongPtr(b, GCLP_HCURSOR), reinterpret_cast<LONG_PTR>(hot))
      << "windows of one class share it";
  SetCursor(hot);
  EXPECT_EQ(GetCursor(), hot);
  SetClassLongPtr(a, GCLP_HCURSOR, before);
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  DestroyWindow(a);
  DestroyWindow(b);
  platform::SetResourceFolderOverride({});
}

}  // namespace
