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
  // The seed fixes every choice, so a failing picture can be made again from its number alone;
  // width and height bound the coordinates, sizes and text heights it picks.
  RandomPicture(std::uint32_t seed, int width, int height)
      : random_(seed), width_(width), height_(height) {}

  void Write(EmfWriter& w, int records) {
    for (int i = 0; i < records; ++i) Record(w);
  }
  // What was written, a record a line, for a failure's message.
  const std::string& said() const { return said_; }

 private:
  // Every random choice passes through here or Between and is appended to said_ in the order made,
  // so the failure message lists the same sequence the generator drew; n must be at least 1, and
  // Pick(10) gives 0 to 9.
  int Pick(int n) {
    const int v = std::uniform_int_distribution<int>(0, n - 1)(random_);
    said_ += ' ' + std::to_string(v);
    return v;
  }
  // Draws in 64 bits and narrows; every bound the callers pass lies within the 32-bit range, so
  // the cast keeps the value.
  std::int32_t Between(std::int64_t lo, std::int64_t hi) {
    const auto v =
        static_cast<std::int32_t>(std::uniform_int_distribution<std::int64_t>(lo, hi)(random_));
    said_ += ' ' + std::to_string(v);
    return v;
  }
  // On the frame and about it, a little beyond it, or far beyond any surface.
  std::int32_t Coordinate(int side) {
    // Seven times in ten the coordinate lies within a quarter side of the frame (side 200: -50 to
    // 250); otherwise within a hundred frames, anywhere up to two billion, or at least a million
    // units off one side.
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
  // Each choice in turn: the order of a call's arguments is the
  // compiler's.
  U_POINTL Point() {
    const std::int32_t x = Coordinate(width_);
    return pointl_set(x, Coordinate(height_));
  }
  U_RECTL Box() {
    const U_POINTL a = Point();
    return rectl_set(a, Point());
  }
  std::vector<U_POINTL> Points(int lo, int hi) {
    // The count is lo + Pick(hi - lo + 1), so Points(2, 7) gives from 2 to 7 points.
    std::vector<U_POINTL> points(static_cast<std::size_t>(lo + Pick(hi - lo + 1)));
    for (U_POINTL& p : points) p = Point();
    return points;
  }
  // Half of the colours are white or black; the three components of the rest are picked in
  // separate statements to keep their order fixed.
  U_COLORREF Colour() {
    switch (Pick(4)) {
      case 0:
        return UColour(255, 255, 255);
      case 1:
        return UColour(0, 0, 0);
      default: {
        const int r = Pick(256), g = Pick(256);
        return UColour(r, g, Pick(256));
      }
    }
  }
  // The bounds given to the poly and path records; it draws nothing at random and adds nothing to
  // said_.
  U_RECTL Frame() const { return rectl_set(pointl_set(0, 0), pointl_set(width_, height_)); }

  void Record(EmfWriter& w) {
    // The kind starts a new line of said_; figures and lines each take two kinds in ten, a single
    // pixel the last.
    const int kind = Pick(10);
    said_ += "\n" + std::to_string(kind) + ':';
    switch (kind) {
      case 0:
        return Pen(w);
      case 1:
        return Brush(w);
      case 2:
        return Mode(w);
      case 3:
      case 4:
        return Figure(w);
      case 5:
      case 6:
        return Lines(w);
      case 7:
        return Text(w);
      case 8:
        return Path(w);
      default: {
        const U_POINTL at = Point();
        return w.Add(U_EMRSETPIXELV_set(at, Colour()));
      }
    }
  }
  void Pen(EmfWriter& w) {
    // The condition's Pick(10) is drawn before the width: one pen in ten gets any width up to the
    // frame's, the rest one from the table.
    static const uint32_t kStyles[] = {U_PS_SOLID,      U_PS_DASH, U_PS_DOT,        U_PS_DASHDOT,
                                       U_PS_DASHDOTDOT, U_PS_NULL, U_PS_INSIDEFRAME};
    static const int32_t kWidths[] = {0, 1, 1, 2, 3, 4, 7, 16};
    const uint32_t style = kStyles[Pick(7)];
    const int32_t width = Pick(10) == 0 ? Between(0, width_) : kWidths[Pick(8)];
    w.Pen(style, width, Colour());
  }
  void Brush(EmfWriter& w) {
    switch (Pick(3)) {
      case 0:
        return w.Brush(U_BS_SOLID, Colour());
      case 1: {
        const int hatch = Pick(6);
        return w.Brush(U_BS_HATCHED, Colour(), hatch);
      }
      default:
        return w.Brush(U_BS_NULL, Colour());
    }
  }
  void Mode(EmfWriter& w) {
    switch (Pick(5)) {
      case 0:
        return w.Add(U_EMRSETBKMODE_set(Pick(2) == 0 ? U_TRANSPARENT : U_OPAQUE));
      case 1:
        return w.Add(U_EMRSETBKCOLOR_set(Colour()));
      case 2:
        // Each raster operation from 1 to 16, and fill mode and arc direction each 1 or 2.
        return w.Add(U_EMRSETROP2_set(static_cast<uint32_t>(1 + Pick(16))));
      case 3:
        return w.Add(U_EMRSETPOLYFILLMODE_set(static_cast<uint32_t>(1 + Pick(2))));
      default:
        return w.Add(U_EMRSETARCDIRECTION_set(static_cast<uint32_t>(1 + Pick(2))));
    }
  }
  // The figures of a box, rectangles most.
  void Figure(EmfWriter& w) {
    // The kind is drawn before the box; kinds 5 to 7 are all rectangles, three in eight.
    const int kind = Pick(8);
    const U_RECTL box = Box();
    switch (kind) {
      case 0:
      case 1:
      case 2: {
        const U_POINTL start = Point(), end = Point();
        if (kind == 0) return w.Add(U_EMRARC_set(box, start, end));
        if (kind == 1) return w.Add(U_EMRPIE_set(box, start, end));
        return w.Add(U_EMRCHORD_set(box, start, end));
      }
      case 3: {
        // The corner size is picked within the frame, width before height.
        const std::int32_t cx = Between(0, width_);
        return w.Add(U_EMRROUNDRECT_set(box, sizel_set(cx, Between(0, height_))));
      }
      case 4:
        return w.Add(U_EMRELLIPSE_set(box));
      default:
        return w.Add(U_EMRRECTANGLE_set(box));
    }
  }
  void Lines(EmfWriter& w) {
    switch (Pick(6)) {
      case 0:
      case 1: {
        const std::vector<U_POINTL> p = Points(2, 7);
        return w.Add(U_EMRPOLYGON_set(Frame(), static_cast<uint32_t>(p.size()), p.data()));
      }
      case 2: {
        const std::vector<U_POINTL> p = Points(2, 7);
        return w.Add(U_EMRPOLYLINE_set(Frame(), static_cast<uint32_t>(p.size()), p.data()));
      }
      case 3: {
        const std::vector<U_POINTL> p = Points(5, 9);
        // The first polygon takes 2 to 4 of the 5 to 9 points and the second the rest: 5 points
        // with a first of 4 give counts {4, 1}.
        const auto first = static_cast<uint32_t>(2 + Pick(3));
        const uint32_t counts[2] = {first, static_cast<uint32_t>(p.size()) - first};
        return w.Add(
            U_EMRPOLYPOLYGON_set(Frame(), 2, counts, static_cast<uint32_t>(p.size()), p.data()));
      }
      case 4: {
        // Four points, or seven when three more are added.
        std::vector<U_POINTL> p = Points(4, 4);
        if (Pick(2) == 0)
          for (int k = 0; k < 3; ++k) p.push_back(Point());
        return w.Add(U_EMRPOLYBEZIER_set(Frame(), static_cast<uint32_t>(p.size()), p.data()));
      }
      default:
        // Two records: a move to one point and a line from it to another.
        w.Add(U_EMRMOVETOEX_set(Point()));
        return w.Add(U_EMRLINETO_set(Point()));
    }
  }
  // Letters in several faces, sizes, directions and alignments, mostly
  // about the frame.
  void Text(EmfWriter& w) {
    static const char* const kFaces[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono"};
    static const int32_t kTurns[] = {0, 0, 900, 450, 2700, 1800, 300};
    static const uint32_t kAligns[] = {U_TA_TOP, U_TA_BASELINE, U_TA_BOTTOM | U_TA_RIGHT,
                                       U_TA_CENTER};
    // Negative heights from -1 down to -(height_ / 2 + 2): a frame 100 high gives -1 to -52.
    const int32_t height = -Between(1, height_ / 2 + 2);
    const char* face = kFaces[Pick(3)];
    w.Font(height, face, kTurns[Pick(7)]);
    w.Add(U_EMRSETTEXTCOLOR_set(Colour()));
    w.Add(U_EMRSETTEXTALIGN_set(kAligns[Pick(4)]));
    U_POINTL at{};
    // One text in three may land anywhere Coordinate reaches; the rest start within a few units of
    // the frame.
    if (Pick(3) == 0) {
      at = Point();
    } else {
      at.x = Between(-4, width_);
      at.y = Between(-4, height_ + 4);
    }
    w.Text(at.x, at.y, Pick(2) == 0 ? "gW8|j" : "Aq_");
  }
  // A path of a few figures, filled, stroked or both.
  void Path(EmfWriter& w) {
    // One or two polygons of 3 to 5 points make up the path before it is filled, stroked or both.
    w.Add(U_EMRBEGINPATH_set());
    for (int f = 0, n = 1 + Pick(2); f < n; ++f) {
      const std::vector<U_POINTL> p = Points(3, 5);
      w.Add(U_EMRPOLYGON_set(Frame(), static_cast<uint32_t>(p.size()), p.data()));
    }
    w.Add(U_EMRENDPATH_set());
    switch (Pick(3)) {
      case 0:
        return w.Add(U_EMRFILLPATH_set(Frame()));
      case 1:
        return w.Add(U_EMRSTROKEPATH_set(Frame()));
      default:
        return w.Add(U_EMRSTROKEANDFILLPATH_set(Frame()));
    }
  }

  // The one source of every choice, consumed only through Pick and Between.
  std::mt19937 random_;
  int width_, height_;
  std::string said_;
};

// Pictures at odd sizes, drawn in bands of 8 and of 16 rows.
TEST(MetafileBands, RandomPicturesDrawnInBandsAreThoseDrawnInOne) {
  test_support::ScratchFolder scratch("metafile_bands");
  constexpr int kPictures = 800;
  int compared = 0;
  // Each seed is a picture; a different seed changes both its sizes and its records.
  for (int seed = 0; seed < kPictures; ++seed) {
    // Sizes come from a second generator derived from the seed, so choosing them leaves the
    // picture's own sequence, seeded with the seed itself, untouched.
    std::mt19937 sizes(static_cast<std::uint32_t>(seed) * 7919u + 1);
    auto between = [&sizes](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(sizes);
    };
    const int width = between(20, 300), height = between(20, 300);
    // The pixel size drawn into is picked apart from the frame, so frames are stretched or
    // squeezed by unequal amounts.
    const long columns = between(5, 90), rows = between(9, 70);
    const int records = between(1, 12);
    EmfWriter w(scratch / "random.emf", width, height);
    RandomPicture picture(static_cast<std::uint32_t>(seed), width, height);
    picture.Write(w, records);
    const std::vector<unsigned char> bytes = w.Finish();
    Metafile m;
    // Pictures that fail to decode or to draw whole are skipped and not counted.
    if (!m.Decode(bytes.data(), bytes.size())) continue;
    CxImage whole;
    if (!DrawMetafilePixels(m, columns, rows, whole)) continue;
    for (const long band_rows : {8L, 16L}) {
      CxImage banded;
      // The last argument is pixels per band, so columns times 8 or 16 gives bands of that many
      // rows: 50 columns in 8 rows make 400.
      if (!DrawMetafilePixels(m, columns, rows, banded, columns * band_rows)) continue;
      // Up to two comparisons per picture, 1600 in all; the check after the loop needs more than
      // 1440 of them.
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
