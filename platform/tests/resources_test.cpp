#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/gdi/surface_dump.h"
#include "platform/resources/resources.h"

namespace {

using ::testing::ElementsAre;

TEST(Resources, IconsAndBitmapsLoadByIdAndMissingOnesAreNamed) {
  const auto folder = std::filesystem::temp_directory_path() / "quelmark_resources_test";
  std::filesystem::remove_all(folder);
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

}  // namespace
