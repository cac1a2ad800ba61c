// Metafiles made at random from a fixed seed, of every figure the player
// draws, with every kind of pen, brush, mode and raster operation, placed
// on the frame, near it and far beyond any surface: drawn into pixels in
// bands of a few rows, each gives the picture drawn in one band.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "metafile_test_util.h"
#include "platform/picture/metafile_pixels.h"
#include "test_support/scratch_folder.h"

namespace platform::testing {
namespace metafile_bands_test {

// Writes one random picture of `records` drawing records over a frame of
// `width` x `height` units.
class RandomPicture {
 public:
  RandomPicture(std::uint32_t seed, int width, int height)
      : random_(seed), width_(width), height_(height) {}

  void Write(EmfWriter& w, int records) {
    for (int i = 0; i < records; ++i) Record(w);
  }
  // What was written, a record a line, for a failure's message.
  const std::string& said() const { return said_; }

 private:
  int Pick(int n) {
    const int v = std::uniform_int_distribution<int>(0, n - 1)(random_);
    said_ += ' ' + std::to_string(v);
    return v;
  }
  std::int32_t Between(std::int64_t lo, std::int64_t hi) {
    const auto v =
        static_cast<std::int32_t>(std::uniform_int_distribution<std::int64_t>(lo, hi)(random_));
    said_ += ' ' + std::to_string(v);
    return v;
  }
  // On the frame and about it, a little beyond it, or far beyond any surface.
  std::int32_t Coordinate(int side) {
    switch (Pick(10)) {
      case 0:
        return Between(-100LL * side, 100LL * side);
      case 1:
        return Between(-2000000000, 2000000000);
      case 2:
        return Pick(2) == 0 ? Between(-2000000000, -1000000) : Between(1000000, 2000000000);
      default:
        return Between(-side / 4, side + side / 4);
    }
  }
  U_POINTL Point() { return pointl_set(Coordinate(width_), Coordinate(height_)); }
  U_RECTL Box() {
    const U_POINTL a = Point(), b = Point();
    return rectl_set(a, b);
  }
  std::vector<U_POINTL> Points(int lo, int hi) {
    std::vector<U_POINTL> points(static_cast<std::size_t>(lo + Pick(hi - lo + 1)));
    for (U_POINTL& p : points) p = Point();
    return points;
  }
  U_COLORREF Colour() {
    switch (Pick(4)) {
      case 0:
        return UColour(255, 255, 255);
      case 1:
        return UColour(0, 0, 0);
      default:
        return UColour(Pick(256), Pick(256), Pick(256));
    }
  }

  void Record(EmfWriter& w) {
    const U_RECTL any = rectl_set(pointl_set(0, 0), pointl_set(width_, height_));
    const int kind = Pick(22);
    said_ += "\n" + std::to_string(kind) + ':';
    switch (kind) {
      case 0:
      case 1: {
        static const uint32_t kStyles[] = {U_PS_SOLID,      U_PS_DASH,       U_PS_DOT,
                                           U_PS_DASHDOT,    U_PS_DASHDOTDOT, U_PS_NULL,
                                           U_PS_INSIDEFRAME};
        static const int32_t kWidths[] = {0, 1, 1, 2, 3, 4, 7, 16};
        const int32_t width = Pick(10) == 0 ? Between(0, width_) : kWidths[Pick(8)];
        w.Pen(kStyles[Pick(7)], width, Colour());
        return;
      }
      case 2:
      case 3:
        switch (Pick(3)) {
          case 0:
            return w.Brush(U_BS_SOLID, Colour());
          case 1:
            return w.Brush(U_BS_HATCHED, Colour(), Pick(6));
          default:
            return w.Brush(U_BS_NULL, Colour());
        }
      case 4:
        switch (Pick(5)) {
          case 0:
            return w.Add(U_EMRSETBKMODE_set(Pick(2) == 0 ? U_TRANSPARENT : U_OPAQUE));
          case 1:
            return w.Add(U_EMRSETBKCOLOR_set(Colour()));
          case 2:
            return w.Add(U_EMRSETROP2_set(static_cast<uint32_t>(1 + Pick(16))));
          case 3:
            return w.Add(U_EMRSETPOLYFILLMODE_set(static_cast<uint32_t>(1 + Pick(2))));
          default:
            return w.Add(U_EMRSETARCDIRECTION_set(static_cast<uint32_t>(1 + Pick(2))));
        }
      case 5:
      case 6:
        return w.Add(U_EMRRECTANGLE_set(Box()));
      case 7:
        return w.Add(U_EMRELLIPSE_set(Box()));
      case 8:
        return w.Add(U_EMRARC_set(Box(), Point(), Point()));
      case 9:
        return w.Add(U_EMRPIE_set(Box(), Point(), Point()));
      case 10:
        return w.Add(U_EMRCHORD_set(Box(), Point(), Point()));
      case 11:
        return w.Add(U_EMRROUNDRECT_set(Box(), sizel_set(Between(0, width_), Between(0, height_))));
      case 12:
      case 13: {
        const std::vector<U_POINTL> p = Points(2, 7);
        return w.Add(U_EMRPOLYGON_set(any, static_cast<uint32_t>(p.size()), p.data()));
      }
      case 14:
      case 15: {
        const std::vector<U_POINTL> p = Points(2, 7);
        return w.Add(U_EMRPOLYLINE_set(any, static_cast<uint32_t>(p.size()), p.data()));
      }
      case 16: {
        const std::vector<U_POINTL> p = Points(5, 9);
        const uint32_t counts[2] = {2 + static_cast<uint32_t>(Pick(3)), 0};
        const uint32_t both[2] = {counts[0], static_cast<uint32_t>(p.size()) - counts[0]};
        return w.Add(U_EMRPOLYPOLYGON_set(any, 2, both, static_cast<uint32_t>(p.size()), p.data()));
      }
      case 17: {
        std::vector<U_POINTL> p = Points(4, 4);
        if (Pick(2) == 0)
          for (int k = 0; k < 3; ++k) p.push_back(Point());
        return w.Add(U_EMRPOLYBEZIER_set(any, static_cast<uint32_t>(p.size()), p.data()));
      }
      case 18:
        w.Add(U_EMRMOVETOEX_set(Point()));
        return w.Add(U_EMRLINETO_set(Point()));
      case 19:
        return w.Add(U_EMRSETPIXELV_set(Point(), Colour()));
      case 20: {
        static const char* const kFaces[] = {"Liberation Sans", "Liberation Serif",
                                             "Liberation Mono"};
        static const int32_t kTurns[] = {0, 0, 900, 450, 2700, 1800, 300};
        w.Font(-Between(1, height_ / 2 + 2), kFaces[Pick(3)], kTurns[Pick(7)]);
        w.Add(U_EMRSETTEXTCOLOR_set(Colour()));
        static const uint32_t kAligns[] = {U_TA_TOP, U_TA_BASELINE, U_TA_BOTTOM | U_TA_RIGHT,
                                           U_TA_CENTER};
        w.Add(U_EMRSETTEXTALIGN_set(kAligns[Pick(4)]));
        const U_POINTL at =
            Pick(3) == 0 ? Point() : pointl_set(Between(-4, width_), Between(-4, height_ + 4));
        return w.Text(at.x, at.y, Pick(2) == 0 ? "gW8|j" : "Aq_");
      }
      default: {
        // A path of a few figures, filled, stroked or both.
        w.Add(U_EMRBEGINPATH_set());
        for (int f = 0, n = 1 + Pick(2); f < n; ++f) {
          const std::vector<U_POINTL> p = Points(3, 5);
          w.Add(U_EMRPOLYGON_set(any, static_cast<uint32_t>(p.size()), p.data()));
        }
        w.Add(U_EMRENDPATH_set());
        switch (Pick(3)) {
          case 0:
            return w.Add(U_EMRFILLPATH_set(any));
          case 1:
            return w.Add(U_EMRSTROKEPATH_set(any));
          default:
            return w.Add(U_EMRSTROKEANDFILLPATH_set(any));
        }
      }
    }
  }

  std::mt19937 random_;
  int width_, height_;
  std::string said_;
};

std::vector<BYTE> DibOf(const CxImage& p) {
  const auto* d = static_cast<const BYTE*>(p.GetDIB());
  return d == nullptr ? std::vector<BYTE>{} : std::vector<BYTE>(d, d + p.GetSize());
}

// Pictures at odd sizes, drawn in bands of 8 and of 16 rows.
TEST(MetafileBands, RandomPicturesDrawnInBandsAreThoseDrawnInOne) {
  test_support::ScratchFolder scratch("metafile_bands");
  constexpr int kPictures = 400;
  int compared = 0;
  for (int seed = 0; seed < kPictures; ++seed) {
    std::mt19937 sizes(static_cast<std::uint32_t>(seed) * 7919u + 1);
    auto between = [&sizes](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(sizes);
    };
    const int width = between(20, 300), height = between(20, 300);
    const long columns = between(5, 90), rows = between(9, 70);
    const int records = between(1, 12);
    EmfWriter w(scratch / "random.emf", width, height);
    RandomPicture picture(static_cast<std::uint32_t>(seed), width, height);
    picture.Write(w, records);
    const std::vector<unsigned char> bytes = w.Finish();
    Metafile m;
    if (!m.Decode(bytes.data(), bytes.size())) continue;
    CxImage whole;
    if (!DrawMetafilePixels(m, columns, rows, whole)) continue;
    for (const long band_rows : {8L, 16L}) {
      CxImage banded;
      if (!DrawMetafilePixels(m, columns, rows, banded, columns * band_rows)) continue;
      ++compared;
      EXPECT_TRUE(DibOf(banded) == DibOf(whole))
          << "picture " << seed << ", a frame of " << width << " x " << height << " drawn at "
          << columns << " x " << rows << " in bands of " << band_rows
          << " rows; its records (kind: choices):" << picture.said();
    }
  }
  // Nearly all are drawn and compared.
  EXPECT_GT(compared, kPictures * 2 * 9 / 10);
}

}  // namespace metafile_bands_test
}  // namespace platform::testing
